// Mod folders: mod init, build and play, driven as a shell drives the built program, over a game
// folder made by the test.

#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include "palette/picture.h"
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

namespace {

// Every file under a folder: its bytes, and its time of last change.
struct FolderState {
    std::map<QString, QByteArray> bytes;
    std::map<QString, QDateTime> times;
    friend bool operator==(const FolderState&, const FolderState&) = default;
};

FolderState stateOf(const QString& folder)
{
    FolderState state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state.bytes[name] = file.readAll();
        state.times[name] = QFileInfo(path).lastModified();
    }
    return state;
}

class ModFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.path(QStringLiteral("game")));
        folder.write(QStringLiteral("game/zeziv.exe"), syntheticExeBytes());
        folder.write(QStringLiteral("game/sprites.chr"), randomSpriteFile());
        folder.write(QStringLiteral("game/power.lev"), randomPowerlevel());
        folder.write(QStringLiteral("game/zeziv.dat"), datFile());
        game = stateOf(folder.path(QStringLiteral("game")));
    }
    Outcome run(const QStringList& arguments) const { return zezivVok(folder, arguments); }
    QString path(const QString& name) const { return folder.path(name); }

    TempFolder folder;
    FolderState game;
};

const QString kBuild = QStringLiteral("build");

// The executable with the gravity of weapon 5 at 1234, as the mods of these tests set it.
QByteArray heavier(QByteArray exe)
{
    const TableField& gravity = weaponFields()[size_t(weaponFieldIndex("gravity"))];
    return exe.replace(kWeaponBlockOffset + gravity.column + 2 * 4, 2, QByteArray("\xd2\x04", 2));
}

} // namespace

// mod init writes the game's tables and pictures; built back unchanged they change no byte.
TEST_F(ModFolders, AnInitialisedModBuildsTheGameAsItIs)
{
    const Outcome init = run({QStringLiteral("mod"), QStringLiteral("init"), QStringLiteral("mod"), QStringLiteral("game")});
    ASSERT_EQ(init.code, 0) << init.err.constData();
    for (const char* file : {"mod.json", "tables.json", "sprites.png", "font.png"})
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("mod/") + QLatin1String(file)))) << file;
    const Outcome build = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    ASSERT_EQ(build.code, 0) << build.err.constData();
    EXPECT_EQ(stateOf(path(QStringLiteral("out"))).bytes, game.bytes);
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);
}

// A mod of tables, pictures and blood builds the same bytes every time, and never writes the game.
TEST_F(ModFolders, BuildingTwiceGivesTheSameFolderAndLeavesTheGameAlone)
{
    ASSERT_EQ(run({QStringLiteral("mod"), QStringLiteral("init"), QStringLiteral("mod"), QStringLiteral("game")}).code, 0);
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"),
                 R"({"name": "heavy", "version": "2", "documents": ["gravity.json"], "blood": 500})");
    // The powerlevel out as a picture, painted on in one spot.
    QDir().mkpath(path(QStringLiteral("mod/levels")));
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("game/power.lev"), QStringLiteral("mod/levels/power.bmp")}).code, 0);
    Picture level = readPicture(path(QStringLiteral("mod/levels/power.bmp")));
    ASSERT_FALSE(level.isNull());
    level.setPixel(10, 10, (level.pixelIndex(10, 10) + 1) % 256);
    writePicture(path(QStringLiteral("mod/levels/power.bmp")), level);

    for (const char* out : {"out1", "out2"}) {
        const Outcome build = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QLatin1String(out)});
        ASSERT_EQ(build.code, 0) << build.err.constData();
    }
    const FolderState built = stateOf(path(QStringLiteral("out1")));
    EXPECT_EQ(built.bytes, stateOf(path(QStringLiteral("out2"))).bytes);
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);

    // Exactly the mod's changes: the gravity, the blood, the one pixel.
    EXPECT_TRUE(built.bytes.at(QStringLiteral("zeziv.exe")) == heavier(game.bytes.at(QStringLiteral("zeziv.exe"))));
    EXPECT_EQ(changedOffsets(game.bytes.at(QStringLiteral("power.lev")), built.bytes.at(QStringLiteral("power.lev"))),
              (std::set<qint64>{10 * kLevelWidth + 10}));
    EXPECT_TRUE(built.bytes.at(QStringLiteral("zeziv.dat")) == datFile().replace(14, 2, QByteArray("\xf4\x01", 2)));
    EXPECT_EQ(built.bytes.at(QStringLiteral("sprites.chr")), game.bytes.at(QStringLiteral("sprites.chr")));
}

