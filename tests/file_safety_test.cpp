// What happens to the user's files when a save is killed, a file-size limit is met or a huge
// file is picked: the old file stays whole, the reason is the system's, memory stays small.
#include "formats/dat_file.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/sprite_file.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"
#include "palette/palette.h"
#include "formats/bitmap_file.h"
#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"
#include "tools/numbered_saves.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vok;
using vok::test::TempFolder;

namespace {

WeaponTable namedTable()
{
    return test::numberedWeaponSave(0);
}

// Whether `file` is `original` with exactly one whole numbered save in it (or none at all).
::testing::AssertionResult holdsOneWholeSave(const QByteArray& file, const QByteArray& original, bool weapons)
{
    if (file == original)
        return ::testing::AssertionSuccess() << "no save yet";
    if (file.size() != original.size())
        return ::testing::AssertionFailure() << "the file is " << file.size() << " bytes, not " << original.size();
    // rest starts as the file found and gets the original's bytes back at each field that passed
    // its check. What still differs at the end was changed outside the saved fields.
    QByteArray rest = file;
    if (weapons) {
        const QStringList names = WeaponTable::decodeNameTable(file.mid(kWeaponNamesOffset, kWeaponNameTableSize));
        bool ok = false;
        // The save number is the first word of the first name without its first character, so
        // "X12" gives 12. toInt returns 0 for a word that is no number, which would pass for save
        // 0, so ok is tested as well. The whole table is then rebuilt from this number, and names
        // of one save beside the block of another fail.
        const int i = names.front().section(QLatin1Char(' '), 0, 0).mid(1).toInt(&ok);
        const WeaponTable save = test::numberedWeaponSave(i);
        if (!ok || file.mid(kWeaponNamesOffset, kWeaponNameTableSize) != save.nameTable()
            || file.mid(kWeaponBlockOffset, kWeaponBlockSize) != save.block())
            return ::testing::AssertionFailure() << "names and block are not of one save (first name "
                                                 << names.front().toStdString() << ")";
        rest.replace(kWeaponNamesOffset, kWeaponNameTableSize, original.mid(kWeaponNamesOffset, kWeaponNameTableSize));
        rest.replace(kWeaponBlockOffset, kWeaponBlockSize, original.mid(kWeaponBlockOffset, kWeaponBlockSize));
    } else {
        const ExeConstant& first = exeConstants().front();
        // The first constant's value is taken as the save number, and each row, this one included,
        // is compared with what that save would have written. A file mixed from two saves fails at
        // the first value that does not fit.
        const int i = decodeConstant(first.kind, file.constData() + first.sites().front());
        for (int row = 0; row < kConstantCount; ++row) {
            const ExeConstant& c = exeConstant(ConstantRow(row));
            const QByteArray expected = encodeConstant(c.kind, test::numberedConstant(i, row));
            // A constant can be stored at several sites. Each must hold the same encoded bytes, so
            // a save that reached only some of them fails here.
            for (const qint64 site : c.sites()) {
                if (file.mid(site, expected.size()) != expected)
                    return ::testing::AssertionFailure() << "constant " << row << " is not of save " << i;
                rest.replace(site, expected.size(), original.mid(site, expected.size()));
            }
        }
    }
    if (rest != original)
        return ::testing::AssertionFailure() << "a byte outside the saved fields changed";
    return ::testing::AssertionSuccess();
}

} // namespace

