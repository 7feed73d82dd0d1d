// The change set of two game folders: a table of edits, one file kind each, and the lines a person
// reads of them; the same as JSON for a program; files matched in any letter case.

#include "formats/dat_file.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "formats/table_field.h"
#include "formats/weapon_table.h"
#include "mods/folder_changes.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

using namespace vok;
using namespace vok::test;

namespace {

// The byte at i is i * 13 + (i >> 7) * seed + seed, cut to 8 bits: for seed 3, byte 0 is 3 and
// byte 128 is 1670 & 0xFF = 134. The middle term shifts the run every 128 bytes, so neighbouring
// stretches differ.
QByteArray patterned(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + (i >> 7) * seed + seed) & 0xFF);
    return bytes;
}

QByteArray spriteFile()
{
    QByteArray file = patterned(kSpriteFileSize, 3);
    // The length 10 must be given, as the text holds a zero byte and would otherwise end after
    // "Zeziv". The edits below count large-sprite pixels from byte 10, right behind this header.
    file.replace(0, 10, QByteArray("Zeziv\x00\x02\x10\x10\x6e", 10));
    return file;
}

QByteArray powerlevel()
{
    return patterned(kPixelBlockSize, 5) + QByteArray(kPowerlevelMarker, kPowerlevelMarkerSize) + patterned(kPaletteBlockSize, 9);
}

QByteArray datFile()
{
    QByteArray dat = patterned(kDatFileSize, 11);
    setDatBlood(dat, 300);
    return dat;
}

// A game folder, and its copy a case edits.
struct GameAndCopy {
    // Writes the same five files to both sides, so whatever is listed later comes from the case's
    // own edit. This relies on the builders giving the same bytes at each call.
    GameAndCopy()
    {
        for (const char* side : {"game", "edited"}) {
            QDir().mkpath(folder.path(QLatin1String(side)));
            const QString at = QLatin1String(side) + QLatin1Char('/');
            folder.write(at + "zeziv.exe", weaponExe());
            folder.write(at + "sprites.chr", spriteFile());
            folder.write(at + "level.lev", patterned(kPixelBlockSize, 7));
            folder.write(at + "power.lev", powerlevel());
            folder.write(at + "zeziv.dat", datFile());
        }
    }
    // The edited copy's file, changed by `change`.
    void edit(const char* name, const std::function<void(QByteArray&)>& change)
    {
        const QString path = QStringLiteral("edited/") + QLatin1String(name);
        QByteArray bytes = folder.read(path);
        change(bytes);
        folder.write(path, bytes);
    }
    // The order matters: the first folder is the old side, so a file found only in edited counts
    // as added and one found only in game as removed.
    FolderChanges changes() const { return folderChanges(folder.path("game"), folder.path("edited")); }

    TempFolder folder;
};

// The stored value of weapon `weapon`'s field `key`, and the place it is stored at.
char* weaponFieldAt(QByteArray& exe, int weapon, const char* key)
{
    const TableField& field = weaponFields()[size_t(weaponField(key))];
    // Values of one field lie side by side for successive weapons, which count from 1. In a field
    // 2 bytes wide, weapon 40's value starts 2 * 39 = 78 bytes into the column. The pointer goes
    // straight into exe and is good only until the array is resized.
    return exe.data() + kWeaponBlockOffset + field.column + qint64(field.width) * (weapon - 1);
}

} // namespace

