// mod save: a game folder edited in place, every kind of file at random, becomes a mod whose build
// gives the edited folder byte for byte; mod status lists what the mod changes as diff lists the
// two folders; a save replaces what the mod held and says what it cannot carry. Driven as a shell
// drives the built program.

#include "files/errors.h"
#include "files/files.h"
#include "formats/dat_file.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/sprite_file.h"
#include "formats/table_field.h"
#include "formats/weapon_table.h"
#include "palette/palette.h"
#include "model/constants_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"
#include "support/fixtures.h"
#include "support/command_runs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <map>

using namespace vok;
using namespace vok::test;

namespace {

int randomIn(QRandomGenerator& random, qint64 low, qint64 high)
{
    return int(low + qint64(random.bounded(quint32(high - low + 1))));
}

// Changes `count` bytes of `length` at `offset` to random values below `below`.
void scribble(QByteArray& bytes, QRandomGenerator& random, qint64 offset, qint64 length, int count, int below = 256)
{
    for (int i = 0; i < count; ++i)
        bytes[offset + random.bounded(quint32(length))] = char(random.bounded(below));
}

void rewrite(const QString& path, const std::function<void(QByteArray&)>& change)
{
    QByteArray bytes = readWholeFile(path);
    change(bytes);
    saveFileAtomically(path, bytes);
}

// What a modder does to a copy of the game: tables through the models the windows edit them with,
// the other files as a paint program or a hex editor leaves them. The last entry of each table and
// sheet is among what changes, where faults that stop one short hide.
void editInPlace(const QString& folder, quint32 seed)
{
    QRandomGenerator random(seed);
    const QString exe = QDir(folder).filePath(QStringLiteral("ZEZIV.EXE"));
    WeaponTableModel weapons(EditRules::Command);
    weapons.open(exe);
    for (const int weapon : {int(random.bounded(kWeaponCount)), kWeaponCount - 1}) {
        for (int i = 0; i < 3; ++i) {
            const int field = int(random.bounded(kWeaponFieldCount));
            const FieldRange range = fieldRange(weaponFields()[size_t(field)]);
            try {
                weapons.setValue(weapon, field, randomIn(random, range.low, range.high));
            } catch (const Error&) {
                // A field the command's model keeps (the weapon index) stays as it is.
            }
        }
    }
    weapons.setName(int(random.bounded(kWeaponCount)), QStringLiteral("NEW %1").arg(seed));
    weapons.saveChanges(exe);
    ObjectTableModel objects(EditRules::Command);
    objects.open(exe);
    for (const int object : {int(random.bounded(kObjectCount)), kObjectCount - 1}) {
        const int field = int(random.bounded(kObjectFieldCount));
        const FieldRange range = fieldRange(objectFields()[size_t(field)]);
        objects.setValue(object, field, randomIn(random, range.low, range.high));
    }
    objects.saveChanges(exe);
    ConstantsModel constants(EditRules::Command);
    constants.open(exe);
    for (int i = 0; i < 3; ++i) {
        const ConstantRow row = ConstantRow(random.bounded(kConstantCount));
        try {
            constants.setValue(row, constants.value(row) + (random.bounded(2) ? 1 : -1));
        } catch (const Error&) {
            // A shown-only constant, or one at the end of its range.
        }
    }
    constants.saveChanges();
    const qint64 cell = qint64(kFontWidth) * kFontCellHeight;
    rewrite(exe, [&](QByteArray& bytes) {
        scribble(bytes, random, kExeFontOffset, kFontBlockSize, 4);
        scribble(bytes, random, kExeFontOffset + cell * (kFontCells - 1), cell, 1);
        scribble(bytes, random, kExePaletteOffset, kPaletteBlockSize, 3, 64);
    });
    rewrite(QDir(folder).filePath(QStringLiteral("sprites.chr")), [&](QByteArray& bytes) {
        for (int sheet = 1; sheet <= 3; ++sheet) {
            const SpriteSheetPlace place = spriteSheetPlace(sheet);
            scribble(bytes, random, place.fileOffset, qint64(place.width) * place.height, 20);
            scribble(bytes, random, place.fileOffset + qint64(place.width) * (place.height - 1), place.width, 1);
        }
    });
    // A painted rectangle on the level, a few pixels and a colour on the powerlevel.
    rewrite(QDir(folder).filePath(QStringLiteral("level1.lev")), [&](QByteArray& bytes) {
        const int x = int(random.bounded(400)), y = int(random.bounded(300)), index = int(random.bounded(256));
        for (int row = y; row < y + 40; ++row)
            for (int column = x; column < x + 90; ++column)
                bytes[qint64(row) * kLevelWidth + column] = char(index);
    });
    rewrite(QDir(folder).filePath(QStringLiteral("power.lev")), [&](QByteArray& bytes) {
        scribble(bytes, random, 0, kPixelBlockSize, 30);
        scribble(bytes, random, kPixelBlockSize + kPowerlevelMarkerSize, kPaletteBlockSize, 2, 64);
    });
    rewrite(QDir(folder).filePath(QStringLiteral("zeziv.dat")), [&](QByteArray& bytes) { setDatBlood(bytes, int(random.bounded(32751))); });
}

// An index whose colour no other index of the display palette shows, as a paint program paints it.
int uniquelyColouredIndex()
{
    const Palette& palette = displayPalette();
    for (int i = 255; i >= 0; --i)
        if (std::count(palette.begin(), palette.end(), palette[size_t(i)]) == 1)
            return i;
    ADD_FAILURE() << "every colour of the display palette stands at two indices";
    return 0;
}

class ModSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* side : {"game", "edited"}) {
            QDir().mkpath(folder.path(QLatin1String(side)));
            const QString at = QLatin1String(side) + QLatin1Char('/');
            folder.write(at + "ZEZIV.EXE", syntheticExeBytes());
            folder.write(at + "sprites.chr", randomSpriteFile());
            folder.write(at + "level1.lev", randomBytes(kPixelBlockSize, 21));
            folder.write(at + "level2.lev", randomBytes(kPixelBlockSize, 22));
            folder.write(at + "power.lev", randomPowerlevel());
            folder.write(at + "zeziv.dat", datFile());
        }
    }
    Outcome run(const QStringList& arguments) const { return zezivVok(folder, arguments); }

    TempFolder folder;
};

} // namespace