// A child process saves over one executable again and again until it is killed, 21 rounds for each
// kind of save. The file is not reset between rounds, so a later child starts from what the last
// kill left.
TEST(KilledSaves, LeaveExactlyOneWholeSave)
{
    for (const bool weapons : {true, false}) {
        SCOPED_TRACE(weapons ? "weapons" : "constants");
        TempFolder dir;
        const QByteArray original = test::syntheticExeBytes();
        const QString exe = dir.write(QStringLiteral("zeziv.exe"), original);
        int saved = 0;
        // The last round waits for a save to land before its kill, so that a slow machine still
        // shows a kill after a save as well as during one.
        for (int round = 0; round < 21; ++round) {
            QProcess child;
            child.start(QStringLiteral(VOK_SAVE_FOREVER),
                        {weapons ? QStringLiteral("weapons") : QStringLiteral("constants"), exe});
            ASSERT_TRUE(child.waitForStarted());
            if (round < 20) {
                QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
            } else {
                // Looks up to 600 times at 50 ms, about 30 seconds. When an earlier round has
                // already left a save, the file differs at once and the kill follows without a
                // wait.
                for (int wait = 0; wait < 600 && dir.read(QStringLiteral("zeziv.exe")) == original; ++wait)
                    QThread::msleep(50);
            }
            child.kill(); // SIGKILL, wherever the save stands
            ASSERT_TRUE(child.waitForFinished());
            // A child that returned by itself reports NormalExit, and the file it left would prove
            // nothing about kills.
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the saves stopped by themselves";
            const QByteArray now = dir.read(QStringLiteral("zeziv.exe"));
            ASSERT_TRUE(holdsOneWholeSave(now, original, weapons)) << "round " << round;
            saved += now != original;
        }
        // holdsOneWholeSave accepts the untouched original, so without this count the test would
        // pass even if no save ever landed.
        EXPECT_GT(saved, 0) << "no save got through before the kills";
    }
}

// Each case saves over an old file twice: under a 100-byte file-size limit, where it must throw
// and change nothing, and then without the limit, where the same call must change the file. The
// second call shows that the limit caused the first failure.
TEST(LimitedSaves, FailWithTheSystemsReasonAndLeaveTheOldFile)
{
    const Picture level = makeIndexedImage(kLevelWidth, kLevelHeight);
    const Picture strip = buildPaletteStrip(displayPalette());
    std::array<QString, kWeaponFieldCount> pluginTexts;
    struct Case {
        const char* name;
        std::function<void(const QString& path)> save;
    };
    const Case cases[] = {
        {"zeziv.exe", [](const QString& p) { namedTable().writeToExecutable(p); }},
        {"zeziv.exe", [](const QString& p) { ObjectTable().writeToExecutable(p); }},
        {"zeziv.exe", [](const QString& p) { writeConstants(p, [](int) { return std::optional<int>(1); }); }},
        {"zeziv.exe", [](const QString& p) { writeCustomValue(p, 10, 1, 7); }},
        {"zeziv.exe", [&](const QString& p) { writeExePalette(p, strip); }},
        {"zeziv.exe", [](const QString& p) { writeExeFont(p, defaultFontStrip()); }},
        {"s.chr", [](const QString& p) {
             writeSpriteFile(p, makeIndexedImage(16, 1760), makeIndexedImage(7, 910), makeIndexedImage(4, 120));
         }},
        {"a.lev", [&](const QString& p) { saveLevelFile(p, level); }},
        {"p.lev", [&](const QString& p) { savePowerlevelFile(p, level, strip); }},
        {"f.lft", [](const QString& p) { writeFontFile(p, defaultFontStrip()); }},
        {"b.bmp", [](const QString& p) { saveBitmapFile(makeIndexedImage(40, 40), p); }},
        {"w.wpk", [](const QString& p) { saveWeaponPack(p, namedTable(), QStringLiteral("?")); }},
        {"zeziv.dat", [](const QString& p) { writeDatFile(p, QByteArray(kDatFileSize, '\1')); }},
        {"w.lwp", [&](const QString& p) { saveFileAtomically(p, writeWeaponPlugin(QStringLiteral("GUN"), pluginTexts)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // The same executable bytes serve as the old file under each name, even a.lev. The writers
        // that patch zeziv.exe need a full executable; for the others the bytes only have to
        // differ from what is written.
        const QByteArray old = test::syntheticExeBytes();
        const QString path = dir.write(QString::fromLatin1(c.name), old);
        try {
            // The limit ends with the try block: unwinding destroys it before the handler runs, so
            // the second save below is free of it.
            const test::FileSizeLimit limit(100); // smaller than every file written
            c.save(path);
            ADD_FAILURE() << "the save got past the file-size limit";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("I/O error on %1: File too large").arg(path));
        }
        EXPECT_TRUE(dir.read(QString::fromLatin1(c.name)) == old);
        // The target is the only file listed, so the failed save left no visible partial file
        // beside it.
        EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files), QStringList{QString::fromLatin1(c.name)});
        c.save(path); // and without the limit it goes through
        EXPECT_FALSE(dir.read(QString::fromLatin1(c.name)) == old);
    }
}