// Each case edits a fresh copy, and nearly all compare the whole listing, so a line too many fails
// as well as a missing one. The old values in the expected lines come from a separate weaponExe(),
// read before any folder exists.
TEST(FolderChangeSet, EachKindOfFileListsWhatChangedInIt)
{
    QByteArray exe = weaponExe();
    const int gravity = decodeFieldValue(weaponFields()[size_t(weaponField("gravity"))], weaponFieldAt(exe, 2, "gravity"));
    const QByteArray entry12 = exe.mid(exePaletteEntryOffset(12), 3);
    const auto levels = [](const QByteArray& entry) {
        return QStringLiteral("(%1, %2, %3)").arg(quint8(entry[0])).arg(quint8(entry[1])).arg(quint8(entry[2]));
    };
    const qsizetype cell = qsizetype(kFontWidth) * kFontCellHeight;
    const SpriteSheetPlace small = spriteSheetPlace(2), smallest = spriteSheetPlace(3);

    struct Case {
        const char* what;
        std::function<void(GameAndCopy&)> edit;
        // An empty text marks the case that is checked only by how its listing starts.
        QString listed;
    };
    const Case cases[] = {
        {"nothing", [](GameAndCopy&) {}, QStringLiteral("no changes\n")},
        {"a weapon's member",
         [](GameAndCopy& t) {
             t.edit("zeziv.exe", [](QByteArray& b) { encodeFieldValue(weaponFields()[size_t(weaponField("gravity"))], 77, weaponFieldAt(b, 2, "gravity")); });
         },
         QStringLiteral("zeziv.exe:\n  weapon 2 \"GUN 2\": gravity %1 -> 77\n").arg(gravity)},
        {"a palette entry of the executable",
         [](GameAndCopy& t) { t.edit("zeziv.exe", [](QByteArray& b) { b.replace(exePaletteEntryOffset(12), 3, QByteArray("\x01\x02\x03", 3)); }); },
         QStringLiteral("zeziv.exe:\n  palette entry 12: %1 -> (1, 2, 3)\n").arg(levels(entry12))},
        {"font characters",
         [&](GameAndCopy& t) {
             t.edit("zeziv.exe", [&](QByteArray& b) {
                 // Flips the last byte of each character: for 65 that is 64 * 65 + 63 = 4223, one
                 // before character 66 begins. Neighbours are listed as a range, and character 249
                 // ends the font block at byte 15999.
                 for (const int character : {65, 66, 70, 249})
                     b[kExeFontOffset + cell * character + cell - 1] ^= 1;
             });
         },
         QStringLiteral("zeziv.exe:\n  font characters 65-66, 70, 249\n")},
        {"sprites of each sheet, the first and last rows of their sheets",
         [&](GameAndCopy& t) {
             // A sprite's number is its row in the sheet divided by the sprite height. In the
             // small sheet, rows 0 and 8 give 0 and 1, and the last row, 909, gives 129; in the
             // smallest, row 119 / 4 gives 29.
             t.edit("sprites.chr", [&](QByteArray& b) {
                 b[10 + 16 * (16 * 3 + 5)] ^= 1;                        // large sprite 3
                 b[small.fileOffset] ^= 1;                              // the small sheet's first row
                 b[small.fileOffset + 7 * 8 + 6] ^= 1;                  // its row 8: small sprite 1
                 b[small.fileOffset + 7 * (small.height - 1)] ^= 1;    // its last row: sprite 129
                 b[smallest.fileOffset + 4 * (smallest.height - 1) + 3] ^= 1; // smallest sprite 29
             });
         },
         QStringLiteral("sprites.chr:\n  large sprites 3\n  small sprites 0-1, 129\n  smallest sprites 29\n")},
        {"a level's pixels",
         [](GameAndCopy& t) {
             // The pixels are (10, 20), (30, 5) and (503, 349). The first sets the left edge, the
             // second the top and the third the right and bottom, so the box is 503 - 10 + 1 = 494
             // wide and 349 - 5 + 1 = 345 high.
             t.edit("level.lev", [](QByteArray& b) {
                 b[20 * kLevelWidth + 10] ^= 1;
                 b[5 * kLevelWidth + 30] ^= 1;
                 b[(kLevelHeight - 1) * kLevelWidth + kLevelWidth - 1] ^= 1;
             });
         },
         QStringLiteral("level.lev:\n  3 pixels changed, within 494 x 345 at (10, 5)\n")},
        {"a powerlevel's pixel and palette entry",
         [](GameAndCopy& t) {
             t.edit("power.lev", [](QByteArray& b) {
                 b[0] ^= 1;
                 b[kPixelBlockSize + kPowerlevelMarkerSize + 3 * 7 + 2] ^= 1;
             });
         },
         QStringLiteral("power.lev:\n  1 pixel changed, within 1 x 1 at (0, 0)\n  palette entries 7\n")},
        {"the blood value and another byte of zeziv.dat",
         [](GameAndCopy& t) { t.edit("zeziv.dat", [](QByteArray& b) { setDatBlood(b, 500); b[100] ^= 1; }); },
         QStringLiteral("zeziv.dat:\n  blood 300 -> 500\n  1 other byte\n")},
        {"files added and removed",
         [](GameAndCopy& t) {
             t.folder.write("edited/new.lev", QByteArray(kPixelBlockSize, '\0'));
             QFile::remove(t.folder.path("edited/zeziv.dat"));
         },
         QStringLiteral("new.lev: added (176400 bytes)\nzeziv.dat: removed (155 bytes)\n")},
        {"a file renamed in another letter case only",
         [](GameAndCopy& t) { QFile::rename(t.folder.path("edited/sprites.chr"), t.folder.path("edited/SPRITES.CHR")); },
         QStringLiteral("no changes\n")},
        {"an executable of another length",
         [](GameAndCopy& t) { t.edit("zeziv.exe", [](QByteArray& b) { b.append('\0'); }); },
         QString()},
    };
    for (const Case& c : cases) {
        GameAndCopy t;
        c.edit(t);
        const QString listed = changeSetText(t.changes());
        if (c.listed.isEmpty()) {
            // With lengths that differ, the parts are not compared. The reason given after the
            // last colon is left open here.
            EXPECT_TRUE(listed.startsWith(QStringLiteral("zeziv.exe:\n  size 140000 -> 140001 bytes\n  not compared part by part: ")))
                << c.what << ":\n" << listed.toStdString();
            continue;
        }
        EXPECT_EQ(listed.toStdString(), c.listed.toStdString()) << c.what;
    }
}