// A failing mod names its file and leaves no OUT_DIR; an OUT_DIR that holds files is refused.
TEST_F(ModFolders, AFailedBuildNamesTheModFileAndRemovesItsFolder)
{
    QDir().mkpath(path(QStringLiteral("mod")));
    folder.write(QStringLiteral("mod/bad.json"), R"({"weapons": {"5": {"gravity": 99999999}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "bad", "documents": ["bad.json"]})");
    const Outcome bad = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("mod/bad.json: weapons")) << bad.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));

    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "bad", "levels": []})");
    const Outcome manifest = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    EXPECT_EQ(manifest.code, 1);
    EXPECT_TRUE(manifest.err.contains("mod/mod.json: levels: is not a member")) << manifest.err.constData();

    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "good"})");
    QDir().mkpath(path(QStringLiteral("full")));
    folder.write(QStringLiteral("full/keep.txt"), "mine");
    const Outcome full = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("full")});
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.contains("not an empty folder")) << full.err.constData();
    EXPECT_EQ(folder.read(QStringLiteral("full/keep.txt")), QByteArray("mine"));
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);

    // A game file gone between the listing and its copy (here a link to nothing): the system's reason.
    ASSERT_EQ(::symlink("removed.lev", QFile::encodeName(path(QStringLiteral("game/gone.lev"))).constData()), 0);
    const Outcome gone = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("out")});
    EXPECT_EQ(gone.code, 1);
    EXPECT_TRUE(gone.err.contains("game/gone.lev: No such file or directory")) << gone.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

// play starts DOSBox (here a script first on PATH) on a built copy in a scratch folder that goes
// when it ends; the game folder is never written.
TEST_F(ModFolders, PlayRunsDosBoxOnAScratchCopy)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    const QString log = path(QStringLiteral("dosbox.log"));
    const QString seen = path(QStringLiteral("seen.exe"));
    const QString script = folder.write(QStringLiteral("bin/dosbox"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                       "game=$(sed -n 's/^MOUNT C \"\\(.*\\)\"\\r$/\\1/p' \"$2\")\n"
                       "cp \"$game/zeziv.exe\" '%2'\nexit \"${FAKE_STATUS:-0}\"\n").arg(log, seen).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path(QStringLiteral("mod")));
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "heavy", "documents": ["gravity.json"]})");

    const auto play = [&](const QStringList& arguments, const QString& status) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("FAKE_STATUS"), status);
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("scratch")));
        QDir().mkpath(path(QStringLiteral("scratch")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path(QString()));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZEZIV_VOK_BINARY), QStringList{QStringLiteral("play")} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::make_pair(process.exitCode(), process.readAllStandardError());
    };

    const auto [code, err] = play({QStringLiteral("mod"), QStringLiteral("--game"), QStringLiteral("game")}, QStringLiteral("0"));
    ASSERT_EQ(code, 0) << err.constData();
    const QList<QByteArray> arguments = folder.read(QStringLiteral("dosbox.log")).split('\n');
    ASSERT_GE(arguments.size(), 2);
    // DOSBox gets a configuration in the scratch folder, never the game's path.
    EXPECT_EQ(arguments[0], QByteArray("-conf"));
    EXPECT_TRUE(arguments[1].startsWith(path(QStringLiteral("scratch")).toUtf8())) << arguments[1].constData();
    EXPECT_TRUE(folder.read(QStringLiteral("seen.exe")) == heavier(game.bytes.at(QStringLiteral("zeziv.exe"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("scratch"))).isEmpty()) << "the scratch folder goes";
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);

    // The game as it is, from the current folder's game; a DOSBox that fails is reported.
    const auto [failed, failure] = play({QStringLiteral("--game"), QStringLiteral("game")}, QStringLiteral("3"));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(failure.contains("DOSBox ended with status 3")) << failure.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("seen.exe")) == game.bytes.at(QStringLiteral("zeziv.exe")));
    EXPECT_TRUE(QDir(path(QStringLiteral("scratch"))).isEmpty());
}