TEST_F(ModSave, RandomEditsInPlaceOfEveryKindBuildBackExactly)
{
    ASSERT_EQ(run({"mod", "init", "mod", "game"}).code, 0);
    for (const quint32 seed : {1u, 2u, 3u}) {
        editInPlace(folder.path("edited"), seed);
        const Outcome save = run({"mod", "save", "mod", "game", "edited"});
        ASSERT_EQ(save.code, 0) << save.err.constData();
        EXPECT_TRUE(save.err.isEmpty()) << "the constants' backup is the toolkit's own: " << save.err.constData();
        QDir(folder.path("out")).removeRecursively();
        const Outcome build = run({"build", "mod", "game", "out"});
        ASSERT_EQ(build.code, 0) << build.err.constData();

        std::map<QString, QByteArray> edited = filesOf(folder.path("edited"));
        edited.erase(QStringLiteral("ZEZIV.vokbackup"));
        const std::map<QString, QByteArray> built = filesOf(folder.path("out"));
        ASSERT_EQ(built.size(), edited.size()) << "seed " << seed;
        for (const auto& [name, bytes] : edited)
            EXPECT_EQ(changedOffsets(bytes, built.at(name)), std::set<qint64>()) << name.toStdString() << ", seed " << seed;
    }
    // The documents and pictures are the change set; the level left alone has none.
    const QJsonObject manifest = parse(folder.read("mod/mod.json"));
    EXPECT_EQ(manifest[QStringLiteral("documents")].toArray(), QJsonArray{QStringLiteral("tables.json")});
    EXPECT_EQ(manifest[QStringLiteral("name")], QStringLiteral("mod"));
    EXPECT_TRUE(manifest[QStringLiteral("blood")].isDouble());
    EXPECT_FALSE(QFile::exists(folder.path("mod/font.png"))) << "the font's changes are members of the document";
    EXPECT_EQ(QDir(folder.path("mod/levels")).entryList(QDir::Files).filter(QStringLiteral("level2")), QStringList());

    // What the mod changes, as the two folders differ.
    QFile::remove(folder.path("edited/ZEZIV.vokbackup"));
    const Outcome status = run({"mod", "status", "mod", "game"});
    ASSERT_EQ(status.code, 0) << status.err.constData();
    const Outcome diff = run({"diff", "game", "edited"});
    ASSERT_EQ(diff.code, 0) << diff.err.constData();
    EXPECT_EQ(status.out, diff.out);
    for (const char* listed : {"ZEZIV.EXE:\n  weapon ", "  object ", "  constant ", "  palette entry ", "  font characters ",
                               "sprites.chr:\n  large sprites ", "level1.lev:\n  ", " pixels changed, within ",
                               "power.lev:\n", "zeziv.dat:\n  blood 300 -> "})
        EXPECT_TRUE(status.out.contains(listed)) << listed << " in\n" << status.out.constData();

    const Outcome json = run({"mod", "status", "mod", "game", "--json"});
    ASSERT_EQ(json.code, 0) << json.err.constData();
    QJsonParseError error;
    const QJsonArray files = QJsonDocument::fromJson(json.out, &error).object()[QStringLiteral("files")].toArray();
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    QStringList kinds;
    for (const QJsonValue& file : files)
        kinds << file[QStringLiteral("kind")].toString();
    EXPECT_EQ(kinds.join(QLatin1Char(' ')).toStdString(), "level powerlevel sprites data executable");
}

