// The command line, driven as a user's shell drives it: the built binary in a temporary folder,
// with no display.

#include "cli/command_line.h"
#include "cli/document_members.h"
#include "formats/dat_file.h"
#include "formats/exchange_formats.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/sprite_file.h"
#include "formats/weapon_plugin.h"
#include "formats/value_lists.h"
#include "formats/weapon_table.h"
#include "palette/palette.h"
#include "files/files.h"
#include "support/fixtures.h"
#include "support/command_runs.h"
#include "support/pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

// Out to a picture and back gives the same file: every index is kept, also where the display
// palette holds its colour at a lower index too.
TEST_F(CommandLine, PicturesComeBackAsTheSameFiles)
{
    // `back` options and the expected picture size go with each row. The powerlevels hold a
    // palette behind their pixels, and the byte comparison at the end covers it, so their rows
    // pass --powerlevel on the way back.
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* picture;
        QStringList backOptions;
        QSize size;
    };
    // The random content is seeded, so a failing row fails again with the same bytes. PNG and BMP
    // both appear for sprites and for powerlevels, since each picture format stores its colour
    // table in its own way.
    const Case cases[] = {
        {"sprites.chr", randomSpriteFile(), "sprites.png", {}, {kExchangeWidth, kExchangeHeight}},
        {"sprites.chr", randomSpriteFile(), "sprites.bmp", {}, {kExchangeWidth, kExchangeHeight}},
        {"level.lev", randomBytes(kPixelBlockSize, 5), "level.png", {}, {kLevelWidth, kLevelHeight}},
        {"power.lev", randomPowerlevel(), "power.png", {QStringLiteral("--powerlevel")}, {kLevelWidth, kLevelHeight}},
        {"power.lev", randomPowerlevel(), "power.bmp", {QStringLiteral("--powerlevel")}, {kLevelWidth, kLevelHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const QString file = QString::fromLatin1(c.file);
        const QString picture = QString::fromLatin1(c.picture);
        // Rows share file names, so the input is written anew in each round and replaces what the
        // row before left there.
        folder.write(file, c.bytes);
        const Outcome out = run({QStringLiteral("convert"), file, picture});
        ASSERT_EQ(out.code, 0) << out.err.constData();
        // A conversion that loses nothing has nothing to report: a warning on standard error fails
        // the row even though the exit code is 0.
        EXPECT_TRUE(out.err.isEmpty()) << out.err.constData();
        const Picture image = readPicture(folder.path(picture));
        // The picture has to carry indices, not colours. Where two palette entries show the same
        // colour, a true-colour picture could not tell which of the two a byte held.
        EXPECT_EQ(image.format(), Picture::Format_Indexed8);
        EXPECT_EQ(image.size(), c.size);

        // The extension tells convert which kind of file to write, so the name for the way back
        // takes it from the original. The original itself stays untouched for the comparison.
        const QString back = QStringLiteral("back") + lowerExtension(file);
        const Outcome in = run(QStringList{QStringLiteral("convert"), picture, back} + c.backOptions);
        ASSERT_EQ(in.code, 0) << in.err.constData();
        EXPECT_TRUE(folder.read(back) == c.bytes);
    }
}

// The exchange of fonts and palettes through pictures and files leaves zeziv.exe as it was, and
// an install changes only its block.
TEST_F(CommandLine, FontAndPaletteMovesChangeOnlyTheirBlocks)
{
    // Palette levels are 6-bit: larger stored bytes cannot come back from a picture.
    QByteArray before = exeBytes();
    // The mask leaves the low six bits: a stored 0x47 becomes 0x07, while 0x3F stays as it is.
    // With every palette byte in 0 to 63 the round trip can be compared byte for byte.
    for (qint64 i = kExePaletteOffset; i < kExePaletteOffset + kPaletteBlockSize; ++i)
        before[i] = char(before[i] & 0x3F);
    // The masked bytes have to be in the folder before the first step, because the comparison
    // after the loop expects the executable to equal `before`.
    folder.write(QStringLiteral("zeziv.exe"), before);
    // The steps form five pairs, each one out of the executable and then back into it, so the
    // order matters: the second step of a pair reads the file the first one made. The upper-case
    // .GPL checks that the extension's case does not matter.
    const QStringList steps[] = {
        {QStringLiteral("font"), QStringLiteral("zeziv.exe"), QStringLiteral("font.png")},
        {QStringLiteral("font"), QStringLiteral("font.png"), QStringLiteral("zeziv.exe")},
        {QStringLiteral("font"), QStringLiteral("zeziv.exe"), QStringLiteral("font.lft")},
        {QStringLiteral("font"), QStringLiteral("font.lft"), QStringLiteral("zeziv.exe")},
        {QStringLiteral("palette"), QStringLiteral("zeziv.exe"), QStringLiteral("palette.bmp")},
        {QStringLiteral("palette"), QStringLiteral("palette.bmp"), QStringLiteral("zeziv.exe")},
        {QStringLiteral("palette"), QStringLiteral("zeziv.exe"), QStringLiteral("palette.GPL")},
        {QStringLiteral("palette"), QStringLiteral("palette.GPL"), QStringLiteral("zeziv.exe")},
        {QStringLiteral("palette"), QStringLiteral("zeziv.exe"), QStringLiteral("palette.pal")},
        {QStringLiteral("palette"), QStringLiteral("palette.pal"), QStringLiteral("zeziv.exe")},
    };
    // A failing step ends the test at once, since the step after it would read a file that was not
    // made or is incomplete. The message holds the whole command, as the loop gives no other hint
    // of which step failed.
    for (const QStringList& step : steps) {
        const Outcome r = run(step);
        ASSERT_EQ(r.code, 0) << step.join(QLatin1Char(' ')).toStdString() << r.err.constData();
    }
    // One comparison stands for all five round trips. It works because every import writes back
    // just what the export before it took out, so no step may leave a change behind for the next.
    EXPECT_TRUE(exeBytes() == before);
    EXPECT_EQ(readPicture(folder.path(QStringLiteral("font.png"))).size(), QSize(kFontPictureWidth, kFontPictureHeight));
    EXPECT_EQ(folder.read(QStringLiteral("font.lft")).size(), kFontFileSize);

    // A font file is a header followed by the font block. The header stays zero here and the
    // import takes the file all the same; the random block is what has to arrive in the
    // executable.
    QByteArray font(kFontFileSize, '\0');
    font.replace(kFontHeaderSize, kFontBlockSize, randomBytes(kFontBlockSize, 4));
    folder.write(QStringLiteral("random.lft"), font);
    ASSERT_EQ(run({QStringLiteral("font"), QStringLiteral("random.lft"), QStringLiteral("zeziv.exe")}).code, 0);
    // Only bytes that differ are listed, so this loop shows that nothing outside the block moved.
    // That the block arrived whole is the next comparison's part, as a random byte may equal the
    // one it replaces.
    for (const qint64 at : changedOffsets(before, exeBytes()))
        EXPECT_TRUE(at >= kExeFontOffset && at < kExeFontOffset + kFontBlockSize) << at;
    EXPECT_TRUE(exeBytes().mid(kExeFontOffset, kFontBlockSize) == font.mid(kFontHeaderSize, kFontBlockSize));
    // The executable goes back to `before`, so that the differences counted after the palette
    // install are the palette's alone and not those of the random font.
    folder.write(QStringLiteral("zeziv.exe"), before);

    folder.write(QStringLiteral("power.lev"), randomPowerlevel());
    // A powerlevel serves as a palette source too: its last kPaletteBlockSize bytes are the
    // palette, and those are what the executable receives.
    ASSERT_EQ(run({QStringLiteral("palette"), QStringLiteral("power.lev"), QStringLiteral("zeziv.exe")}).code, 0);
    const QByteArray after = exeBytes();
    for (const qint64 at : changedOffsets(before, after))
        EXPECT_TRUE(at >= kExePaletteOffset && at < kExePaletteOffset + kPaletteBlockSize) << at;
    // randomPowerlevel() is called a second time for the expected bytes. That holds only as long
    // as it gives the same bytes on each call, so it has to stay seeded.
    EXPECT_TRUE(after.mid(kExePaletteOffset, kPaletteBlockSize) == randomPowerlevel().right(kPaletteBlockSize));
}

// The font picture's size is read from its header: a larger picture is refused naming both sizes
// and changes nothing; --crop takes its top-left part.
TEST_F(CommandLine, FontPictureLargerThanTheFontIsRefusedOrCropped)
{
    // The test makes a reference first: the random font goes through a picture of exactly the
    // right size into copy.exe. The same picture, set into the corner of a larger one and cropped,
    // must then give zeziv.exe the same bytes.
    const QByteArray before = exeBytes();
    QByteArray fontFile(kFontFileSize, '\0');
    fontFile.replace(kFontHeaderSize, kFontBlockSize, randomBytes(kFontBlockSize, 4));
    folder.write(QStringLiteral("random.lft"), fontFile);
    folder.write(QStringLiteral("copy.exe"), before);
    ASSERT_EQ(run({QStringLiteral("font"), QStringLiteral("random.lft"), QStringLiteral("font.png")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("font"), QStringLiteral("font.png"), QStringLiteral("copy.exe")}).code, 0);
    const Picture font = readPicture(folder.path(QStringLiteral("font.png")));
    // The picture is as large as a level, 504 x 350, and filled with index 7. Pixels that come
    // from outside the font's corner would therefore show up as a difference from copy.exe.
    Picture large = makeIndexedImage(kLevelWidth, kLevelHeight);
    large.fill(7);
    // Indices are copied row by row, one byte for each pixel. A single copy of the whole block
    // would not do, because the rows of the two pictures have different lengths: 120 pixels
    // against 504.
    for (int y = 0; y < kFontPictureHeight; ++y)
        memcpy(large.scanLine(y), font.constScanLine(y), kFontPictureWidth);
    writePicture(folder.path(QStringLiteral("large.png")), large);
    const Outcome refused = run({QStringLiteral("font"), QStringLiteral("large.png"), QStringLiteral("zeziv.exe")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("large.png: the picture is 504 x 350, larger than the 120 x 126 it goes into (--crop takes its top-left part)"))
        << refused.err.constData();
    // The refusal has to come before any write. This also leaves zeziv.exe in its first state,
    // which the cropped import below starts from.
    EXPECT_TRUE(exeBytes() == before);
    const Outcome cropped = run({QStringLiteral("font"), QStringLiteral("large.png"), QStringLiteral("zeziv.exe"), QStringLiteral("--crop")});
    EXPECT_EQ(cropped.code, 0) << cropped.err.constData();
    // Without this check a --crop that wrote nothing would be noticed only through copy.exe. The
    // random font has to differ from the one the executable started with.
    EXPECT_FALSE(exeBytes() == before);
    EXPECT_TRUE(exeBytes() == folder.read(QStringLiteral("copy.exe")));
}

// A palette's picture is measured from its header: one larger than the game's own pictures (504
// wide, 2790 high) is refused naming its size, before it is decoded, and changes nothing.
TEST_F(CommandLine, PalettePictureLargerThanTheGamesPicturesIsRefused)
{
    const QByteArray before = exeBytes();
    // The limit holds for each side by itself, not for the area: 504 x 2790 is the largest picture
    // taken, while 505 x 1 and 1 x 2791 go one pixel past one side and are refused although they
    // hold few pixels.
    const struct {
        int width, height;
        bool taken;
    } cases[] = {{504, 2790, true}, {505, 1, false}, {1, 2791, false}};
    for (const auto& c : cases) {
        // The trace packs both sides into one number: 504 x 2790 shows as 5042790, 505 x 1 as
        // 5050001 and 1 x 2791 as 12791.
        SCOPED_TRACE(c.width * 10000 + c.height);
        Picture picture = makeIndexedImage(c.width, c.height);
        picture.fill(3);
        writePicture(folder.path(QStringLiteral("colours.png")), picture);
        // The call needs `this->`, since the name `run` already means the variable being declared
        // here and hides the fixture's method.
        const Outcome run = this->run({QStringLiteral("palette"), QStringLiteral("colours.png"), QStringLiteral("zeziv.exe")});
        if (c.taken) {
            EXPECT_EQ(run.code, 0) << run.err.constData();
            // The accepted picture did change the palette. The executable is put back, because the
            // refused rows that follow compare it with `before`.
            folder.write(QStringLiteral("zeziv.exe"), before);
            continue;
        }
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("colours.png: the picture is %1 x %2; a palette is taken from a picture of at most 504 x 2790")
                                         .arg(c.width).arg(c.height).toUtf8()))
            << run.err.constData();
        EXPECT_TRUE(exeBytes() == before);
    }
}