namespace {

// Whether a process has ended: gone, or a zombie nobody has reaped yet.
bool processGone(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// play with a DOSBox (a script first on PATH) that plays until it is ended; TMPDIR and the runtime
// folder are the test's own.
class StoppedPlays : public ModFolders {
protected:
    void SetUp() override
    {
        ModFolders::SetUp();
        QDir().mkpath(path(QStringLiteral("bin")));
        QDir().mkpath(path(QStringLiteral("scratch")));
        QDir().mkpath(path(QStringLiteral("runtime")));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString script = folder.write(QStringLiteral("bin/dosbox"),
            QStringLiteral("#!/bin/sh\n[ -n \"$PLAY_ON\" ] || exit 0\necho $$ > '%1.new' && mv '%1.new' '%1'\nexec sleep 120\n")
                .arg(dosBoxPid()).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString dosBoxPid() const { return path(QStringLiteral("dosbox.pid")); }
    QStringList scratch() const { return QDir(path(QStringLiteral("scratch"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // Starts play of the game as it is; with `playOn` DOSBox plays until it is ended, and the
    // call returns once it runs, giving its process id.
    qint64 startPlay(QProcess& process, bool playOn)
    {
        QFile::remove(dosBoxPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("scratch")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        if (playOn)
            env.insert(QStringLiteral("PLAY_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path(QString()));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZEZIV_VOK_BINARY), {QStringLiteral("play"), QStringLiteral("--game"), QStringLiteral("game")});
        if (!playOn)
            return 0;
        for (int i = 0; i < 3000 && !QFile::exists(dosBoxPid()) && process.state() != QProcess::NotRunning; ++i)
            QThread::msleep(10);
        return folder.read(QStringLiteral("dosbox.pid")).trimmed().toLongLong();
    }
    void playOnce()
    {
        QProcess process;
        startPlay(process, false);
        const Outcome done = outcomeOf(process);
        EXPECT_EQ(done.code, 0) << done.err.constData();
    }
};

} // namespace

// Ctrl+C or SIGTERM ends DOSBox and removes the copy; a killed play's copy stays while its DOSBox
// plays on and goes with the next play once DOSBox has ended, as does any folder of an ended run
// of this user's own, and of no other.
TEST_F(StoppedPlays, AStoppedPlayRemovesItsCopyAndTheNextRemovesAKilledOnes)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess process;
        const qint64 dosBox = startPlay(process, true);
        ASSERT_GT(dosBox, 0);
        EXPECT_EQ(scratch().size(), 1);
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "it ends as the signal ends it";
        EXPECT_TRUE(processGone(dosBox));
        EXPECT_EQ(scratch(), QStringList());
    }

    QProcess killed;
    const qint64 dosBox = startPlay(killed, true);
    ASSERT_GT(dosBox, 0);
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(30000));
    const QStringList left = scratch();
    ASSERT_EQ(left.size(), 1);
    playOnce();
    EXPECT_EQ(scratch(), left) << "DOSBox still plays in it";

    ::kill(pid_t(dosBox), SIGKILL);
    for (int i = 0; i < 3000 && !processGone(dosBox); ++i)
        QThread::msleep(10);
    // Folders of ended runs (a process id beyond any the system gives), one of them another user's,
    // and one with no record of its users, as a run makes it.
    const QString ended = QStringLiteral("2147483646 0\n");
    for (const char* name : {"zeziv-vok-game-mine", "zeziv-vok-game-other", "zeziv-vok-game-new"}) {
        QDir().mkpath(path(QStringLiteral("scratch/") + QLatin1String(name)));
        if (std::strcmp(name, "zeziv-vok-game-new") != 0)
            folder.write(QStringLiteral("scratch/%1/users").arg(QLatin1String(name)), ended.toUtf8());
    }
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path(QStringLiteral("scratch/zeziv-vok-game-other"))).constData(), 65534, 65534), 0);
    }
    playOnce();
    const QStringList kept = root ? QStringList{"zeziv-vok-game-new", "zeziv-vok-game-other"} : QStringList{"zeziv-vok-game-new"};
    EXPECT_EQ(scratch(), kept);
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);
}

// Two builds at once into one new OUT, a hundred times over (25 OUTs at a time), and builds
// killed at random moments: every OUT is missing or whole, exactly one build of each pair
// succeeds, no private folder stays behind a build that ended, and the game folder is untouched.
TEST_F(ModFolders, ConcurrentAndKilledBuildsLeaveNoOutOrAWholeOne)
{
    QDir().mkpath(path(QStringLiteral("mod/levels")));
    folder.write(QStringLiteral("mod/gravity.json"), R"({"weapons": {"5": {"gravity": 1234}}})");
    folder.write(QStringLiteral("mod/mod.json"), R"({"name": "heavy", "documents": ["gravity.json"]})");
    folder.write(QStringLiteral("mod/levels/power.lev"), randomPowerlevel().replace(0, 3, "mod"));
    const Outcome reference = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("reference")});
    ASSERT_EQ(reference.code, 0) << reference.err.constData();
    const std::map<QString, QByteArray> whole = stateOf(path(QStringLiteral("reference"))).bytes;
    ASSERT_EQ(whole.size(), 4u);