TEST_F(ModSave, ASaveReplacesWhatTheModHeldAndNamesWhatItCannotCarry)
{
    ASSERT_EQ(run({"mod", "init", "mod", "game"}).code, 0);
    folder.write("mod/gravity.json", R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write("mod/mod.json", R"({"name": "heavy", "version": "2", "author": "me", "description": "d",
                                     "documents": ["tables.json", "gravity.json"], "blood": 7})");
    QDir().mkpath(folder.path("mod/levels"));
    ASSERT_EQ(run({"convert", "game/level2.lev", "mod/levels/level2.png"}).code, 0);
    // The blood value changed, a pixel of a level and of a sprite as a paint program changes them (to
    // a colour no other index shows), a level was added, a file of no game kind too, and one removed.
    rewrite(folder.path("edited/zeziv.dat"), [](QByteArray& bytes) { setDatBlood(bytes, 900); });
    const int painted = uniquelyColouredIndex();
    rewrite(folder.path("edited/level2.lev"), [&](QByteArray& bytes) { bytes[5 * kLevelWidth + 5] = char(painted); });
    rewrite(folder.path("edited/sprites.chr"), [&](QByteArray& bytes) { bytes[spriteSheetPlace(2).fileOffset + 9] = char(painted); });
    folder.write("edited/extra.lev", randomBytes(kPixelBlockSize, 5));
    folder.write("edited/notes.txt", "mine");
    QFile::remove(folder.path("edited/level1.lev"));

    const Outcome save = run({"mod", "save", "mod", "game", "edited"});
    ASSERT_EQ(save.code, 0) << save.err.constData();
    const QList<QByteArray> warnings = save.err.trimmed().split('\n');
    ASSERT_EQ(warnings.size(), 2) << save.err.constData();
    EXPECT_TRUE(warnings[0].contains("edited/level1.lev: removed")) << warnings[0].constData();
    EXPECT_TRUE(warnings[1].contains("edited/notes.txt: added")) << warnings[1].constData();

    EXPECT_EQ(QDir(folder.path("mod")).entryList(QDir::Files), (QStringList{"mod.json", "sprites.png"}));
    EXPECT_EQ(QDir(folder.path("mod/levels")).entryList(QDir::Files), (QStringList{"extra.lev", "level2.png"}));
    const QJsonObject manifest = parse(folder.read("mod/mod.json"));
    EXPECT_EQ(manifest, (QJsonObject{{"name", "heavy"}, {"version", "2"}, {"author", "me"}, {"description", "d"},
                                     {"documents", QJsonArray{}}, {"new_levels", QJsonArray{"extra.lev"}}, {"blood", 900}}));
    ASSERT_EQ(run({"build", "mod", "game", "out"}).code, 0);
    std::map<QString, QByteArray> expected = filesOf(folder.path("game"));
    expected[QStringLiteral("zeziv.dat")] = folder.read("edited/zeziv.dat");
    for (const char* file : {"extra.lev", "level2.lev", "sprites.chr"})
        expected[QLatin1String(file)] = folder.read(QStringLiteral("edited/") + QLatin1String(file));
    EXPECT_TRUE(filesOf(folder.path("out")) == expected);
}