// A dump carries the executable's tables as JSON, and applying it unchanged has to be a step
// without effect. The test first checks the document itself, its counts, one value against the raw
// bytes, the order of its members and its schema link, and then applies it: no byte changes,
// nothing is printed and no backup appears.
TEST_F(CommandLine, DumpThenApplyLeavesTheExecutableByteIdentical)
{
    const QByteArray before = exeBytes();
    const Outcome dump = run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")});
    ASSERT_EQ(dump.code, 0) << dump.err.constData();
    const QJsonObject tables = parse(dump.out);
    ASSERT_EQ(tables[QLatin1String("weapons")].toArray().size(), kWeaponCount);
    ASSERT_EQ(tables[QLatin1String("objects")].toArray().size(), kObjectCount);
    ASSERT_EQ(tables[QLatin1String("constants")].toObject().size(), kConstantCount);
    // Arrays in the document count from 0 while weapons are numbered from 1, so element 4 is
    // weapon 5.
    const QJsonObject weapon5 = tables[QLatin1String("weapons")].toArray()[4].toObject();
    const TableField& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    // An entry holds its name and one member for each field, hence the 1 added to the field count.
    EXPECT_EQ(weapon5.size(), 1 + kWeaponFieldCount);
    // The weapon block is stored field by field: a column holds one field for every weapon in
    // turn. Gravity takes two bytes, so the value of weapon 5 lies 2 * 4 = 8 bytes into its
    // column.
    EXPECT_EQ(weapon5[QLatin1String("gravity")].toInt(),
              decodeFieldValue(gravity, before.constData() + kWeaponBlockOffset + gravity.column + 2 * 4));

    // "$schema" and "format" come first; an entry's members are "name", then every field's key in table order.
    EXPECT_TRUE(dump.out.startsWith("{\n    \"$schema\": \"file://")) << dump.out.left(60).constData();
    EXPECT_TRUE(dump.out.contains("/document.schema.json\",\n    \"format\": 2,\n    \"weapons\": [\n")) << dump.out.left(160).constData();
    // Run from the build tree, the program names the schema of the source tree: a file that is there.
    const QString schema = QUrl(tables[QLatin1String("$schema")].toString()).toLocalFile();
    // Canonical paths are compared because the two may be spelled differently, through a link or a
    // "..", and still mean the same file.
    EXPECT_EQ(QFileInfo(schema).canonicalFilePath(), QFileInfo(QStringLiteral(ZEZIV_VOK_DATA_DIR "/document.schema.json")).canonicalFilePath())
        << schema.toStdString();
    // The order is read from the printed text, since QJsonObject sorts its members by key and a
    // parsed document no longer shows how they were written.
    auto membersOfFirstEntry = [&](const char* table) {
        const QList<QByteArray> lines = dump.out.split('\n');
        QStringList members;
        // The first member stands two lines below the line that opens the table: one line further
        // is the entry's opening brace, two lines further its first member.
        qsizetype at = lines.indexOf(QByteArray("    \"") + table + "\": [") + 2;
        // The walk ends at the line that closes the entry, recognised by its eight spaces. The key
        // is what stands between the first two quotes: `"gravity": 5,` splits into an empty piece,
        // `gravity` and the rest, and piece 1 is taken.
        for (; at < lines.size() && lines[at] != "        },"; ++at)
            members << QString::fromUtf8(lines[at].trimmed().split('"').value(1));
        return members;
    };
    // The expected keys come from the field tables themselves, so a field added or moved there
    // changes the expectation along with the dump.
    QStringList weaponKeys{QStringLiteral("name")}, objectKeys{QStringLiteral("name")};
    for (const TableField& f : weaponFields())
        weaponKeys << fieldKey(f);
    for (const TableField& f : objectFields())
        objectKeys << fieldKey(f);
    EXPECT_EQ(membersOfFirstEntry("weapons"), weaponKeys);
    EXPECT_EQ(membersOfFirstEntry("objects"), objectKeys);

    folder.write(QStringLiteral("tables.json"), dump.out);
    const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")});
    ASSERT_EQ(apply.code, 0) << apply.err.constData();
    // An apply that succeeds prints nothing on either stream; a note about unchanged values would
    // fail here.
    EXPECT_TRUE(apply.out.isEmpty() && apply.err.isEmpty());
    EXPECT_TRUE(exeBytes() == before);
    // The backup belongs to changes of constants. The document names every constant with the value
    // it already has, and that must not count as a change.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("zeziv.vokbackup"))));

    // The constants under their keys, in table order.
    qsizetype at = 0;
    // `at` is the place of the last member found, and each search starts there, so a key that
    // stands too early in the text is not found. A missing key gives -1, which fails the check,
    // and std::max keeps the search from jumping back for the keys after it.
    for (const ExeConstant& c : exeConstants()) {
        const QByteArray member = '"' + QByteArray(c.key.data(), qsizetype(c.key.size())) + "\": ";
        const qsizetype next = dump.out.indexOf(member, at);
        EXPECT_GT(next, at) << c.key;
        at = std::max(at, next);
    }
    // This constant is a signed byte: a stored 0xF0 must appear as -16 and not as 240. The raw
    // offset is written out here, so the check does not lean on the table of constants.
    EXPECT_EQ(tables[QLatin1String("constants")][QLatin1String("aiming_top_left")].toInt(), qint8(before[12416]));
}

// A document of the releases before "format" names the weapon fields by the plugin's names and
// weapon_index: it applies as the same document in the keys of format 2 does, without a word.
TEST_F(CommandLine, DocumentsWithTheOldMembersApplyAsBefore)
{
    // The members of the old dump, in table order.
    const char* const oldWeaponMembers[] = {
        "WORMDETECTRANGE", "WORMAFFECT", "BLOW", "weapon_index", "GRAVITY", "SHADOW", "LASERSIGHT", "SOUNDLAUNCH",
        "SOUNDLOOP", "SOUNDEXPLODE", "SPEED", "ACCADD", "DISTRIBUTION", "NUMOBJECTS", "RECOIL", "ACCMULTIPLY",
        "SHOTDELAY", "LOADINGTIME", "AMMO", "CREATEONHIT", "MAPCHANGE", "LEAVESHELLS", "SHELLDELAY", "RELOADSOUND",
        "WORMEXPLODE", "GROUNDEXPLODE", "WORMREMOVE", "FIRECONE", "OBJECTCOLLIDE", "EXPLODEAFFECT", "BOUNCE",
        "TIMETOEXPLODE", "TIMETOEXPLODEV", "HITDAMAGE", "BLOOD", "ANIMSFRAME", "ANIMFRAMES", "ANIMLOOP", "SHOTTYPE",
        "BULLETCOLOR", "SPLINTERAMOUNT", "SPLINTERCOLOR", "SPLINTERTYPE", "SPLINTERSTYPE", "OTRAILTYPE", "OTRAILDELAY",
        "PTRAILPTYPE", "PTRAILTYPE", "PTRAILDELAY",
    };
    // The names are looked up by field number below, so the list must have one name for each field
    // and stand in the same order. The count is checked at compile time; the order is not, and a
    // swapped pair would show as differing bytes.
    static_assert(std::size(oldWeaponMembers) == kWeaponFieldCount);
    const QByteArray before = exeBytes();
    // The two tables start from the executable's own values and take each new value along with the
    // documents. Their bytes then serve as the expected result.
    WeaponTable weapons;
    weapons.readFromExecutable(exe);
    ObjectTable objects;
    objects.readFromExecutable(exe);

    // Every weapon and object value changed (the weapon index kept), a name renamed, one kept.
    QByteArray expected = before;
    // The weapons are collected twice, with the same values under the old and under the new member
    // names. `expected` gathers what both documents have to leave in the executable.
    QJsonArray oldWeapons, newWeapons, oldObjects, newObjects;
    for (int w = 0; w < kWeaponCount; ++w) {
        QJsonObject oldEntry, newEntry;
        for (int f = 0; f < kWeaponFieldCount; ++f) {
            const TableField& field = weaponFields()[size_t(f)];
            // The formulas spread values over what the fields can hold. A signed field 4 of weapon
            // 2 gets 1994 + 124 - 32768 = -30650, and an unsigned field 1 of weapon 39 gets 274 %
            // 256 = 18. The weapon index keeps the value that was read.
            const int value = f == kWeaponIndexField ? weapons.fieldValue(w, f)
                              : field.isSigned ? (w * 997 + f * 31) % 65536 - 32768 : (w * 7 + f) % 256;
            oldEntry[QLatin1String(oldWeaponMembers[f])] = value;
            newEntry[fieldKey(field)] = value;
            weapons.setFieldValue(w, f, value);
        }
        // Two entries carry a name and the others none, which covers three situations: weapon 3
        // gets a new one, weapon 4 is given the name it has, and for the rest the missing member
        // must leave the name's bytes alone.
        if (w == 3) {
            oldEntry[QLatin1String("name")] = newEntry[QLatin1String("name")] = QStringLiteral("new name");
            // The document says "new name", but upper case is what gets stored, so the expected
            // record is made from the upper-case form. Records are 14 bytes long, which puts this
            // one 42 bytes into the names.
            expected.replace(kWeaponNamesOffset + 14 * w, 14, WeaponTable::encodeNameRecord(QStringLiteral("NEW NAME")));
        } else if (w == 4) {
            oldEntry[QLatin1String("name")] = newEntry[QLatin1String("name")] = weapons.name(w);
        }
        oldWeapons.append(oldEntry);
        newWeapons.append(newEntry);
    }
    for (int o = 0; o < kObjectCount; ++o) {
        // An object's entry carries its usual name, as a dump writes it. `expected` has no change
        // for it: the name has to be accepted and nothing more.
        QJsonObject entry{{QStringLiteral("name"), objectNames()[o]}};
        for (int f = 0; f < kObjectFieldCount; ++f) {
            const TableField& field = objectFields()[size_t(f)];
            // Signed fields go below zero, so a sign lost on the way would show: field 2 of object
            // 3 would be -(303 + 2) = -305. Unsigned fields stay within 0 to 255 through the
            // remainder.
            const int value = field.isSigned ? -(o * 101 + f) : (o * 5 + f * 3) % 256;
            entry[fieldKey(field)] = value;
            objects.setFieldValue(o, f, value);
        }
        oldObjects.append(entry);
    }
    // Only now do the tables hold every new value. Everything outside these two blocks and the one
    // renamed record stays as in `before`, so a stray write elsewhere is caught as well.
    expected.replace(kWeaponBlockOffset, kWeaponBlockSize, weapons.block());
    expected.replace(kObjectTableOffset, kObjectTableSize, objects.bytes());

    // The documents differ in the "format" member and in the names of the weapon fields. The
    // objects are the same array in both, since their members go by the same keys in either.
    const QJsonObject oldDocument{{QStringLiteral("weapons"), oldWeapons}, {QStringLiteral("objects"), oldObjects}};
    const QJsonObject newDocument{
        {QStringLiteral("format"), 2}, {QStringLiteral("weapons"), newWeapons}, {QStringLiteral("objects"), oldObjects}};
    for (const QJsonObject& document : {oldDocument, newDocument}) {
        SCOPED_TRACE(document.contains(QLatin1String("format")) ? "format 2" : "old members");
        // Each document starts from the untouched executable. Without this the second one would
        // find its values already there and pass without writing anything.
        folder.write(QStringLiteral("zeziv.exe"), before);
        folder.write(QStringLiteral("tables.json"), QJsonDocument(document).toJson());
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")});
        ASSERT_EQ(apply.code, 0) << apply.err.constData();
        EXPECT_TRUE(apply.out.isEmpty() && apply.err.isEmpty()) << apply.err.constData();
        // The comparison goes by offsets, so a failure lists the places that differ instead of two
        // large blocks of bytes.
        EXPECT_EQ(changedOffsets(expected, exeBytes()), std::set<qint64>());
    }
}