// Gives a 1 GB file that takes almost no disk space to two groups of readers. Those that would
// load it whole must refuse it by its size, and those that need a part must return just that part.
TEST(HugeFiles, AreRefusedOrReadOnlyAsFarAsTheyAreUsed)
{
    TempFolder dir;
    const QString huge = dir.path(QStringLiteral("huge"));
    constexpr qint64 kHuge = qint64(1) << 30;
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kHuge)); // sparse: nothing is written
    }
    const auto refusal = [&](const char* kind, qint64 limit) {
        return QStringLiteral("%1 is too large to be read as %2: 1073741824 bytes, at most %3 expected")
            .arg(huge, QString::fromLatin1(kind)).arg(limit);
    };
    const struct {
        const char* kind;
        qint64 limit;
        std::function<void()> read;
    } refused[] = {
        {"a weapon plugin", 1 << 20, [&] { readWeaponPlugin(huge); }},
        {"a sprite file", 1 << 20, [&] { checkSpriteFileSize(huge); }},
        {"a sprite file", 1 << 20, [&] {
             Picture working, sheet;
             readSpriteSheet(1, huge, working, sheet);
         }},
        {"a bitmap", 64 << 20, [&] { loadBitmapFile(huge); }},
        {"a file to patch", 64 << 20, [&] { FileRewrite exe(huge); }},
        {"a file", 64 << 20, [&] { readWholeFile(huge); }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.kind);
        try {
            r.read();
            ADD_FAILURE() << "a 1 GB file was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), refusal(r.kind, r.limit));
        }
    }

    // Readers that need only a part of a file read that part.
    const WeaponPack pack = readWeaponPack(huge);
    // Holes in a sparse file read as zeros, so the parts expected below are zero bytes of the
    // exact size each reader needs.
    EXPECT_EQ(pack.block, QByteArray(kWeaponBlockSize, '\0'));
    EXPECT_EQ(pack.names, QStringList(kWeaponCount, QString()));
    const LevelFileParts level = readLevelFileParts(huge);
    // size is that of the whole file, while start holds only the pixel block and end only the room
    // for a marker and a palette.
    EXPECT_EQ(level.size, kHuge);
    EXPECT_EQ(level.start, QByteArray(kPixelBlockSize, '\0'));
    EXPECT_EQ(level.end, QByteArray(kPowerlevelMarkerSize + kPaletteBlockSize, '\0'));
    EXPECT_EQ(readExePalette(huge), paletteFromStored(QByteArray(kPaletteBlockSize, '\0')));
    Picture buffer = makeFontReadBuffer();
    EXPECT_NO_THROW(readExeFont(huge, buffer));
    EXPECT_NO_THROW(readFontFile(huge, buffer));
    EXPECT_EQ(readDatFile(huge), QByteArray(kDatFileSize, '\0'));
    ObjectTable objects;
    objects.readFromExecutable(huge);
    EXPECT_EQ(objects, ObjectTable());
    EXPECT_NO_THROW(readConstants(huge));
    EXPECT_EQ(readLevelFileStart(huge).size(), kPixelBlockSize);
}
