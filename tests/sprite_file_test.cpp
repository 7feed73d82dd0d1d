/*
 * Checks reading, writing and staging of a sprite file that packs three indexed sheets one byte a
 * pixel: 10 header bytes, 16x1760 pixels, a gap of 4, 7x910 pixels, 4x120 pixels and a tail of 29,
 * 35053 bytes in all. A read also leaves a scratch file on disk, whose path is a process-wide
 * setting, so the fixture points it into its own folder for each test. Other tests reset that path
 * to see which default folder is picked from the environment. The last one stacks the sheets into
 * a single exchange picture and takes them out again.
 */
#include "formats/sprite_file.h"

#include "palette/palette.h"
#include "files/errors.h"
#include "support/fixtures.h"
#include "support/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vok;
using vok::test::TempFolder;
using vok::test::indexedRows;
using vok::test::patternedSpriteFile;

namespace {

// The sizes fix the byte counts used below: 16 * 1760 = 28160, 7 * 910 = 6370 and 4 * 120 = 480.
// The working picture is only handed to the reads; no test looks at its contents.
struct Sheets {
    Picture working = makeIndexedImage(16, 16);
    Picture largeSprites = makeIndexedImage(16, 1760);
    Picture smallSprites = makeIndexedImage(7, 910);
    Picture smallestSprites = makeIndexedImage(4, 120);
};

class SpriteFile : public ::testing::Test {
protected:
    void SetUp() override { setSpriteScratchFilePath(folder.path("temp.vok")); }
    // This runs before the fixture's members are destroyed, so the setting stops naming the folder
    // before the folder object goes.
    void TearDown() override { setSpriteScratchFilePath({}); }
    TempFolder folder;
    Sheets sheets;
    void read(const QString& path) { readSpriteFile(path, sheets.working, sheets.largeSprites, sheets.smallSprites, sheets.smallestSprites); }
};

} // namespace

TEST_F(SpriteFile, RoundTripKeepsSheetBytesAndWritesFixedHeaderGapAndTail)
{
    const QByteArray original = patternedSpriteFile(kSpriteFileSize);
    read(folder.write("in.chr", original));

    const QString out = folder.path("out.chr");
    writeSpriteFile(out, sheets.largeSprites, sheets.smallSprites, sheets.smallestSprites);
    const QByteArray written = folder.read("out.chr");
    ASSERT_EQ(written.size(), kSpriteFileSize);
    // The length is given because the sixth byte is zero and would otherwise end the literal
    // there.
    EXPECT_EQ(written.left(10), QByteArray("Zeziv\x00\x02\x10\x10\x6E", 10));
    EXPECT_EQ(written.mid(10, 28160), original.mid(10, 28160));
    // The patterned input has its own bytes here, so zeros show that the gap is written fresh and
    // not carried over from the file read.
    EXPECT_EQ(written.mid(28170, 4), QByteArray(4, '\0'));
    // The two smaller sheets lie back to back, so one comparison covers both: 6370 + 480 = 6850
    // bytes.
    EXPECT_EQ(written.mid(28174, 6850), original.mid(28174, 6850));
    // The last sheet ends at 34544 + 480 = 35024, and 29 more bytes reach 35053.
    EXPECT_EQ(written.mid(35024), QByteArray(29, '\0'));

    writeSpriteFile(folder.path("again.chr"), sheets.largeSprites, sheets.smallSprites, sheets.smallestSprites);
    EXPECT_EQ(folder.read("again.chr"), written);

    // The sheets are what the file holds at their offsets, with the display palette.
    EXPECT_EQ(sheets.smallSprites.size(), QSize(7, 910));
    EXPECT_EQ(sheets.smallSprites.format(), Picture::Format_Indexed8);
    EXPECT_EQ(sheets.smallSprites.colorTable(), toColorTable(displayPalette()));
    EXPECT_EQ(indexedRows(sheets.smallestSprites), original.mid(34544, 480));
}

TEST_F(SpriteFile, SizeLimitsAndLongFiles)
{
    struct Case { qsizetype size; bool accepted; };
    // The refused sizes come first because all cases share one folder: an accepted read leaves
    // temp.vok behind, and the check that nothing was staged would then find it. 35028 is accepted
    // though it is 25 bytes short of what the writer produces, since all three sheets end by
    // 35024.
    for (const Case c : {Case{35027, false}, Case{0, false}, Case{35028, true}, Case{40000, true}}) {
        SCOPED_TRACE(c.size);
        Sheets fresh;
        // New sheets are all zeros, so each case shows its own effect and not pixels left from the
        // one before.
        sheets = fresh;
        const QByteArray bytes = patternedSpriteFile(c.size);
        const QString path = folder.write("f.chr", bytes);
        if (!c.accepted) {
            try {
                read(path);
                ADD_FAILURE() << "a short file was read";
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), path + ": file is too small !");
            }
            EXPECT_EQ(indexedRows(sheets.largeSprites), QByteArray(28160, '\0')) << "a refused file changed a sheet";
            EXPECT_FALSE(QFileInfo::exists(folder.path("temp.vok"))) << "a refused file was staged";
        } else {
            read(path);
            EXPECT_EQ(indexedRows(sheets.largeSprites), bytes.mid(10, 28160));
            EXPECT_EQ(indexedRows(sheets.smallSprites), bytes.mid(28174, 6370));
            EXPECT_EQ(indexedRows(sheets.smallestSprites), bytes.mid(34544, 480));
        }
    }
}