// One value of a dumped document changed: exactly its bytes change (at every site of a
// constant), and a constant change makes the one-time backup first.
TEST_F(CommandLine, OneEditedValueChangesExactlyItsBytes)
{
    // One dump is taken and each case edits its own copy of it, so an applied document names every
    // value of the tables while only one of them is new.
    const QJsonObject tables = parse(run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")}).out);
    const auto& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    const auto& hitDamage = objectFields()[size_t(objectFieldIndex("hit_damage"))];
    // `edit` makes the single change in a copy of the dump, and `bytes` are the file offsets that
    // belong to the edited value.
    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> edit;
        std::set<qint64> bytes;
    };
    // Qt's JSON arrays and objects are values: toArray() and toObject() hand out copies. The
    // changed entry therefore has to be put back into its array and the array back into the
    // document, or the edit would be lost.
    const auto inArray = [](QJsonObject& doc, const char* table, int entry, const char* member, const QJsonValue& v) {
        QJsonArray entries = doc[QLatin1String(table)].toArray();
        QJsonObject e = entries[entry].toObject();
        e[QLatin1String(member)] = v;
        entries[entry] = e;
        doc[QLatin1String(table)] = entries;
    };
    // A constant may stand at several places in the executable's code, and all of them have to
    // receive the new value. The set holds every one of its sites.
    std::set<qint64> colourSites;
    for (const qint64 site : exeConstant(ConstantRow::RopeColour1).sites())
        colourSites.insert(site);
    // The offsets follow from how each table is laid out: gravity has two bytes for each weapon
    // within its column, a name is a record of 14 bytes, so the last one starts 14 * 39 = 546
    // bytes in, and the object's hit damage has one byte for each object.
    const Case cases[] = {
        {"weapon field", [&](QJsonObject& d) { inArray(d, "weapons", 4, "gravity", -5000); },
         range(kWeaponBlockOffset + gravity.column + 2 * 4, 2)},
        {"weapon name", [&](QJsonObject& d) { inArray(d, "weapons", 39, "name", QStringLiteral("a much longer name")); },
         range(kWeaponNamesOffset + 14 * 39, 14)},
        {"object field", [&](QJsonObject& d) { inArray(d, "objects", 23, "hit_damage", 0); },
         range(kObjectTableOffset + hitDamage.column + 23, 1)},
        {"constant at three sites", [&](QJsonObject& d) {
             // The constants are one object with a member for each, not an array of entries, so
             // the helper above does not fit and the copying is done here.
             QJsonObject c = d[QLatin1String("constants")].toObject();
             c[QLatin1String("rope_colour_1")] = 77;
             d[QLatin1String("constants")] = c;
         }, colourSites},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = vok::test::syntheticExeBytes();
        folder.write(QStringLiteral("zeziv.exe"), before);
        // The backup is made once and then kept. One left by an earlier case would hide whether
        // this case makes its own, so it is removed first.
        QFile::remove(folder.path(QStringLiteral("zeziv.vokbackup")));
        QJsonObject doc = tables;
        c.edit(doc);
        folder.write(QStringLiteral("tables.json"), QJsonDocument(doc).toJson());
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")});
        ASSERT_EQ(apply.code, 0) << apply.err.constData();
        const QByteArray after = exeBytes();
        std::set<qint64> changed = changedOffsets(before, after);
        // A value may equal the old one in a byte: then that byte cannot change.
        for (const qint64 at : c.bytes)
            if (changed.count(at) == 0)
                changed.insert(at);
        EXPECT_EQ(changed, c.bytes);
        // Only the case whose offsets are the colour's sites changes a constant, so a backup must
        // be there in that case and missing in the three others.
        EXPECT_EQ(QFile::exists(folder.path(QStringLiteral("zeziv.vokbackup"))), c.bytes == colourSites);
    }
    // The loop ends with the constant's case, so the folder still holds its result. The checks
    // below depend on that case being the last in the list.
    const QByteArray after = exeBytes();
    // One site of the colour is read by its plain offset, apart from the table that listed the
    // sites for the comparison above.
    EXPECT_EQ(quint8(after[69586]), 77);
    // The backup has to hold the executable as it was before the change, not after it.
    EXPECT_TRUE(folder.read(QStringLiteral("zeziv.vokbackup")) == vok::test::syntheticExeBytes());

    // A subset names its weapon by number; the name is cut and upper-cased as the window does.
    folder.write(QStringLiteral("one.json"), R"({"weapons": {"40": {"name": "a much longer name"}}})");
    // The executable starts afresh, so that the name found below can only come from this small
    // document.
    folder.write(QStringLiteral("zeziv.exe"), vok::test::syntheticExeBytes());
    ASSERT_EQ(run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("one.json")}).code, 0);
    WeaponTable table;
    table.readFromExecutable(exe);
    // Entry "40" counts from 1, while the table counts from 0, hence 39. "a much longer name" is
    // cut to its first 13 characters, "A MUCH LONGER", which leaves one byte of the 14 in a name
    // record.
    EXPECT_EQ(table.name(39), QStringLiteral("A MUCH LONGER"));
}

// A document kept from the releases before the keys names the constants by the constants window's
// old control names; it applies as the same document under the keys does.
TEST_F(CommandLine, OldConstantMembersApplyAsTheirKeys)
{
    // Each pair holds the old control name first and today's key second. The same value is put
    // into two documents below, once under each, and both have to lead to the same executable.
    const std::pair<const char*, const char*> oldMembers[] = {
        {"MVK_edit10", "aiming_bottom_right"}, {"MVK_edit9", "aiming_top_right"}, {"MVK_edit8", "aiming_bottom_left"},
        {"MVK_edit7", "aiming_top_left"}, {"cwr", "cpu_change_weapon_right"}, {"cwl", "cpu_change_weapon_left"},
        {"fbp", "cpu_fire_button_press"}, {"cbp", "cpu_change_button_press"}, {"jbp", "cpu_jump_button_press"},
        {"fbr", "cpu_fire_button_release"}, {"cbr", "cpu_change_button_release"}, {"jbr", "cpu_jump_button_release"},
        {"ninja_gravity", "rope_gravity"}, {"ninja_xspeed", "rope_x_speed"}, {"ninja_yspeed", "rope_y_speed"},
        {"ninja_maxlen", "rope_max_length"}, {"ninja_minlen", "rope_min_length"}, {"ninja_clr1", "rope_colour_1"},
        {"ninja_clr2", "rope_colour_2"}, {"bon_gravity", "bonus_gravity"}, {"bon_w_sprite", "weapon_bonus_sprite"},
        {"bon_w_expltype", "weapon_bonus_explosion_type"}, {"bon_w_maxtime", "weapon_bonus_max_extra_time"},
        {"bon_w_mintime", "weapon_bonus_min_time"}, {"bon_f_sprite", "health_bonus_sprite"},
        {"bon_f_expltype", "health_bonus_explosion_type"}, {"bon_f_maxtime", "health_bonus_max_extra_time"},
        {"bon_f_mintime", "health_bonus_min_time"}, {"lw_i", "laser_weapon_number"}, {"bl", "blood_limit_in_menu"},
        {"wormgravity", "worm_gravity"},
    };
    // The lists have to be of one length. A constant added to the table without a pair here stops
    // the test, since the comparison at the end needs every constant in `byKey`.
    ASSERT_EQ(std::size(oldMembers), size_t(kConstantCount));
    // Every editable constant takes a new value that fits it; the shown-only ones stay as read.
    const QJsonObject dumped = parse(run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")}).out)[QLatin1String("constants")].toObject();
    QJsonObject byKey;
    QJsonObject byOldMember;
    for (const auto& [old, key] : oldMembers) {
        // The key must be known to the program. A misspelled one would otherwise leave no constant
        // to take the value's limits from.
        const std::optional<ConstantRow> row = constantWithKey(key);
        ASSERT_TRUE(row) << key;
        const ExeConstant& c = exeConstant(*row);
        // The sum is brought into 1 to 100, as long as it is not negative, which fits a signed
        // byte and keeps clear of 0, too low for the weapon bonus's least time. A dumped 95 in row
        // 0 gives 102 % 100 + 1 = 3. Shown-only constants must repeat their dumped value, because
        // another one is refused.
        const int value = c.editable ? (dumped[QLatin1String(key)].toInt() + 7 + int(*row)) % 100 + 1 : dumped[QLatin1String(key)].toInt();
        byKey[QLatin1String(key)] = value;
        byOldMember[QLatin1String(old)] = value;
    }
    // Element 0 is the executable after the document with the keys, element 1 after the one with
    // the old names. The loop's index picks the document and the place for its result alike.
    QByteArray applied[2];
    for (int i = 0; i < 2; ++i) {
        // Both rounds start from the same executable and without a backup, so the second has to
        // write every value itself and make its own backup.
        folder.write(QStringLiteral("zeziv.exe"), vok::test::syntheticExeBytes());
        QFile::remove(folder.path(QStringLiteral("zeziv.vokbackup")));
        const QJsonObject document{{QStringLiteral("constants"), i == 0 ? byKey : byOldMember}};
        folder.write(QStringLiteral("tables.json"), QJsonDocument(document).toJson());
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")});
        ASSERT_EQ(apply.code, 0) << apply.err.constData();
        EXPECT_TRUE(apply.out.isEmpty() && apply.err.isEmpty()) << apply.err.constData();
        EXPECT_TRUE(folder.read(QStringLiteral("zeziv.vokbackup")) == vok::test::syntheticExeBytes());
        applied[i] = exeBytes();
    }
    EXPECT_TRUE(applied[0] == applied[1]);
    // Two documents that were both ignored would give equal results as well. This rules that out.
    EXPECT_FALSE(applied[0] == vok::test::syntheticExeBytes());
    const QJsonObject after = parse(run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")}).out)[QLatin1String("constants")].toObject();
    // Reading the values back shows that each one reached its own constant; equal executables
    // alone would not reveal two constants swapped in both rounds. The comparison takes the whole
    // object, the shown-only members included.
    EXPECT_EQ(after, byKey);
}

// A bad document stops apply before anything is written and names what is wrong.
TEST_F(CommandLine, BadDocumentsWriteNothingAndNameTheMember)
{
    // A row is a document and a part of the message that must come back. The member named in it
    // shows the user where to look.
    struct Case {
        const char* document;
        const char* message;
    };
    // Elements of an array are named from 0, as in weapons[2], while the keys of an object are
    // entry numbers from 1 and must be plain digits, so "05", " 5" and "+5" are refused. Columns
    // count from 1 and point at the value: in {"weapons": [{"gravity": 1.}]} the number begins at
    // character 26.
    const Case cases[] = {
        {R"({"weapons": [{}, {}, {"GRAVTY": 1}]})", "weapons[2].GRAVTY: is not a weapon field"},
        {R"({"weapons": [{"GRAVITY": 40000}]})", "weapons[0].GRAVITY: 40000 does not fit the field (-32768 to 32767)"},
        {R"({"format": 2, "weapons": [{"hit_damage": 300}]})", "weapons[0].hit_damage: 300 does not fit the field (0 to 255)"},
        {R"({"weapons": [{"gravity": 1e12}]})", "weapons[0].gravity: 1000000000000 does not fit the field (-32768 to 32767)"},
        {R"({"weapons": [{"gravity": 1, "GRAVITY": 2}]})", "is the same field as weapons[0]."},
        {R"({"weapons": [{"weapon_index": 300}]})", "weapons[0].weapon_index: 300 does not fit the field (0 to 255)"},
        {R"({"weapons": [{"name": "a\u0000b"}]})", "weapons[0].name: holds a control character: \"a\\u0000b\""},
        {R"({"weapons": [{"name": "A\nAMMO:99"}]})", "weapons[0].name: holds a control character: \"A\\u000aAMMO:99\""},
        {"{\"weapons\": [{\"gravity\": 1,\n  \"gravity\": 2}]}", "tables.json: weapons[0].gravity: is given twice, on line 1 and on line 2"},
        {"{\"constants\": {\"bl\": 1},\n\n \"constants\": {}}", "tables.json: constants: is given twice, on line 1 and on line 3"},
        {R"({"weapons": [{"gravity": 1.}]})", "tables.json: line 1, column 26: weapons[0].gravity: \"1.\" is not a number"},
        {"{\"weapons\": [{},\n {\"speed\": 01}]}", "tables.json: line 2, column 12: weapons[1].speed: \"01\" is not a number"},
        {R"({"weapons": {"05": {"gravity": 1}}})", "weapons[\"05\"]: is not an entry number (1 to 40)"},
        {R"({"weapons": {" 5": {"gravity": 1}}})", "weapons[\" 5\"]: is not an entry number (1 to 40)"},
        {R"({"weapons": {"+5": {"gravity": 1}}})", "weapons[\"+5\"]: is not an entry number (1 to 40)"},
        {R"({"weapons": {"0": {"gravity": 1}}})", "weapons[\"0\"]: is not an entry number (1 to 40)"},
        {R"({"objects": {"25": {"speed": 1}}})", "objects[\"25\"]: is not an entry of the table, which holds entries 1 to 24"},
        {R"({"objects": [{"HITDAMAGE": 1}]})", "objects[0].HITDAMAGE: is not an object field"},
        {R"({"format": 3, "weapons": []})", "tables.json: format: 3 is not a format this program reads"},
        {R"({"format": "2"})", "tables.json: format: \"2\" is not a format this program reads"},
        {R"({"weapons": {"41": {"AMMO": 1}}})", "weapons[\"41\"]: is not an entry of the table"},
        {R"({"objects": [{"speed": 1.5}]})", "objects[0].speed: 1.5 is not a whole number"},
        {R"({"constants": {"aiming_bottom_right": 300}})", "constants.aiming_bottom_right: 300 does not fit the field (-128 to 127)"},
        {R"({"constants": {"MVK_edit10": -129}})", "constants.MVK_edit10: -129 does not fit the field (-128 to 127)"},
        {R"({"constants": {"weapon_bonus_min_time": 0}})", "constants.weapon_bonus_min_time: 0 is below 1"},
        {R"({"constants": {"nonsense": 1}})", "constants.nonsense: is not a constant"},
        {R"({"constants": {"rope_max_length": 1}})", "constants.rope_max_length: is shown only"},
        {R"({"constants": {"bl": 5, "blood_limit_in_menu": 5}})", "constants.blood_limit_in_menu: is the same constant as constants.bl"},
        {R"({"weapons": [{"AMMO": 3}], "sounds": []})", "sounds: is not a table"},
        {"{\n  \"weapons\": [\n    {\"AMMO\": 3,}\n  ]\n}", "tables.json: line 3:"},
    };
    // The bytes are taken once for all rows. No row may change the executable, so it needs no
    // rewriting between them, and a row that did write would fail here.
    const QByteArray before = exeBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        folder.write(QStringLiteral("tables.json"), c.document);
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")});
        EXPECT_EQ(apply.code, 1);
        EXPECT_TRUE(apply.err.contains(c.message)) << apply.err.constData();
        EXPECT_TRUE(exeBytes() == before);
        // A document is refused as a whole before the writing starts, so even the rows about
        // constants must leave no backup.
        EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("zeziv.vokbackup"))));
    }
}

