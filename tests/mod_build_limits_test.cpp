// A build writes the mod into the game's own files whatever the letter case of their names, and
// every file a build or a pipe reads whole has a size it is refused above; driven as a shell
// drives the built program.

#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

namespace {

const QString kBuild = QStringLiteral("build");

// `text` padded with spaces to exactly `size` bytes.
QByteArray padded(QByteArray text, qint64 size)
{
    return text + QByteArray(size - text.size(), ' ');
}

class ModBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.path(QStringLiteral("game")));
        QDir().mkpath(folder.path(QStringLiteral("mod/levels")));
        folder.write(QStringLiteral("game/ZEZIV.EXE"), syntheticExeBytes());
        folder.write(QStringLiteral("game/SPRITES.CHR"), randomSpriteFile());
        folder.write(QStringLiteral("game/POWER.LEV"), randomPowerlevel());
        folder.write(QStringLiteral("game/ZEZIV.DAT"), datFile());
    }
    Outcome build() const
    {
        return zezivVok(folder, {kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    }
    QStringList outFiles() const { return QDir(folder.path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }

    TempFolder folder;
};

} // namespace

// The game's names in capitals, the mod's in other cases: each change lands in the game's file of
// that name, and the build holds no second file beside it.
TEST_F(ModBuild, TheModLandsInTheGamesFilesWhateverTheirLetterCase)
{
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "case", "documents": ["gravity.json"], "blood": 500})");
    const QByteArray sprites = randomSpriteFile().replace(100, 3, "mod");
    folder.write(QStringLiteral("mod/Sprites.Chr"), sprites);
    const QByteArray level = randomPowerlevel().replace(10, 3, "mod");
    folder.write(QStringLiteral("mod/levels/power.lev"), level);

    const Outcome built = build();
    ASSERT_EQ(built.code, 0) << built.err.constData();
    EXPECT_EQ(outFiles(), (QStringList{"POWER.LEV", "SPRITES.CHR", "ZEZIV.DAT", "ZEZIV.EXE"}));
    const TableField& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    EXPECT_TRUE(folder.read(QStringLiteral("out/ZEZIV.EXE"))
                == syntheticExeBytes().replace(kWeaponBlockOffset + gravity.column + 2 * 4, 2, QByteArray("\xd2\x04", 2)));
    EXPECT_TRUE(folder.read(QStringLiteral("out/ZEZIV.DAT")) == datFile().replace(14, 2, QByteArray("\xf4\x01", 2)));
    EXPECT_TRUE(folder.read(QStringLiteral("out/SPRITES.CHR")) == sprites);
    EXPECT_TRUE(folder.read(QStringLiteral("out/POWER.LEV")) == level);
}