// A file that does not exist gets the same message as a short one, not an error about opening it.
TEST_F(SpriteFile, MissingFileIsTooSmall)
{
    try {
        checkSpriteFileSize(folder.path("none.chr"));
        FAIL() << "a missing file passed the size check";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), folder.path("none.chr") + ": file is too small !");
    }
}

TEST(SpriteScratch, LivesInTheUsersTemporaryFolder)
{
    setSpriteScratchFilePath({});
#ifdef Q_OS_WIN
    EXPECT_EQ(spriteScratchFilePath(), "c:/temp.vok");
#else
    // Not the shared /tmp, where another user could hold the name: a folder of this user only.
    const QFileInfo folder(QFileInfo(spriteScratchFilePath()).absolutePath());
    EXPECT_EQ(QFileInfo(spriteScratchFilePath()).fileName(), "temp.vok");
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.ownerId(), uint(getuid()));
    EXPECT_FALSE(folder.permissions() & (QFileDevice::WriteOther | QFileDevice::WriteGroup));
#endif
}

#ifndef Q_OS_WIN
TEST(SpriteScratch, RuntimeFolderIsUsedOnlyWhenItIsTheUsersOwnAndClosedToOthers)
{
    setSpriteScratchFilePath({});
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTemp = qgetenv("TMPDIR");
    TempFolder dir;
    const QString own = dir.path("own"), open = dir.path("open"), link = dir.path("link");
    // This is the name Qt gives its own runtime folder under the temporary folder when
    // XDG_RUNTIME_DIR is unset; TMPDIR is pointed at this test's folder below so that it lands
    // here.
    const QString fallback = dir.path("runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    ASSERT_EQ(mkdir(QFile::encodeName(own).constData(), 0700), 0);
    ASSERT_EQ(mkdir(QFile::encodeName(open).constData(), 0700), 0);
    // The mode needs a separate chmod because mkdir masks its mode with the umask: with 022, 0777
    // would become 0755.
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0); // as another user's folder could be
    ASSERT_TRUE(QFile::link(own, link));
    // An empty expected path means that the candidate must be turned down and some other private
    // folder used. The order matters for the last three cases, which share the fallback folder:
    // one needs it absent, the next makes it with mode 0777, and the last only narrows it to 0700.
    const struct { const char* what; QString runtime; QString expected; std::function<void()> prepare; } cases[] = {
        {"own folder", own, own, [] {}},
        {"open to others", open, {}, [] {}},
        {"a link to an own folder", link, {}, [] {}},
        {"missing", dir.path("none"), {}, [] {}},
        {"unset, Qt's fallback missing", {}, {}, [] {}},
        {"unset, Qt's fallback open to others", {}, {}, [&] {
             mkdir(QFile::encodeName(fallback).constData(), 0700);
             chmod(QFile::encodeName(fallback).constData(), 0777);
         }},
        {"unset, Qt's fallback the user's own", {}, fallback, [&] { chmod(QFile::encodeName(fallback).constData(), 0700); }},
    };
    qputenv("TMPDIR", QFile::encodeName(dir.path(QString())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        const QString folder = QFileInfo(spriteScratchFilePath()).absolutePath();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(folder, c.expected);
            continue;
        }
        // lstat does not follow links, so a link to a good folder would fail the directory check.
        struct stat info {};
        ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, geteuid());
        // The mask covers every group and other bit: 0700 leaves 0, while 0755 would leave 055.
        EXPECT_EQ(info.st_mode & 077, 0u);
        // Comparing prefixes also rules out a folder made inside one of the refused ones.
        for (const QString& unsafe : {open, link, fallback})
            EXPECT_FALSE(folder.startsWith(unsafe)) << folder.toStdString();
    }
    // qgetenv gives an empty array for an unset variable, so both are put back first and those
    // that were empty are then unset again.
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTemp);
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
}
#endif

TEST_F(SpriteFile, ScratchHoldsTheFileFromTheLastSheetOn)
{
    const QByteArray bytes = patternedSpriteFile(36000);
    read(folder.write("f.chr", bytes));
    // The scratch file runs to the end of the input, not just to the end of the sheet: 36000 -
    // 34544 = 1456 bytes, of which the sheet takes 480.
    EXPECT_EQ(folder.read("temp.vok"), bytes.mid(34544));
}