// Runs the commands one after the other in a folder without a display and expects each to succeed
// in silence. It then looks at two results more closely: the question stored in the pack and the
// blood value in zeziv.dat.
TEST_F(CommandLine, EveryCommandRunsWithoutADisplay)
{
    folder.write(QStringLiteral("sprites.chr"), randomSpriteFile());
    folder.write(QStringLiteral("level.lev"), randomBytes(kPixelBlockSize, 5));
    folder.write(QStringLiteral("zeziv.dat"), datFile());
    // The order matters, since later commands read what earlier ones made: sprites.png, level.bmp,
    // power.lev, font.bmp, strip.png, w.lwp and all.wpk each have to exist before they are used.
    // The plugin import and the pack install carry --yes, because nobody is there to answer their
    // question.
    const QStringList commands[] = {
        {QStringLiteral("convert"), QStringLiteral("sprites.chr"), QStringLiteral("sprites.png")},
        {QStringLiteral("convert"), QStringLiteral("sprites.png"), QStringLiteral("sprites.chr")},
        {QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("level.bmp")},
        {QStringLiteral("convert"), QStringLiteral("level.bmp"), QStringLiteral("power.lev"), QStringLiteral("--powerlevel")},
        {QStringLiteral("font"), QStringLiteral("zeziv.exe"), QStringLiteral("font.bmp")},
        {QStringLiteral("font"), QStringLiteral("font.bmp"), QStringLiteral("font.lft")},
        {QStringLiteral("palette"), QStringLiteral("power.lev"), QStringLiteral("strip.png")},
        {QStringLiteral("palette"), QStringLiteral("strip.png"), QStringLiteral("zeziv.exe")},
        {QStringLiteral("plugin"), QStringLiteral("export"), QStringLiteral("zeziv.exe"), QStringLiteral("3"), QStringLiteral("w.lwp")},
        {QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("zeziv.exe"), QStringLiteral("4"), QStringLiteral("w.lwp"), QStringLiteral("--yes")},
        {QStringLiteral("pack"), QStringLiteral("save"), QStringLiteral("zeziv.exe"), QStringLiteral("all.wpk"), QStringLiteral("--question"), QStringLiteral("all?")},
        {QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("all.wpk"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")},
        {QStringLiteral("blood"), QStringLiteral("zeziv.dat"), QStringLiteral("32750")},
    };
    for (const QStringList& command : commands) {
        const Outcome r = run(command);
        EXPECT_EQ(r.code, 0) << command.join(QLatin1Char(' ')).toStdString() << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << r.err.constData();
    }
    // The pack keeps its question at byte 2920, ended by a zero byte. The length 5 is given
    // because a QByteArray made from the bare literal would stop before that zero.
    EXPECT_EQ(folder.read(QStringLiteral("all.wpk")).mid(2920, 5), QByteArray("all?\0", 5));
    const Outcome blood = run({QStringLiteral("blood"), QStringLiteral("zeziv.dat")});
    // With a value, blood writes and stays silent; without one it prints the number that is
    // stored. So this reads back what the last command of the list wrote.
    EXPECT_EQ(blood.out, "32750\n");
    const std::set<qint64> datChanges = changedOffsets(datFile(), folder.read(QStringLiteral("zeziv.dat")));
    // Exactly the two bytes of the value may differ. 32750 is 0x7FEE, so both are seen to change
    // as long as datFile() holds other bytes in these two places.
    EXPECT_EQ(datChanges, range(kDatBloodOffset, 2));
}

// A failure names the file and the reason, exits 1 and leaves no output behind.
TEST_F(CommandLine, FailuresWriteNothing)
{
    // The inputs are broken in different ways: a sprite file far too short, text where a picture
    // is expected, plugins with a word in place of a number and a palette whose third line cannot
    // be read. level.lev is sound, but it is not a powerlevel and so has no palette to give.
    folder.write(QStringLiteral("short.chr"), QByteArray(100, 'x'));
    folder.write(QStringLiteral("level.lev"), randomBytes(kPixelBlockSize, 5));
    folder.write(QStringLiteral("not.png"), "no picture");
    folder.write(QStringLiteral("w.lwp"), "RIVEZAZO:WEAPONPLUGIN\r\nSHOTTYPE:x\r\n");
    folder.write(QStringLiteral("ammo.lwp"), "RIVEZAZO:WEAPONPLUGIN\r\nAMMO:lots\r\nSHADOW:1\r\n");
    folder.write(QStringLiteral("bad.gpl"), "GIMP Palette\n1 2 3\n4 five 6\n");
    // `output` is the file that a success would have made. It is null where the command writes
    // into zeziv.exe, which is compared after the loop instead.
    struct Case {
        QStringList arguments;
        const char* output;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("convert"), QStringLiteral("short.chr"), QStringLiteral("out.png")}, "out.png", "short.chr: file is too small !"},
        {{QStringLiteral("convert"), QStringLiteral("not.png"), QStringLiteral("out.lev")}, "out.lev", "not.png"},
        {{QStringLiteral("convert"), QStringLiteral("missing.lev"), QStringLiteral("out.png")}, "out.png", "missing.lev"},
        {{QStringLiteral("palette"), QStringLiteral("level.lev"), QStringLiteral("out.gpl")}, "out.gpl", "level.lev is no powerlevel"},
        {{QStringLiteral("palette"), QStringLiteral("bad.gpl"), QStringLiteral("zeziv.exe")}, nullptr, "bad.gpl, line 3"},
        {{QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("zeziv.exe"), QStringLiteral("1"), QStringLiteral("w.lwp"), QStringLiteral("--yes")},
         nullptr, "w.lwp: line 2, SHOTTYPE: 'x' is not a valid integer value"},
        {{QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("zeziv.exe"), QStringLiteral("2"), QStringLiteral("ammo.lwp"), QStringLiteral("--yes")},
         nullptr, "ammo.lwp: AMMO: 'lots' is not a valid integer value"},
        {{QStringLiteral("plugin"), QStringLiteral("export"), QStringLiteral("short.chr"), QStringLiteral("1"), QStringLiteral("out.lwp")}, "out.lwp", "short.chr"},
    };
    const QByteArray before = exeBytes();
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.startsWith("zeziv-vok: ") && r.err.contains(c.message)) << r.err.constData();
        // The output must not exist at all. An empty or half-written file left behind could be
        // taken for a result.
        if (c.output) {
            EXPECT_FALSE(QFile::exists(folder.path(QString::fromLatin1(c.output)))) << c.output;
        }
    }
    // The whole text is compared here, where the loop looked for a part of it. That catches a
    // message which puts the file's name in front of a reason that already begins with it.
    EXPECT_EQ(run({QStringLiteral("convert"), QStringLiteral("short.chr"), QStringLiteral("out.png")}).err,
              QByteArray("zeziv-vok: short.chr: file is too small !\n")) << "the file named once";
    EXPECT_TRUE(exeBytes() == before);
    // Seven files are the six written above and zeziv.exe. Hidden ones are counted too, so a
    // scratch file with a leading dot that a failed command left behind is noticed.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 7);
}