// Each file a build reads whole is taken at its limit and refused one byte over it, naming the
// file; a refused build leaves no folder.
TEST_F(ModBuild, EveryFileItReadsWholeIsRefusedOneByteOverItsLimit)
{
    const QByteArray manifest = R"({"name": "big", "documents": ["tables.json"]})";
    struct Case {
        const char* file;
        qint64 limit;
        std::function<QByteArray(qint64 size)> bytes;
    } cases[] = {
        {"mod.json", qint64(1) << 20, [&](qint64 size) { return padded(manifest, size); }},
        {"tables.json", qint64(16) << 20, [](qint64 size) { return padded(R"({"weapons": {"5": {"gravity": 1234}}})", size); }},
        {"sprites.chr", kSpriteFileLimit, [](qint64 size) { return randomSpriteFile().leftJustified(size, 'x'); }},
        {"levels/power.lev", kPowerlevelSize, [](qint64 size) { return randomPowerlevel().leftJustified(size, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        folder.write(QStringLiteral("mod/mod.json"), manifest);
        folder.write(QStringLiteral("mod/tables.json"), "{}");
        for (const qint64 size : {c.limit, c.limit + 1}) {
            QFile::remove(folder.path(QStringLiteral("mod/sprites.chr")));
            QFile::remove(folder.path(QStringLiteral("mod/levels/power.lev")));
            const QByteArray bytes = c.bytes(size);
            folder.write(QStringLiteral("mod/") + name, bytes);
            const Outcome built = build();
            if (size == c.limit) {
                EXPECT_EQ(built.code, 0) << built.err.constData();
                QDir(folder.path(QStringLiteral("out"))).removeRecursively();
            } else {
                EXPECT_EQ(built.code, 1);
                EXPECT_TRUE(built.err.contains(QStringLiteral("%1 bytes, at most %2 expected").arg(size).arg(c.limit).toUtf8()))
                    << built.err.constData();
                EXPECT_TRUE(built.err.contains(c.file)) << built.err.constData();
                EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out"))));
            }
        }
    }
}

// The built program with `input` on a standard input that stays open: what it does once it has
// read that much, without waiting for an end that never comes.
Outcome withInputLeftOpen(const TempFolder& folder, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path(QString()));
    process.start(QStringLiteral(ZEZIV_VOK_BINARY), arguments);
    process.write(input);
    Outcome run;
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit) {
        run.code = process.exitCode();
        run.err = process.readAllStandardError();
    } else {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

// What "-" reads is held to the limit of the file it stands for, while it is read: one byte past
// it is refused at once, naming standard input, and the limit itself is taken. The limits are
// spelt out here so that a change of one is seen.
TEST(Pipes, StandardInputIsRefusedOneByteOverTheLimitOfWhatItStandsFor)
{
    TempFolder folder;
    folder.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
    struct Case {
        const char* what;
        QStringList arguments;
        qint64 limit;
        std::function<QByteArray(qint64 size)> bytes;
    } cases[] = {
        {"a sprite file", {QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("out.png"), QStringLiteral("--from"), QStringLiteral("chr")},
         1048576, [](qint64 size) { return randomSpriteFile().leftJustified(size, 'x'); }},
        {"a table document", {QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("-")}, 16777216,
         [](qint64 size) { return padded("{}", size); }},
        {"a weapon pack", {QStringLiteral("pack"), QStringLiteral("install"), QStringLiteral("-"), QStringLiteral("zeziv.exe"), QStringLiteral("--yes")},
         3100, [](qint64 size) { return QByteArray(size, '\0'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder.path(QStringLiteral("out.png")));
        const Outcome refused = withInputLeftOpen(folder, c.arguments, c.bytes(c.limit + 1));
        EXPECT_EQ(refused.code, 1) << "standard input was read past its limit";
        EXPECT_TRUE(refused.err.contains(QStringLiteral("standard input is too large to be read as %1: at most %2 bytes expected")
                                             .arg(QLatin1String(c.what)).arg(c.limit).toUtf8()))
            << refused.err.constData();
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.png"))));
        EXPECT_TRUE(folder.read(QStringLiteral("zeziv.exe")) == syntheticExeBytes());
        const QByteArray at = c.bytes(c.limit);
        const Outcome taken = zezivVok(folder, c.arguments, &at);
        EXPECT_FALSE(taken.err.contains("too large")) << taken.err.constData();
        folder.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
    }
}

// A TMPDIR too full to hold what standard input brings is said so, with the system's reason.
TEST(Pipes, AFullTemporaryFolderIsReportedAsFull)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system takes root";
    TempFolder folder;
    const QString full = folder.path(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(full).constData(), MNT_DETACH); });
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TMPDIR"), full);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path(QString()));
    process.start(QStringLiteral(ZEZIV_VOK_BINARY), {QStringLiteral("convert"), QStringLiteral("-"), QStringLiteral("out.png"),
                                                    QStringLiteral("--from"), QStringLiteral("chr")});
    process.write(randomSpriteFile().leftJustified(256 * 1024, 'x'));
    process.closeWriteChannel();
    const Outcome run = outcomeOf(process);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("standard input: it cannot be held in " + QFile::encodeName(full)))
        << run.err.constData();
    EXPECT_TRUE(run.err.endsWith(": No space left on device\n")) << run.err.constData();
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("out.png"))));
}