TEST_F(SpriteFile, ScratchReplacesAPlantedLinkInsteadOfWritingThroughIt)
{
    const QString victim = folder.write("victim", "keep me");
    ASSERT_TRUE(QFile::link(victim, folder.path("temp.vok")));
    const QByteArray bytes = patternedSpriteFile(kSpriteFileSize);
    read(folder.write("f.chr", bytes));
    // The link has to be replaced by a regular file: writing through it would have changed the
    // victim's contents.
    EXPECT_EQ(folder.read("victim"), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(folder.path("temp.vok")).isSymLink());
    EXPECT_EQ(folder.read("temp.vok"), bytes.mid(34544));
    EXPECT_EQ(indexedRows(sheets.smallestSprites), bytes.mid(34544, 480));
}

TEST_F(SpriteFile, UnwritableScratchFailsTheReadAndKeepsTheSheet)
{
    setSpriteScratchFilePath(folder.path("no/such/folder/temp.vok"));
    const QString path = folder.write("f.chr", patternedSpriteFile(kSpriteFileSize));
    // Sheet 2 is the 7x910 one. The sprite file itself is complete, so the failure can only come
    // from the scratch path, and the sheet must keep its 6370 zeros.
    EXPECT_THROW(readSpriteSheet(2, path, sheets.working, sheets.smallSprites), InOutError);
    EXPECT_EQ(indexedRows(sheets.smallSprites), QByteArray(6370, '\0'));
}

TEST_F(SpriteFile, ReadingPastTheEndWithoutSizeCheckFails)
{
    // Sheets are read back after a save without a size check; a file cut short must not give
    // a half-filled sheet.
    const QString path = folder.write("short.chr", patternedSpriteFile(34544 + 100));
    // Only 100 of the sheet's 480 bytes are there. Calling the single-sheet read directly gets
    // past the size check that would have refused the file first.
    EXPECT_THROW(readSpriteSheet(3, path, sheets.working, sheets.smallestSprites), InOutError);
    EXPECT_EQ(indexedRows(sheets.smallestSprites), QByteArray(480, '\0'));
}

TEST_F(SpriteFile, WrongSizedSheetIsAnAssertionAndLeavesTheOldFile)
{
    const QString path = folder.write("old.chr", "old contents");
    // One row of 4 pixels is missing, which makes the total 35053 - 4 = 35049.
    const Picture shortPart3 = makeIndexedImage(4, 119);
    try {
        writeSpriteFile(path, sheets.largeSprites, sheets.smallSprites, shortPart3);
        ADD_FAILURE() << "a 35049-byte file was written";
    } catch (const AssertionFailure& e) {
        EXPECT_EQ(e.text(), QString("somethink went wrong ! \rwrong size ! : 35049 instead of : 35053 !\r"));
        EXPECT_TRUE(e.message().contains("zeziv/chr/chrunit"));
        EXPECT_TRUE(e.message().contains("280"));
    }
    EXPECT_EQ(folder.read("old.chr"), QByteArray("old contents"));
}

TEST(SpriteExchange, RebuildStacksTheSheetsAndApplyPutsThemBack)
{
    Sheets s;
    for (int y = 0; y < 1760; ++y)
        for (int x = 0; x < 16; ++x)
            s.largeSprites.setPixel(x, y, (x + y) % 180); // 0..179: colours that are mostly unique
    s.smallSprites.fill(9);
    s.smallestSprites.fill(4);
    Picture exchange = makeIndexedImage(30, 30);
    exchange.fill(7);
    rebuildExchangeImage(exchange, s.largeSprites, s.smallSprites, s.smallestSprites);
    // The height is the sum of the three sheets, 1760 + 910 + 120 = 2790.
    ASSERT_EQ(exchange.size(), QSize(44, 2790));
    EXPECT_EQ(exchange.format(), Picture::Format_Indexed8);
    // Column 20 lies right of the 16-pixel sheet and row 5 is inside the old 30x30 picture, so the
    // old pixel survives; row 100 was outside it and reads 0.
    EXPECT_EQ(exchange.pixelIndex(20, 5), 7) << "old pixels that still fit are kept";
    EXPECT_EQ(exchange.pixelIndex(20, 100), 0);
    EXPECT_EQ(exchange.pixel(3, 1700), s.largeSprites.pixel(3, 1700));
    EXPECT_EQ(exchange.pixel(6, 1760), s.smallSprites.pixel(6, 0));
    // The last sheet starts at row 1760 + 910 = 2670, so its row 119 is row 2789.
    EXPECT_EQ(exchange.pixel(3, 2789), s.smallestSprites.pixel(3, 119));
    // Column 7 is the first one beyond the 7-pixel sheet.
    EXPECT_EQ(exchange.pixelIndex(7, 1760), 0);

    Sheets back;
    applyExchangeImage(exchange, back.largeSprites, back.smallSprites, back.smallestSprites);
    // Every 37th row is sampled, and colours are compared rather than indices, so an index that
    // came back as another one of the same colour would pass.
    for (int y = 0; y < 1760; y += 37)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(back.largeSprites.pixel(x, y), s.largeSprites.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(back.smallSprites.pixelIndex(0, 909), 9);
    EXPECT_EQ(back.smallestSprites.pixelIndex(0, 0), 4);
}