// Covers what the program says about itself and how it answers a command line it cannot accept.
// The exit code separates the two kinds of failure: 2 for a wrongly given command, along with the
// usage, and 1 for a command that was understood but could not be carried out.
TEST_F(CommandLine, HelpVersionAndUsage)
{
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    // Each command has to appear twice in the help: in the list, where its line starts with two
    // spaces, and after the program's name in a usage or an example.
    for (const char* command : {"convert", "font", "palette", "dump", "apply", "plugin export", "plugin import",
                                "pack save", "pack install", "blood"})
        EXPECT_TRUE(help.out.contains(QByteArray("\n  ") + command + ' ') && help.out.contains(QByteArray("zeziv-vok ") + command))
            << command;
    EXPECT_EQ(run({QStringLiteral("-h")}).out, help.out);
    const Outcome version = run({QStringLiteral("--version")});
    // The macro is a string literal, which the compiler joins with the pieces around it. The line
    // end right after it makes sure that nothing follows the number on the first line.
    EXPECT_TRUE(version.out.startsWith("zeziv-vok " ZEZIV_VOK_VERSION "\n") && version.out.contains("MIT licence")) << version.out.constData();
    EXPECT_EQ(run({QStringLiteral("-V")}).out, version.out);

    struct Case {
        QStringList arguments;
        int code;
        const char* message;
    };
    // Some rows show which check comes first. missing.lev does not exist, yet with out.txt the
    // complaint is about the output's kind and the code is 2; only with out.png is the input
    // opened and found missing, which gives 1. "-5" after blood is read as a value out of range
    // and not as an option.
    const Case cases[] = {
        {{QStringLiteral("frobnicate")}, 2, "unknown command 'frobnicate'"},
        {{QStringLiteral("--frobnicate")}, 2, "frobnicate"},
        {{QStringLiteral("convert"), QStringLiteral("a.chr")}, 2, "convert takes IN OUT"},
        {{QStringLiteral("dump"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")}, 2, "dump does not take --yes"},
        {{QStringLiteral("plugin"), QStringLiteral("export"), QStringLiteral("zeziv.exe"), QStringLiteral("41"), QStringLiteral("o.lwp")}, 2, "WEAPON is a number from 1 to 40"},
        {{QStringLiteral("notes.txt")}, 2, "notes.txt: only sprite files (.chr), levels (.lev), font files (.lft), zeziv.exe, weapon plugins (.lwp) and weapon packs (.wpk) open in an editor"},
        {{QStringLiteral("-x")}, 2, "unknown option '-x'"},
        {{QStringLiteral("help"), QStringLiteral("frobnicate")}, 2, "unknown command 'frobnicate'"},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("dump"), QStringLiteral("zeziv.exe")}, 2,
         "-platform is one of Qt's options for the toolkit's windows; a command opens no window"},
        {{QStringLiteral("dump"), QStringLiteral("zeziv.exe"), QStringLiteral("--style=fusion")}, 2, "-style is one of Qt's options"},
        {{QStringLiteral("convert"), QStringLiteral("zeziv.exe"), QStringLiteral("out.png")}, 2, "zeziv-vok: zeziv.exe: convert turns"},
        {{QStringLiteral("convert"), QStringLiteral("missing.lev"), QStringLiteral("out.txt")}, 2, "zeziv-vok: out.txt: convert turns"},
        {{QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("out.png")}, 2, "convert: - as IN needs --from EXT"},
        {{QStringLiteral("dump"), QStringLiteral("zeziv.exe"), QStringLiteral("--to"), QStringLiteral("png")}, 2, "dump does not take --to"},
        {{QStringLiteral("blood"), QStringLiteral("zeziv.dat"), QStringLiteral("-5")}, 2, "VALUE is 0 or more, not -5"},
        {{QStringLiteral("convert"), QStringLiteral("missing.lev"), QStringLiteral("out.png")}, 1, "zeziv-vok: missing.lev: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        // The usage goes with code 2 and with nothing else: a missing file is no reason to explain
        // the command line again.
        EXPECT_EQ(r.err.contains("Usage: zeziv-vok"), c.code == 2) << r.err.constData();
        // Refusals go to standard error alone. A script that reads standard output must not find
        // an error text there.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// "help COMMAND", "COMMAND --help" and "COMMAND -h" print that command alone: its synopsis, the
// options it takes and no others, and its example; "help plugin" both plugin commands.
TEST_F(CommandLine, HelpOfOneCommand)
{
    const Outcome help = run({QStringLiteral("help"), QStringLiteral("convert")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: zeziv-vok convert IN OUT")) << help.out.constData();
    // These are convert's own options together with one that commands share, and the beginning of
    // its example.
    for (const char* part : {"--onto FILE", "--powerlevel", "--crop", "-o, --output DIR", "--from EXT", "-v, --verbose", "Example:\n  zeziv-vok convert "})
        EXPECT_TRUE(help.out.contains(part)) << part;
    // Options and names of other commands must be absent, which shows that the text is put
    // together for this command and not cut from the general help.
    for (const char* other : {"--yes", "--bps", "pack save", "dump"})
        EXPECT_FALSE(help.out.contains(other)) << other;
    EXPECT_EQ(run({QStringLiteral("convert"), QStringLiteral("--help")}).out, help.out);
    // A request for help goes before the check of the arguments: without -h this line would be
    // refused, as convert needs both IN and OUT.
    EXPECT_EQ(run({QStringLiteral("convert"), QStringLiteral("a.chr"), QStringLiteral("-h")}).out, help.out);

    const Outcome plugin = run({QStringLiteral("help"), QStringLiteral("plugin")});
    EXPECT_TRUE(plugin.out.contains("Usage: zeziv-vok plugin export EXE WEAPON OUT.lwp")
                && plugin.out.contains("Usage: zeziv-vok plugin import EXE WEAPON IN.lwp")) << plugin.out.constData();
    // "help plugin" covers both plugin commands, while naming one of them in full gives its usage
    // alone, so "Usage:" appears once.
    EXPECT_EQ(run({QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("--help")}).out.count("Usage:"), 1);
    EXPECT_EQ(run({QStringLiteral("help")}).out, run({QStringLiteral("--help")}).out);

    const Outcome formats = run({QStringLiteral("formats")});
    EXPECT_EQ(formats.code, 0);
    // The listing is checked against the program's own table of formats, so a format added there
    // has to show up with its name and all its extensions.
    for (const ExchangeFormat* format : exchangeFormats())
        EXPECT_TRUE(formats.out.contains(format->name.toUtf8()) && formats.out.contains(format->extensions.join(QStringLiteral(", ")).toUtf8()))
            << format->name.toStdString();
}

// "-" is standard input or output wherever a file is read or written whole, and a message about it
// says so instead of naming a scratch file.
TEST_F(CommandLine, StandardInputAndOutputStandForFiles)
{
    // The first part makes a picture through ordinary files and uses its bytes as the measure for
    // the runs with "-" on either side. The later parts do the same for documents and look at the
    // cases that fail.
    const QByteArray level = randomBytes(kPixelBlockSize, 5);
    folder.write(QStringLiteral("level.lev"), level);
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("ref.png")}).code, 0);
    const QByteArray png = folder.read(QStringLiteral("ref.png"));

    // A "-" has no extension to tell the format by, so --to names it. For an input --from does the
    // same.
    const Outcome toStdout = run({QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("-"), QStringLiteral("--to"), QStringLiteral("png")});
    EXPECT_EQ(toStdout.code, 0) << toStdout.err.constData();
    // The bytes are those of the file from the ordinary run, so nothing else may be printed
    // between them.
    EXPECT_TRUE(toStdout.out == png);
    const Outcome fromStdin = runWithInput({QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("in.png"), QStringLiteral("--from"), QStringLiteral("lev")}, level);
    EXPECT_EQ(fromStdin.code, 0) << fromStdin.err.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("in.png")) == png);
    // Both ends are streams here. The format is also given as ".PNG", with its dot and in
    // capitals, which has to mean the same as "png".
    const Outcome back = runWithInput({QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("--from=.PNG"), QStringLiteral("--to=lev")}, png);
    EXPECT_TRUE(back.out == level) << back.err.constData();

    const QByteArray dump = run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")}).out;
    // The executable can come through standard input as well, and the document must not differ by
    // where the bytes came from.
    EXPECT_TRUE(runWithInput({QStringLiteral("dump"), QStringLiteral("-")}, exeBytes()).out == dump);
    QJsonObject tables = parse(dump);
    // The constants are taken out as a copy, changed and put back, since a change to the copy does
    // not reach the document by itself.
    QJsonObject constants = tables[QLatin1String("constants")].toObject();
    constants[QLatin1String("rope_colour_1")] = 77;
    tables[QLatin1String("constants")] = constants;
    const Outcome apply = runWithInput({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("-")}, QJsonDocument(tables).toJson());
    EXPECT_EQ(apply.code, 0) << apply.err.constData();
    // The value is read back with a second dump, as the apply itself prints nothing that could be
    // checked.
    EXPECT_EQ(parse(run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")}).out)[QLatin1String("constants")].toObject()[QLatin1String("rope_colour_1")].toInt(), 77);

    const Outcome broken = runWithInput({QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("x.png"), QStringLiteral("--from"), QStringLiteral("chr")}, "short");
    EXPECT_EQ(broken.code, 1);
    // The input may pass through a scratch file that needs an extension. The message has to call
    // it "standard input", without ".chr" behind it.
    EXPECT_TRUE(broken.err.startsWith("zeziv-vok: standard input") && !broken.err.contains("standard input.chr")) << broken.err.constData();
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("x.png"))));
    // apply changes its executable in place, which a stream does not allow. This is a matter of
    // the command line and gives 2, and a.json, which does not exist, is not complained about.
    const Outcome inPlace = run({QStringLiteral("apply"), QStringLiteral("-"), QStringLiteral("a.json")});
    EXPECT_EQ(inPlace.code, 2);
    EXPECT_TRUE(inPlace.err.contains("EXE is changed in place")) << inPlace.err.constData();
}

// convert --to EXT FILE...: every file in one run, into a folder made for them; one that fails is
// listed at the end and does not stop the others; the way back gives the same bytes.
TEST_F(CommandLine, BatchConversionGoesOnPastAFailure)
{
    // Twelve levels with seeds 20 to 31 are all different, so a picture written under a
    // neighbour's name would not come back as its own level.
    QStringList levels;
    for (int i = 0; i < 12; ++i) {
        levels << QStringLiteral("level%1.lev").arg(i);
        folder.write(levels.last(), randomBytes(kPixelBlockSize, quint32(20 + i)));
    }
    // The missing file goes between the fifth and the sixth level: the seven after it show that
    // the run went on. The output folder has two parts, neither of which exists yet.
    const Outcome out = run(QStringList{QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("png"), QStringLiteral("-o"),
                                        QStringLiteral("pictures/new")} + levels.mid(0, 5) + QStringList{QStringLiteral("missing.lev")} + levels.mid(5));
    EXPECT_EQ(out.code, 1);
    // The whole text is compared: one line for the file that failed and the count at the end, 1 of
    // 12 + 1 = 13. The twelve that succeeded are not mentioned, and the exit code is still 1.
    EXPECT_EQ(out.err, QByteArray("zeziv-vok: missing.lev: No such file or directory\nzeziv-vok: 1 of 13 files not converted\n"));
    QStringList pictures;
    for (const QString& level : levels)
        pictures << QStringLiteral("pictures/new/") + QFileInfo(level).completeBaseName() + QStringLiteral(".png");
    // Without -o each level is written beside its picture, which is where the loop below looks for
    // it. "--to=lev" is the other way of writing an option with its value.
    const Outcome back = run(QStringList{QStringLiteral("convert"), QStringLiteral("--to=lev"), QStringLiteral("-v")} + pictures);
    EXPECT_EQ(back.code, 0) << back.err.constData();
    // With -v every file that is written gets its own line, so twelve lines mean that none was
    // left out.
    EXPECT_EQ(back.err.count("bytes written\n"), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(folder.read(QStringLiteral("pictures/new/level%1.lev").arg(i)) == randomBytes(kPixelBlockSize, quint32(20 + i))) << i;

    // A format that convert does not know is a mistake in the command line, found before any file
    // is converted, so the code is 2.
    const Outcome unknown = run({QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("txt"), levels[0]});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains("--to takes chr, lev or a picture format")) << unknown.err.constData();
}