    const auto startBuild = [&](QProcess& process, const QString& out) {
        process.setWorkingDirectory(path(QString()));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZEZIV_VOK_BINARY), {kBuild, QStringLiteral("mod"), QStringLiteral("game"), out});
    };
    const auto privateFolders = [&] {
        return QDir(path(QString())).entryList({QStringLiteral(".*.vok-build-*")}, QDir::Dirs | QDir::Hidden);
    };
    // How long a build alone takes: the second of a pair starts at a random moment within it.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("timed")}).code, 0);
    const qint64 buildMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    QRandomGenerator random(20270104);
    constexpr int kRounds = 100;
    constexpr int kAtOnce = 25;
    for (int first = 0; first < kRounds; first += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> builds(2 * kAtOnce);
        for (int round = first; round < first + kAtOnce; ++round)
            startBuild(*(builds[size_t(2 * (round - first))] = std::make_unique<QProcess>()), QStringLiteral("out%1").arg(round));
        for (int round = first; round < first + kAtOnce; ++round) {
            QThread::usleep(unsigned(random.bounded(2 * buildMicroseconds / kAtOnce)));
            startBuild(*(builds[size_t(2 * (round - first) + 1)] = std::make_unique<QProcess>()), QStringLiteral("out%1").arg(round));
        }
        for (int round = first; round < first + kAtOnce; ++round) {
            int succeeded = 0;
            for (int twice = 0; twice < 2; ++twice) {
                QProcess& build = *builds[size_t(2 * (round - first) + twice)];
                ASSERT_TRUE(build.waitForFinished(60000));
                succeeded += build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0;
            }
            EXPECT_EQ(succeeded, 1) << "round " << round;
            EXPECT_TRUE(stateOf(path(QStringLiteral("out%1").arg(round))).bytes == whole) << "round " << round;
        }
    }
    EXPECT_TRUE(privateFolders().isEmpty()) << privateFolders().join(QLatin1Char(' ')).toStdString();

    // Killed at any moment from its start to about its end, ten builds of one OUT each time.
    constexpr int kKilled = 10;
    int whole_ = 0;
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<std::unique_ptr<QProcess>> builds;
        for (int i = 0; i < kKilled; ++i)
            startBuild(*builds.emplace_back(std::make_unique<QProcess>()), QStringLiteral("killed%1").arg(i));
        for (auto& build : builds)
            build->waitForStarted();
        // Each one killed at its own moment, from its start to past the end of a build alone.
        std::vector<qint64> moments;
        for (int i = 0; i < kKilled; ++i)
            moments.push_back(random.bounded(2 * buildMicroseconds));
        std::sort(moments.begin(), moments.end());
        QElapsedTimer since;
        since.start();
        for (int i = 0; i < kKilled; ++i) {
            const qint64 wait = moments[size_t(i)] - since.nsecsElapsed() / 1000;
            if (wait > 0)
                QThread::usleep(unsigned(wait));
            ::kill(pid_t(builds[size_t(i)]->processId()), SIGKILL);
        }
        for (int i = 0; i < kKilled; ++i) {
            builds[size_t(i)]->waitForFinished(60000);
            const QString out = path(QStringLiteral("killed%1").arg(i));
            if (QFileInfo::exists(out)) {
                EXPECT_TRUE(stateOf(out).bytes == whole) << out.toStdString();
                ++whole_;
                QDir(out).removeRecursively();
            }
        }
    }
    // The next build of each OUT removes what the killed ones left.
    for (int i = 0; i < kKilled; ++i) {
        const Outcome again = run({kBuild, QStringLiteral("mod"), QStringLiteral("game"), QStringLiteral("killed%1").arg(i)});
        EXPECT_EQ(again.code, 0) << again.err.constData();
    }
    EXPECT_TRUE(privateFolders().isEmpty()) << privateFolders().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(stateOf(path(QStringLiteral("game"))) == game);
    std::printf("%d of %d builds had finished when killed\n", whole_, 2 * kKilled);
}

// --verbose compares the files of the folders it names without holding them in memory: a 4 GiB
// file (sparse, so it takes no disk) in the game folder, under a 1.5 GiB limit of the address
// space, leaves the report as it would be without it.
TEST_F(ModFolders, VerboseComparesTheFoldersFilesWithoutReadingThemWhole)
{
    QFile big(path(QStringLiteral("game/big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(4) << 30));
    big.close();
    QProcess process;
    process.setWorkingDirectory(path(QString()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        const struct rlimit space{rlim_t(3) << 29, rlim_t(3) << 29};
        ::setrlimit(RLIMIT_AS, &space);
    });
    process.start(QStringLiteral(ZEZIV_VOK_BINARY), {QStringLiteral("mod"), QStringLiteral("init"), QStringLiteral("mod"),
                                                    QStringLiteral("game"), QStringLiteral("-v")});
    const Outcome init = outcomeOf(process);
    EXPECT_EQ(init.code, 0) << init.err.constData();
    EXPECT_TRUE(init.err.contains("mod/mod.json: ") && init.err.contains(" bytes written")) << init.err.constData();
    EXPECT_FALSE(init.err.contains("big.bin")) << init.err.constData();
}