// Edits four files, adds a fifth and looks up single values in the parsed JSON, so its spacing and
// the order of its keys do not matter.
TEST(FolderChangeSet, TheJsonListsTheSameForAProgram)
{
    GameAndCopy t;
    t.edit("zeziv.exe", [](QByteArray& b) { encodeFieldValue(weaponFields()[size_t(weaponField("speed"))], 99, weaponFieldAt(b, 40, "speed")); });
    t.edit("level.lev", [](QByteArray& b) { b[3 * kLevelWidth + 4] ^= 1; b[9 * kLevelWidth + 6] ^= 1; });
    // 16 * 16 * 109 skips 109 sprites of 256 bytes each, so this is the first pixel of large
    // sprite 109, the last on its sheet.
    t.edit("sprites.chr", [](QByteArray& b) { b[10 + 16 * 16 * 109] ^= 1; });
    t.edit("zeziv.dat", [](QByteArray& b) { setDatBlood(b, 0); });
    t.folder.write("edited/readme.txt", "hi");

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(changeSetJson(t.changes()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray files = json.object()[QStringLiteral("files")].toArray();
    // Four edited files and the added readme.txt. power.lev is the same on both sides and must not
    // be listed.
    ASSERT_EQ(files.size(), 5);
    QJsonObject byName;
    for (const QJsonValue& file : files)
        byName[file[QStringLiteral("file")].toString()] = file;

    const QJsonObject level = byName[QStringLiteral("level.lev")].toObject();
    EXPECT_EQ(level[QStringLiteral("kind")], QStringLiteral("level"));
    EXPECT_EQ(level[QStringLiteral("pixels")], 2);
    // The pixels (4, 3) and (6, 9) span columns 4 to 6 and rows 3 to 9, both ends counted, hence 3
    // by 7.
    EXPECT_EQ(level[QStringLiteral("box")].toObject(),
              (QJsonObject{{QStringLiteral("x"), 4}, {QStringLiteral("y"), 3}, {QStringLiteral("width"), 3}, {QStringLiteral("height"), 7}}));
    const QJsonObject weapon = byName[QStringLiteral("zeziv.exe")][QStringLiteral("weapons")][0].toObject();
    EXPECT_EQ(weapon[QStringLiteral("number")], 40);
    EXPECT_EQ(weapon[QStringLiteral("members")][0][QStringLiteral("key")], QStringLiteral("speed"));
    EXPECT_EQ(weapon[QStringLiteral("members")][0][QStringLiteral("to")], 99);
    EXPECT_EQ(byName[QStringLiteral("sprites.chr")][QStringLiteral("sprites")][QStringLiteral("large")].toArray(), QJsonArray{109});
    EXPECT_EQ(byName[QStringLiteral("zeziv.dat")][QStringLiteral("blood")].toObject(),
              (QJsonObject{{QStringLiteral("from"), 300}, {QStringLiteral("to"), 0}}));
    EXPECT_EQ(byName[QStringLiteral("readme.txt")][QStringLiteral("change")], QStringLiteral("added"));
}