// A picture a paint program saved again with its repeated colours merged and its table reordered
// changes no byte of the sprite file, level or font it goes back onto.
TEST_F(CommandLine, PicturesWithMergedAndReorderedColourTablesChangeNoByte)
{
    // Each row is a way out to picture.png and a way back from merged.png. Sprites and levels name
    // the file they came from with --onto; for the font the executable written into plays that
    // part.
    struct Case {
        QStringList out; // the file's picture
        QStringList back; // the merged picture back onto the file, as `back`
        QString file, written; // the file and what the way back writes
    };
    folder.write(QStringLiteral("sprites.chr"), randomSpriteFile());
    folder.write(QStringLiteral("level.lev"), randomBytes(kPixelBlockSize, 5));
    // The copy holds the same font as zeziv.exe, so the merged picture goes back onto its own
    // content while zeziv.exe stays as the measure.
    folder.write(QStringLiteral("copy.exe"), exeBytes());
    const Case cases[] = {
        {{QStringLiteral("convert"), QStringLiteral("sprites.chr"), QStringLiteral("picture.png")},
         {QStringLiteral("convert"), QStringLiteral("merged.png"), QStringLiteral("back.chr"), QStringLiteral("--onto"), QStringLiteral("sprites.chr")},
         QStringLiteral("sprites.chr"), QStringLiteral("back.chr")},
        {{QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("picture.png")},
         {QStringLiteral("convert"), QStringLiteral("merged.png"), QStringLiteral("back.lev"), QStringLiteral("--onto"), QStringLiteral("level.lev")},
         QStringLiteral("level.lev"), QStringLiteral("back.lev")},
        {{QStringLiteral("font"), QStringLiteral("zeziv.exe"), QStringLiteral("picture.png")},
         {QStringLiteral("font"), QStringLiteral("merged.png"), QStringLiteral("copy.exe")},
         QStringLiteral("zeziv.exe"), QStringLiteral("copy.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_EQ(run(c.out).code, 0);
        // Merging gives pixels that had different indices of one colour the same index. Their old
        // bytes can then no longer be read from the picture, only from the file it goes back onto.
        const Picture merged = withMergedAndShuffledColours(readPicture(folder.path(QStringLiteral("picture.png"))));
        // Fewer than 256 colours proves that repeats were there and were merged. Otherwise the row
        // would pass without trying what it is meant for.
        ASSERT_LT(merged.colorCount(), 256);
        writePicture(folder.path(QStringLiteral("merged.png")), merged);
        const Outcome back = run(c.back);
        ASSERT_EQ(back.code, 0) << back.err.constData();
        EXPECT_TRUE(changedOffsets(folder.read(c.file), folder.read(c.written)).empty());
    }
}

// What paint programs do to our pictures, made here: renumbered repeats, a trimmed table, true
// colour, a merged and reordered table. Drawn back over the file, an unchanged picture changes no
// byte and one with a pixel repainted in a colour it already shows changes that byte alone.
TEST_F(CommandLine, PaintProgramsTableChangesChangeOnlyTheRepaintedByte)
{
    // The powerlevel uses indices 0..167 of a palette of 12 colours, each at many indices.
    const QByteArray powerlevel = randomPowerlevel();
    // The pixels are limited to 0 to 167 by the last argument, and the palette is taken over from
    // the random powerlevel, where it follows the pixel block.
    folder.write(QStringLiteral("power.lev"), randomBytes(kPixelBlockSize, 9, 168) + powerlevel.mid(kPixelBlockSize));
    folder.write(QStringLiteral("sprites.chr"), randomSpriteFile());
    folder.write(QStringLiteral("level.lev"), randomBytes(kPixelBlockSize, 5));
    QByteArray font(kFontFileSize, '\0');
    font.replace(kFontHeaderSize, kFontBlockSize, randomBytes(kFontBlockSize, 4));
    folder.write(QStringLiteral("random.lft"), font);
    // The random font is installed first, and `exe` is read after it. Taken before, it would hold
    // another font than the picture made from zeziv.exe.
    ASSERT_EQ(run({QStringLiteral("font"), QStringLiteral("random.lft"), QStringLiteral("zeziv.exe")}).code, 0);
    const QByteArray exe = exeBytes();

    // `original` is kept as bytes in the row, so the comparison does not depend on what later runs
    // write into the folder.
    struct Route {
        QStringList out;  // the file's picture, as picture.png
        QStringList back; // painted.png back over it
        QString file;     // what the way back writes, to be compared with `original`
        QByteArray original;
    };
    const Route routes[] = {
        {{QStringLiteral("convert"), QStringLiteral("sprites.chr"), QStringLiteral("picture.png")},
         {QStringLiteral("convert"), QStringLiteral("painted.png"), QStringLiteral("back.chr"), QStringLiteral("--onto"), QStringLiteral("sprites.chr")},
         QStringLiteral("back.chr"), folder.read(QStringLiteral("sprites.chr"))},
        {{QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("picture.png")},
         {QStringLiteral("convert"), QStringLiteral("painted.png"), QStringLiteral("back.lev"), QStringLiteral("--onto"), QStringLiteral("level.lev")},
         QStringLiteral("back.lev"), folder.read(QStringLiteral("level.lev"))},
        {{QStringLiteral("convert"), QStringLiteral("power.lev"), QStringLiteral("picture.png")},
         {QStringLiteral("convert"), QStringLiteral("painted.png"), QStringLiteral("back.lev"), QStringLiteral("--powerlevel"),
          QStringLiteral("--onto"), QStringLiteral("power.lev")},
         QStringLiteral("back.lev"), folder.read(QStringLiteral("power.lev"))},
        {{QStringLiteral("font"), QStringLiteral("zeziv.exe"), QStringLiteral("picture.png")},
         {QStringLiteral("font"), QStringLiteral("painted.png"), QStringLiteral("copy.exe")},
         QStringLiteral("copy.exe"), exe},
    };
    for (const Route& route : routes) {
        ASSERT_EQ(run(route.out).code, 0) << route.out.join(QLatin1Char(' ')).toStdString();
        const Picture picture = readPicture(folder.path(QStringLiteral("picture.png")));
        // The repainted pixel takes the colour of a pixel beside it that shows another one.
        Picture edited = picture;
        // The search goes to the right from the pixel beside (1, 1) and compares colours, not
        // indices: two indices may show the same colour, and repainting with one of those would
        // not be a visible change.
        const QPoint at(1, 1);
        QPoint from(2, 1);
        while (edited.pixel(from) == edited.pixel(at))
            from.rx()++;
        // In an indexed picture setPixel takes an index, so the pixel gets the other pixel's index
        // together with its colour.
        edited.setPixel(at, uint(edited.pixelIndex(from)));
        for (const test::PaintProgramChange& change : test::paintProgramChanges()) {
            // The number does two jobs: it chooses the untouched or the repainted picture, and it
            // is the number of bytes that may differ afterwards, 0 or 1.
            for (const int repainted : {0, 1}) {
                SCOPED_TRACE(route.back.join(QLatin1Char(' ')).toStdString() + ", " + change.what + (repainted ? ", a pixel repainted" : ""));
                // The font's route writes into copy.exe, so it has to hold the original again
                // before each round. A repainted byte from the round before would otherwise be
                // counted too.
                folder.write(QStringLiteral("copy.exe"), exe);
                writePicture(folder.path(QStringLiteral("painted.png")), change.made(repainted ? edited : picture));
                const Outcome back = run(route.back);
                ASSERT_EQ(back.code, 0) << back.err.constData();
                // The repainted pixel must change its byte, because the old index shows another
                // colour. Every other pixel shows the colour of the byte already in the file,
                // which therefore has to stay, whatever its index in the painted picture.
                EXPECT_EQ(changedOffsets(route.original, folder.read(route.file)).size(), size_t(repainted));
            }
        }
    }
}

// --onto FILE.lev keeps the level's indices where a true-colour picture shows their colours; a
// picture larger than a level is refused with its size, and --crop takes its top-left part.
TEST_F(CommandLine, LevelsFromPicturesOntoALevelAndCropped)
{
    const QByteArray level = randomBytes(kPixelBlockSize, 5);
    folder.write(QStringLiteral("level.lev"), level);
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("level.png")}).code, 0);
    const Picture picture = readPicture(folder.path(QStringLiteral("level.png")));
    // A true-colour copy has colours only. Every index of the level is lost in it, so the way back
    // has to find them again.
    writePicture(folder.path(QStringLiteral("true.png")), picture.convertToFormat(Picture::Format_RGB32));
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("true.png"), QStringLiteral("black.lev")}).code, 0);
    // This shows that the test has something to find: colours alone do not lead back to the same
    // level, as the palette holds some of them more than once. If it did not, the --onto run below
    // would prove nothing.
    EXPECT_FALSE(folder.read(QStringLiteral("black.lev")) == level) << "the display palette repeats no colour";
    const Outcome onto = run({QStringLiteral("convert"), QStringLiteral("true.png"), QStringLiteral("onto.lev"), QStringLiteral("--onto"), QStringLiteral("level.lev")});
    EXPECT_EQ(onto.code, 0) << onto.err.constData();
    // With the level beneath it each pixel shows the colour of the byte already there, so that
    // byte is kept and the whole level comes back.
    EXPECT_TRUE(folder.read(QStringLiteral("onto.lev")) == level);

    // The picture is larger than a level on both sides, 600 x 400 against 504 x 350, and filled
    // with index 7 outside the part that counts.
    Picture large = makeIndexedImage(600, 400);
    large.fill(7);
    // The level's rows follow each other without a gap, so row y begins at y * 504, while the
    // picture's rows are longer. The first 504 pixels of each of its first 350 rows take the
    // level.
    for (int y = 0; y < kLevelHeight; ++y)
        memcpy(large.scanLine(y), level.constData() + qsizetype(y) * kLevelWidth, kLevelWidth);
    writePicture(folder.path(QStringLiteral("large.png")), large);
    const Outcome refused = run({QStringLiteral("convert"), QStringLiteral("large.png"), QStringLiteral("large.lev")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("large.png: the picture is 600 x 400, larger than the 504 x 350")) << refused.err.constData();
    // The refused conversion must not leave an output, and the cropped runs below write to this
    // same name.
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("large.lev"))));
    // Only the part is decoded: of a PNG its rows, of a bitmap stored bottom first its last rows.
    writePicture(folder.path(QStringLiteral("large.bmp")), large);
    for (const QString& picture : {QStringLiteral("large.png"), QStringLiteral("large.bmp")}) {
        const Outcome cropped = run({QStringLiteral("convert"), picture, QStringLiteral("large.lev"), QStringLiteral("--crop")});
        EXPECT_EQ(cropped.code, 0) << cropped.err.constData();
        EXPECT_TRUE(folder.read(QStringLiteral("large.lev")) == level) << picture.toStdString();
    }
}

// A name after "--" is a file whatever it starts with; --verbose says what was written and how
// much, --quiet keeps it quiet.
TEST_F(CommandLine, OddNamesAndVerboseReports)
{
    // The name starts with a dash, so without "--" it would be read as options. The -v in front of
    // the "--" still counts as one.
    folder.write(QStringLiteral("-odd.lev"), randomBytes(kPixelBlockSize, 5));
    const Outcome odd = run({QStringLiteral("convert"), QStringLiteral("-v"), QStringLiteral("--"), QStringLiteral("-odd.lev"), QStringLiteral("odd.png")});
    EXPECT_EQ(odd.code, 0) << odd.err.constData();
    // The size in the message is checked against the file on the disk, since how large the PNG
    // becomes is up to its compression.
    EXPECT_EQ(odd.err, QStringLiteral("zeziv-vok: odd.png: %1 bytes written\n").arg(QFileInfo(folder.path(QStringLiteral("odd.png"))).size()).toUtf8());

    folder.write(QStringLiteral("zeziv.dat"), datFile());
    const Outcome blood = run({QStringLiteral("blood"), QStringLiteral("--verbose"), QStringLiteral("zeziv.dat"), QStringLiteral("7")});
    // A command that changes a file in place reports the changed bytes against its size. Both
    // bytes of the value differ from those before, hence 2.
    EXPECT_EQ(blood.err, QStringLiteral("zeziv-vok: zeziv.dat: 2 of %1 bytes changed\n").arg(kDatFileSize).toUtf8());
    // Short options may be joined, as in "-qv", and quiet wins over verbose. The value is still
    // written, which the run after this one relies on.
    const Outcome quiet = run({QStringLiteral("blood"), QStringLiteral("-qv"), QStringLiteral("zeziv.dat"), QStringLiteral("8")});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.constData();
    // The file holds 8 already, so no byte changes and even -v has nothing to report.
    const Outcome unchanged = run({QStringLiteral("blood"), QStringLiteral("-v"), QStringLiteral("zeziv.dat"), QStringLiteral("8")});
    EXPECT_TRUE(unchanged.err.isEmpty()) << unchanged.err.constData();

    // What goes to standard output is counted as a file is: documents printed and files "-" stands for.
    folder.write(QStringLiteral("plain.lev"), randomBytes(kPixelBlockSize, 6));
    // Random bytes of the same size as the executable differ from it in nearly all values, which
    // makes the diff below a long one.
    folder.write(QStringLiteral("changed.exe"), randomBytes(exeBytes().size(), 9));
    const QStringList toStandardOutput[] = {
        {QStringLiteral("dump"), QStringLiteral("zeziv.exe"), QStringLiteral("-v")},
        {QStringLiteral("diff"), QStringLiteral("--verbose"), QStringLiteral("zeziv.exe"), QStringLiteral("changed.exe")},
        {QStringLiteral("schema"), QStringLiteral("-v")},
        {QStringLiteral("convert"), QStringLiteral("plain.lev"), QStringLiteral("-"), QStringLiteral("--to"), QStringLiteral("bmp"), QStringLiteral("-v")},
    };
    for (const QStringList& arguments : toStandardOutput) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome r = run(arguments);
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_GT(r.out.size(), 1000);
        // The count is that of the bytes which really arrived. The report itself goes to standard
        // error and so does not become part of the document or picture.
        EXPECT_EQ(r.err, QStringLiteral("zeziv-vok: standard output: %1 bytes written\n").arg(r.out.size()).toUtf8());
    }
}

// What main starts: the toolkit for nothing but Qt's options and files its editors open (as the
// desktop entry passes them), a command for anything else.
TEST(EditorFile, StartRequestTellsTheToolkitFromACommand)
{
    // The decision is tested by calling the function that makes it, without starting the program.
    // The files are mostly ten zero bytes and could not be opened as what they claim to be, so the
    // kind has to be told from the name, in capitals or not.
    TempFolder folder;
    const QString chr = folder.write(QStringLiteral("a.CHR"), randomSpriteFile());
    const QString lev = folder.write(QStringLiteral("b.lev"), QByteArray(10, '\0'));
    const QString txt = folder.write(QStringLiteral("c.txt"), QByteArray(10, '\0'));
    const QString exe = folder.write(QStringLiteral("zeziv.exe"), QByteArray(10, '\0'));
    const QString lwp = folder.write(QStringLiteral("shot.LWP"), QByteArray(10, '\0'));
    const QString wpk = folder.write(QStringLiteral("mod.wpk"), QByteArray(10, '\0'));
    QDir().mkpath(folder.path(QStringLiteral("heavy")));
    QDir().mkpath(folder.path(QStringLiteral("plain")));
    // The path of the folder is wanted, not that of the file in it. A folder with a mod.json
    // counts as something the editors open; the empty folder "plain" serves as the counterpart.
    const QString mod = QFileInfo(folder.write(QStringLiteral("heavy/mod.json"), "{}")).absolutePath();
    struct Case {
        QStringList arguments;
        bool command;
        QStringList files;
    };
    // A single argument that no editor opens turns the whole line into a command with no editor
    // files: the text file, the level that is missing, the plain folder. Qt's options are passed
    // over, together with the value that follows one like -platform, but they do not make a
    // command out of nothing.
    const Case cases[] = {
        {{}, false, {}},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--style=fusion")}, false, {}},
        {{chr}, false, {chr}},
        {{QStringLiteral("-reverse"), chr, lev}, false, {chr, lev}},
        {{txt}, true, {}},
        {{chr, folder.path(QStringLiteral("missing.lev"))}, true, {}},
        {{QStringLiteral("convert"), chr, QStringLiteral("a.png")}, true, {}},
        {{QStringLiteral("--help")}, true, {}},
        {{exe}, false, {exe}},
        {{exe, lwp, wpk}, false, {exe, lwp, wpk}},
        {{mod, chr}, false, {mod, chr}},
        {{folder.path(QStringLiteral("plain"))}, true, {}},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("dump"), exe}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // The strings belong to this vector and argv only points into them, so it is filled
        // completely before the first pointer is taken and lives until the call below is done. The
        // program's name stands first, as main receives it.
        std::vector<QByteArray> bytes{"zeziv-vok"};
        for (const QString& a : c.arguments)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        const cli::StartRequest start = cli::readStartRequest(int(argv.size()), argv.data());
        EXPECT_EQ(start.command, c.command);
        EXPECT_EQ(start.editorFiles, c.files);
    }
}

// A palette file may list fewer colours than a palette has. Installing one that holds a single
// entry has to change that entry and keep the others, whether it goes into the executable, onto a
// picture strip or onto a palette file that is already there.
TEST_F(CommandLine, AShortPaletteFileChangesOnlyItsEntriesOfTheExePictureOrPaletteFile)
{
    const QByteArray one = "GIMP Palette\nName: one\n# the first entry only\n252 0 4\n";
    folder.write(QStringLiteral("one.gpl"), one);
    QByteArray before = exeBytes(); // 6-bit levels, as every palette write stores them
    for (qint64 i = kExePaletteOffset; i < kExePaletteOffset + kPaletteBlockSize; ++i)
        before[i] = char(before[i] & 0x3F);
    folder.write(QStringLiteral("zeziv.exe"), before);
    ASSERT_EQ(run({QStringLiteral("palette"), QStringLiteral("one.gpl"), QStringLiteral("zeziv.exe")}).code, 0);
    // An entry is three bytes, so a change at the fourth byte of the palette or later would belong
    // to an entry the file does not name.
    for (const qint64 at : changedOffsets(before, exeBytes()))
        EXPECT_LT(at, kExePaletteOffset + 3) << at;
    // A level of 0 to 255 is stored in six bits, a quarter of its size: 252 becomes 63, which is
    // 0x3F, and 4 becomes 1. The length is given because the literal holds a zero byte.
    EXPECT_EQ(exeBytes().mid(kExePaletteOffset, 3), QByteArray("\x3F\x00\x01", 3));

    // Each kind of output first gets the whole palette and is read into all.gpl as the measure.
    // Then the one entry goes over the file that is there, and the result is read the same way
    // into after.gpl. The order cannot be changed, since the third command alters the file that
    // the second one reads.
    for (const QString& out : {QStringLiteral("strip.bmp"), QStringLiteral("strip.png"), QStringLiteral("whole.pal")}) {
        SCOPED_TRACE(out.toStdString());
        ASSERT_EQ(run({QStringLiteral("palette"), QStringLiteral("zeziv.exe"), out}).code, 0);
        ASSERT_EQ(run({QStringLiteral("palette"), out, QStringLiteral("all.gpl")}).code, 0);
        const QByteArray all = folder.read(QStringLiteral("all.gpl"));
        ASSERT_EQ(run({QStringLiteral("palette"), QStringLiteral("one.gpl"), out}).code, 0);
        ASSERT_EQ(run({QStringLiteral("palette"), out, QStringLiteral("after.gpl")}).code, 0);
        // The palettes are compared as text, line by line, so a failure names the line. Equal line
        // counts come first, as the loop uses one index for both lists.
        QList<QByteArray> expected = all.split('\n'), after = folder.read(QStringLiteral("after.gpl")).split('\n');
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_TRUE(after[3].startsWith("252   0   4")) << after[3].constData();
        for (qsizetype line = 4; line < after.size(); ++line)
            EXPECT_EQ(after[line], expected[line]) << line;
    }
}

// Takes a palette file to both sides of the size limit. The two files hold the same colour and
// differ by one byte of padding, so the size alone decides which of them is read.
TEST_F(CommandLine, PaletteFilesOfOneMebibyteAreReadAndLargerOnesRefused)
{
    const QByteArray colours = "GIMP Palette\nName: padded\n252 0 4\n";
    // 1 << 20 is 1048576, the largest size that is still read; the second round is a single byte
    // above it.
    for (const qint64 size : {qint64(1) << 20, (qint64(1) << 20) + 1}) {
        SCOPED_TRACE(size);
        // The padding is a comment line, which adds no colour. The 2 taken off stands for the '#'
        // and the line end, so the file has exactly `size` bytes.
        QByteArray padded = colours + '#' + QByteArray(size - colours.size() - 2, ' ') + '\n';
        const QString path = folder.write(QStringLiteral("padded.gpl"), padded);
        const Outcome r = run({QStringLiteral("palette"), QStringLiteral("padded.gpl"), QStringLiteral("out.pal")});
        if (size == qint64(1) << 20) {
            EXPECT_EQ(r.code, 0) << r.err.constData();
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains("is too large to be read as a palette file: 1048577 bytes, at most 1048576 expected")) << r.err.constData();
        }
    }
}

// Both command lines ask for the toolkit and not for a command: none at all, and a level for its
// editor. Without a display that has to end in a plain message which names the variables to set
// and the way to the commands, and not in a crash.
TEST_F(CommandLine, TheToolkitWithoutADisplaySaysSoAndExitsOne)
{
    // 176400 bytes are the full 504 x 350 pixels of a level, so the file gives no other reason to
    // fail.
    folder.write(QStringLiteral("level.lev"), randomBytes(176400, 3));
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("level.lev")}}) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.code, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(r.err, "zeziv-vok: no display: set DISPLAY or WAYLAND_DISPLAY, or run a command (zeziv-vok --help)\n");
    }
}

// Whether Debian's jsonschema finds every document valid against the schema, or its first refusal.
static QString schemaRefusal(const TempFolder& folder, const QStringList& documents)
{
    QProcess python;
    // The script opens schema.json by its bare name, so the caller has to have written the schema
    // into this folder before the call.
    python.setWorkingDirectory(folder.path(QString()));
    // The script first checks that the schema itself is sound, then takes the documents in turn.
    // sys.exit with a text prints it on standard error and ends with code 1, so the first refusal
    // ends the run with the document's name, the place in it and at most 200 characters of the
    // reason.
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), QStringLiteral(
                     "import json, sys, jsonschema\n"
                     "schema = json.load(open(sys.argv[1]))\n"
                     "jsonschema.Draft202012Validator.check_schema(schema)\n"
                     "for name in sys.argv[2:]:\n"
                     "    error = jsonschema.exceptions.best_match(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(name))))\n"
                     "    if error: sys.exit(name + ': ' + '/'.join(map(str, error.absolute_path)) + ': ' + error.message[:200])\n"),
                             QStringLiteral("schema.json")} + documents);
    // Two minutes are the limit. A crash is told apart as well, since the exit code means nothing
    // after one.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("python3 did not finish");
    // An empty string means that every document is valid. Anything else is what Python wrote,
    // which may also be an error of its own, such as a module it cannot find.
    return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAllStandardError());
}

// The schema the program prints is the one installed, and every dump of random executables and
// a diff between two of them is valid against it; what apply refuses the schema refuses too.
TEST_F(CommandLine, DumpsAndDiffsAreValidAgainstTheSchema)
{
    const Outcome schema = run({QStringLiteral("schema")});
    ASSERT_EQ(schema.code, 0) << schema.err.constData();
    QFile installed(QStringLiteral(ZEZIV_VOK_DATA_DIR "/document.schema.json"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    // The schema file is kept beside the code while the program makes its own from its tables. A
    // change to the tables fails here until the file is made again from what the command prints.
    EXPECT_TRUE(installed.readAll() == schema.out) << "data/document.schema.json is not what zeziv-vok schema prints";
    folder.write(QStringLiteral("schema.json"), schema.out);

    QStringList documents;
    const qsizetype size = exeBytes().size();
    // Executables full of random bytes bring values into the tables that no ordinary one has, and
    // the schema must allow whatever a dump can print. They have the synthetic one's size, as a
    // file too short to hold the tables is refused.
    for (quint32 seed = 1; seed <= 4; ++seed) {
        const QString name = QStringLiteral("random%1.exe").arg(seed);
        folder.write(name, randomBytes(size, 100 + seed));
        const Outcome dump = run({QStringLiteral("dump"), name});
        ASSERT_EQ(dump.code, 0) << dump.err.constData();
        documents << folder.write(name + QStringLiteral(".json"), dump.out);
    }
    const Outcome diff = run({QStringLiteral("diff"), QStringLiteral("random1.exe"), QStringLiteral("random2.exe")});
    ASSERT_EQ(diff.code, 0) << diff.err.constData();
    // A diff is checked together with the dumps, since it uses the same schema with changes in
    // place of plain values.
    documents << folder.write(QStringLiteral("diff.json"), diff.out);
    EXPECT_EQ(schemaRefusal(folder, documents), QString());

    // Documents of older releases, without "format", named the weapon fields as plugins do and the
    // constants as the constants window's controls; apply takes them, and so does the schema.
    const char* const older[] = {
        R"({"weapons": [{"name": "OLD", "GRAVITY": -5, "ACCADD": {"from": 0, "to": 3}}], "constants": {"MVK_edit10": 4, "wormgravity": 2}})",
        R"({"format": 2, "weapons": {"3": {"AMMO": 7, "gravity": 1}}, "constants": {"ninja_clr1": 9}})",
        R"({"objects": [null, {"speed": 8}], "palette": {"255": [1, 2, 3]}})",
    };
    for (const char* document : older) {
        SCOPED_TRACE(document);
        const QString file = folder.write(QStringLiteral("older.json"), document);
        EXPECT_EQ(schemaRefusal(folder, {file}), QString());
        // The documents are applied one after the other to the same executable. Only their
        // acceptance is checked here, not the bytes they leave.
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("--force"), QStringLiteral("zeziv.exe"), file});
        EXPECT_EQ(apply.code, 0) << apply.err.constData();
    }

    struct Case {
        const char* document;
        const char* refusal; // in what apply says
    };
    // The rows cover values out of range, entries and members that do not exist, changes without
    // their new value, and one field or constant given under both its names. The same document
    // goes to both judges, so an editor that uses the schema marks what apply would refuse.
    const Case refused[] = {
        {R"({"weapons": [{"gravity": 32768}]})", "does not fit"},
        {R"({"weapons": {"41": {"speed": 1}}})", "is not an entry of the table"},
        {R"({"objects": [{"speed": {"from": 1}}]})", "a change without \"to\""},
        {R"({"constants": {"rope_x_speed": -1}})", "rope_x_speed"},
        {R"({"weapons": [{"launch_sound": "loud"}]})", "is not a number"},
        {R"({"palette": {"3": [1, 2]}})", "is not [r, g, b]"},
        {R"({"font": {"250": ["00"]}})", "is not an entry number"},
        {R"({"palette": {"5": [1, 2, 3], "05": [4, 5, 6]}})", "palette.05: is not an entry number"},
        {R"({"bytes": [{"offset": 3, "to": "abc"}]})", "hex digits"},
        {R"({"format": 3})", "is not a format"},
        {R"({"weapon": []})", "is not a table"},
        {R"({"weapons": [{"GRAVITY": 1, "gravity": 1}]})", "is the same field as"},
        {R"({"constants": {"MVK_edit10": 1, "aiming_bottom_right": 1}})", "is the same constant as"},
        {R"({"weapons": [{"WEAPON": 1}]})", "is not a weapon field"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.document);
        const QString file = folder.write(QStringLiteral("refused.json"), c.document);
        // Only that the schema refuses counts here; its wording comes from the Python module. The
        // wording that is checked is the one of apply.
        EXPECT_NE(schemaRefusal(folder, {file}), QString());
        const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), file});
        EXPECT_EQ(apply.code, 1);
        EXPECT_TRUE(apply.err.contains(c.refusal)) << apply.err.constData();
    }
}

// What an editor offers from the schema: each entry's members by their keys with titles, the
// older names (still valid) kept out of the suggestions and marked deprecated, and a list
// member's numbers with the items' texts beside them.
TEST_F(CommandLine, TheSchemaOffersTheKeysWithTitlesAndListItemsWithTheirTexts)
{
    const Outcome r = run({QStringLiteral("schema")});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // The schema keeps the shape of each kind of entry under "$defs", and the properties looked at
    // below are taken from there by name.
    const QJsonObject defs = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("$defs")).toObject();
    struct Entry {
        const char* def;
        QList<cli::DocumentMember> members;
    };
    for (const Entry& e : {Entry{"weapon", cli::weaponDocumentMembers()}, Entry{"object", cli::objectDocumentMembers()},
                           Entry{"constants", cli::constantDocumentMembers()}}) {
        SCOPED_TRACE(e.def);
        // `expected` are the keys from the program's own tables, `older` the older names for them,
        // and `offered` collects what the schema suggests.
        std::set<QString> expected, offered, older;
        for (const cli::DocumentMember& m : e.members) {
            expected.insert(m.key);
            if (!m.olderName.isEmpty())
                older.insert(m.olderName);
        }
        // Weapons and objects have a name beside their fields, which is not in the list of
        // members. The constants form a single object without one.
        if (QLatin1String(e.def) != QLatin1String("constants"))
            expected.insert(QStringLiteral("name"));
        const QJsonObject properties = defs.value(QLatin1String(e.def)).toObject().value(QStringLiteral("properties")).toObject();
        for (auto p = properties.begin(); p != properties.end(); ++p) {
            const QJsonObject member = p.value().toObject();
            // The mark that keeps a property out of the suggestions also sorts the two kinds: one
            // with it must be a known older name with a note on why it is deprecated, one without
            // it needs a title.
            if (member.value(QStringLiteral("doNotSuggest")).toBool()) {
                EXPECT_TRUE(older.count(p.key())) << p.key().toStdString();
                EXPECT_TRUE(member.value(QStringLiteral("deprecated")).toBool()) << p.key().toStdString();
                EXPECT_FALSE(member.value(QStringLiteral("deprecationMessage")).toString().isEmpty()) << p.key().toStdString();
            } else {
                offered.insert(p.key());
                EXPECT_FALSE(member.value(QStringLiteral("title")).toString().isEmpty()) << p.key().toStdString();
            }
        }
        EXPECT_TRUE(offered == expected);
        // The loop shows that every hidden property is a known older name, but not that each older
        // name is there. With the offered keys equal to the expected ones, the total can only be
        // right when none is missing.
        EXPECT_EQ(qsizetype(properties.size()), qsizetype(expected.size() + older.size()));
    }

    // A sound is a choice of several forms, and the first of them is the list of numbers whose
    // texts an editor shows.
    const QJsonArray choices = defs.value(QStringLiteral("sound")).toObject().value(QStringLiteral("anyOf")).toArray();
    const QJsonArray numbers = choices.at(0).toObject().value(QStringLiteral("enum")).toArray();
    const QStringList& items = valueListItems(ValueList::Sound);
    ASSERT_EQ(numbers.size(), items.size());
    // The numbers are positions in the list and start at 0, so the last one is one less than the
    // count of items.
    EXPECT_EQ(numbers.last().toInt(), items.size() - 1);
    for (const char* texts : {"enumDescriptions", "markdownEnumDescriptions"})
        EXPECT_EQ(choices.at(0).toObject().value(QLatin1String(texts)).toVariant().toStringList(), items) << texts;
}

// The committed manual page is the one the command line's tables make, and man shows it without a
// warning, with every command's and document member's text as help and the schema give it.
TEST(ManualPage, IsTheOneTheTablesMake)
{
    // The page is made in this process and used twice: it has to equal the committed file, and it
    // is shown by man, so that mistakes in its markup are found and not only differences.
    const QByteArray page = cli::manualPage();
    QFile committed(QStringLiteral(ZEZIV_VOK_DATA_DIR "/zeziv-vok.1"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(committed.readAll() == page) << "data/zeziv-vok.1 is not what build/tests/manual_page prints";

    TempFolder folder;
    // Language and width are fixed, so the page comes out the same whatever the user's settings
    // are. The rest of the environment is kept, as man needs its PATH to find its helpers.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
    QProcess man;
    man.setProcessEnvironment(env);
    // -l makes man show a file instead of searching for an installed page, and --warnings has the
    // formatter report bad markup on standard error, which must stay empty.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), folder.write(QStringLiteral("zeziv-vok.1"), page)});
    const Outcome shown = outcomeOf(man);
    ASSERT_EQ(shown.code, 0) << shown.err.constData();
    EXPECT_TRUE(shown.err.isEmpty()) << shown.err.constData();
    // simplified() turns each run of spaces and line ends into one space. Wrapping and justified
    // lines then no longer matter, and the texts below are treated the same way before the search.
    const QString text = QString::fromUtf8(shown.out).simplified();

    // The texts come from the same tables that the help and the schema use. An option's names are
    // joined to its description, so the search also shows that the two stand together on the page.
    QStringList expected;
    for (const cli::CommandHelp& c : cli::commandHelps()) {
        for (const QString& synopsis : c.synopses)
            expected << QStringLiteral("zeziv-vok %1 %2").arg(c.name, synopsis);
        expected << c.what << c.example;
        for (const cli::OptionHelp& o : c.options)
            expected << o.names + QLatin1Char(' ') + o.what;
    }
    for (const cli::OptionHelp& o : cli::commonOptions())
        expected << o.names + QLatin1Char(' ') + o.what;
    for (const auto& members : {cli::weaponDocumentMembers(), cli::objectDocumentMembers(), cli::constantDocumentMembers()})
        for (const cli::DocumentMember& m : members)
            expected << m.key + QLatin1Char(' ') + m.description;
    for (const QString& wanted : expected)
        EXPECT_TRUE(text.contains(wanted.simplified())) << wanted.toStdString();
}

// A level shorter than its pixel block converts from black with a warning naming it and its
// size, as the level given to --onto does; a full one converts without a word.
TEST_F(CommandLine, ShortLevelConvertsFromBlackWithAWarning)
{
    // Black is index 0, so no byte of the start may be 0: the zeros become 1. The border between
    // what the file held and what was filled in is then sharp, at byte 1000.
    const QByteArray start = randomBytes(1000, 9, 255) .replace('\0', '\1');
    folder.write(QStringLiteral("short.lev"), start);
    folder.write(QStringLiteral("full.lev"), randomBytes(kPixelBlockSize, 4));
    const QByteArray warning = "zeziv-vok: short.lev: a level is 176400 bytes; this one is 1000, the rest is black\n";

    const Outcome toPicture = run({QStringLiteral("convert"), QStringLiteral("short.lev"), QStringLiteral("short.png")});
    EXPECT_EQ(toPicture.code, 0);
    EXPECT_EQ(toPicture.err, warning);
    // The picture must hold the 1000 bytes unchanged, followed by 176400 - 1000 = 175400 zeros.
    EXPECT_EQ(indexedRows(readPicture(folder.path(QStringLiteral("short.png")))),
              start + QByteArray(kPixelBlockSize - 1000, '\0'));

    // A picture of one pixel covers only the first byte of the level. Whatever else ends up in
    // out.lev has to come from the short level given to --onto.
    Picture corner = makeIndexedImage(1, 1);
    corner.fill(9);
    writePicture(folder.path(QStringLiteral("corner.png")), corner);
    const Outcome onto = run({QStringLiteral("convert"), QStringLiteral("corner.png"), QStringLiteral("out.lev"),
                              QStringLiteral("--onto"), QStringLiteral("short.lev")});
    EXPECT_EQ(onto.code, 0);
    EXPECT_EQ(onto.err, warning);
    // The three parts show each source in its place: the picture's index 9, bytes 1 to 999 of the
    // short level, and black for the rest.
    EXPECT_EQ(folder.read(QStringLiteral("out.lev")), char(9) + start.mid(1) + QByteArray(kPixelBlockSize - 1000, '\0'));

    const Outcome full = run({QStringLiteral("convert"), QStringLiteral("full.lev"), QStringLiteral("full.png")});
    EXPECT_EQ(full.code, 0);
    EXPECT_TRUE(full.err.isEmpty()) << full.err.constData();
}

// A command checks what a file is before it reads a table from it or writes into another: a level
// is no pack, an executable no zeziv.dat, a sprite file or a level no executable. Each refusal
// names the file, its size and what was expected, and leaves every file as it was.
TEST_F(CommandLine, FilesOfTheWrongKindAreRefusedNamingWhatWasExpected)
{
    const QByteArray level = randomBytes(kPixelBlockSize, 7);
    folder.write(QStringLiteral("level1.lev"), level);
    folder.write(QStringLiteral("sprites.chr"), randomBytes(kSpriteFileSize, 8));
    folder.write(QStringLiteral("zeziv.dat"), QByteArray(kDatFileSize, '\0'));
    // A sound pack is made first. It serves as a good input for a bad executable, and it is the
    // base for the one that is too long.
    ASSERT_EQ(run({QStringLiteral("pack"), QStringLiteral("save"), QStringLiteral("zeziv.exe"), QStringLiteral("good.wpk")}).code, 0);
    const QByteArray exeBefore = folder.read(QStringLiteral("zeziv.exe"));
    // One byte too many makes 3101 against 3100. A pack has to have its exact size; being long
    // enough does not do.
    folder.write(QStringLiteral("long.wpk"), folder.read(QStringLiteral("good.wpk")) + "x");

    struct Case {
        QStringList arguments;
        const char* message;
    };
    // A level needs its own check as an executable: with 176400 bytes it is long enough to hold
    // tables that end at byte 133542, so it is refused for having exactly the size of a level. The
    // sprite file's 35053 bytes are simply too few.
    const std::vector<Case> cases = {
        {{QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("level1.lev"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")},
         "level1.lev is not a weapon pack: a weapon pack is exactly 3100 bytes long, this file is 176400 bytes long"},
        {{QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("long.wpk"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")},
         "long.wpk is not a weapon pack: a weapon pack is exactly 3100 bytes long, this file is 3101 bytes long"},
        {{QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("good.wpk"), QStringLiteral("level1.lev"), QStringLiteral("--yes")},
         "level1.lev is not zeziv.exe: it is 176400 bytes long, the size of a level"},
        {{QStringLiteral("blood"), QStringLiteral("zeziv.exe"), QStringLiteral("500")},
         "zeziv.exe is not zeziv.dat: zeziv.dat is exactly 155 bytes long, this file is 140000 bytes long"},
        {{QStringLiteral("blood"), QStringLiteral("level1.lev")}, "level1.lev is not zeziv.dat"},
        {{QStringLiteral("dump"), QStringLiteral("sprites.chr")},
         "sprites.chr is not zeziv.exe: it is 35053 bytes long, and the game's executable holds its tables up to byte 133542"},
        {{QStringLiteral("diff"), QStringLiteral("level1.lev"), QStringLiteral("level1.lev")},
         "level1.lev is not zeziv.exe: it is 176400 bytes long, the size of a level"},
        {{QStringLiteral("diff"), QStringLiteral("zeziv.exe"), QStringLiteral("level1.lev")}, "level1.lev is not zeziv.exe"},
        {{QStringLiteral("diff"), QStringLiteral("."), QStringLiteral("zeziv.exe")}, "zeziv.exe: It is a file, not a folder"},
        {{QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("sprites.chr"), QStringLiteral("1"), QStringLiteral("in.lwp"), QStringLiteral("--yes")},
         "sprites.chr is not zeziv.exe"},
    };
    // The last row imports in.lwp, so it has to exist before the loop runs. Otherwise the refusal
    // could be about the missing plugin and not about the executable.
    ASSERT_EQ(run({QStringLiteral("plugin"), QStringLiteral("export"), QStringLiteral("zeziv.exe"), QStringLiteral("2"), QStringLiteral("in.lwp")}).code, 0);
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
    }
    // These comparisons come after all rows and before the commands below, which do write into
    // zeziv.exe.
    EXPECT_EQ(folder.read(QStringLiteral("zeziv.exe")), exeBefore);
    EXPECT_EQ(folder.read(QStringLiteral("level1.lev")), level);
    // The real kinds still go through.
    EXPECT_EQ(run({QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("good.wpk"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")}).code, 0);
    EXPECT_EQ(run({QStringLiteral("blood"), QStringLiteral("zeziv.dat"), QStringLiteral("500")}).code, 0);
    EXPECT_EQ(run({QStringLiteral("diff"), QStringLiteral("zeziv.exe"), QStringLiteral("zeziv.exe")}).code, 0);
    // A patch is of any two files.
    EXPECT_EQ(run({QStringLiteral("diff"), QStringLiteral("level1.lev"), QStringLiteral("level1.lev"), QStringLiteral("same.bps"), QStringLiteral("--bps")}).code, 0);
}

// A command that asks holds no lock while the question waits, and after the answer writes only
// into the executable it asked about.
TEST_F(CommandLine, AQuestionHoldsNoLockAndTheAnswerIsForTheFileAsked)
{
    ASSERT_EQ(run({QStringLiteral("pack"), QStringLiteral("save"), QStringLiteral("zeziv.exe"), QStringLiteral("all.wpk")}).code, 0);
    // The question needs a terminal: a pseudo-terminal stands in for the user's.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    // These steps go in order: the terminal's other end can be opened by its name only after
    // access to it was granted and it was unlocked.
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    QProcess process;
    process.setWorkingDirectory(folder.path(QString()));
    // Both streams are read as one, so the test does not depend on which of them carries the
    // question and which the final message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The command reads from the terminal's far end, while the test keeps the near one. What the
    // test writes there arrives as if a user had typed it.
    process.setStandardInputFile(QString::fromLocal8Bit(::ptsname(terminal)));
    process.start(QStringLiteral(ZEZIV_VOK_BINARY), {QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("all.wpk"), QStringLiteral("zeziv.exe")});
    QByteArray shown;
    // The question may arrive in pieces, so what has come is collected until it holds "[y/n]". Ten
    // seconds without output end the loop, and the check after it then fails with what was shown
    // so far.
    while (!shown.contains("[y/n]") && process.waitForReadyRead(10000))
        shown += process.readAll();
    ASSERT_TRUE(shown.contains("[y/n]")) << shown.constData();

    const int fd = ::open(QFile::encodeName(exe).constData(), O_RDONLY);
    // LOCK_NB makes the call fail at once if another process has the lock, where it would
    // otherwise wait. Closing the file right after gives the lock up again, so the command is not
    // kept from it later.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the question holds the executable's lock";
    ::close(fd);
    QByteArray changed = folder.read(QStringLiteral("zeziv.exe"));
    // The ^ 1 turns over the lowest bit, so the byte differs whatever it was before, and the file
    // keeps its size.
    changed[int(kWeaponBlockOffset)] = char(changed[int(kWeaponBlockOffset)] ^ 1);
    // The file is changed while the command still waits for its answer. This has to come after the
    // question was seen and before the answer is sent, or the command would not be caught between
    // the two.
    folder.write(QStringLiteral("zeziv.exe"), changed);

    ASSERT_EQ(::write(terminal, "y\n", 2), 2);
    ASSERT_TRUE(process.waitForFinished(10000));
    ::close(terminal);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAll().contains("zeziv.exe changed while it was being edited; nothing was written"));
    // The change made in between survives: the command has written neither the pack nor its
    // earlier copy of the executable over it.
    EXPECT_EQ(folder.read(QStringLiteral("zeziv.exe")), changed);
}
