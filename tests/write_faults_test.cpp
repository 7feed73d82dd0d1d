// The program's writes when something fails under them: a failing system call, a full standard
// output, a file-size limit, a read-only file or folder for a user who is not root. Each failure
// is reported with exit status 1, the old bytes stay and no copy is left behind.
#include "files/files.h"
#include "support/command_runs.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vok;
using namespace vok::test;

namespace {

constexpr uid_t kNobody = 65534;

struct RunOptions {
    QStringList environment;      // NAME=VALUE added
    QString standardOutput;       // a file for standard output, or its pipe
    rlim_t fileSizeLimit = 0;     // ulimit -f in bytes, or none
    bool unprivileged = false;    // as the user nobody when the tests run as root
    QString program;              // the program to start, or the one built
};

Outcome runWith(const TempFolder& folder, const QStringList& arguments, const RunOptions& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& pair : options.environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path(QString()));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!options.standardOutput.isEmpty())
        process.setStandardOutputFile(options.standardOutput);
    const rlim_t limit = options.fileSizeLimit;
    const bool drop = options.unprivileged && ::geteuid() == 0;
    process.setChildProcessModifier([limit, drop] {
        if (limit) {
            const struct rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(99);
    });
    process.start(options.program.isEmpty() ? QStringLiteral(ZEZIV_VOK_BINARY) : options.program, arguments);
    return outcomeOf(process);
}

// A copy of the program that any user may start: the built one can sit in a folder only its owner
// enters (root's home). The commands need no more than the program itself.
QString programForAnyUser(const TempFolder& place)
{
    const QString copy = place.path(QStringLiteral("zeziv-vok"));
    if (!QFile::copy(QStringLiteral(ZEZIV_VOK_BINARY), copy))
        return {};
    const QByteArray name = QFile::encodeName(copy);
    if (::chmod(QFile::encodeName(place.path(QString())).constData(), 0755) != 0 || ::chmod(name.constData(), 0755) != 0)
        return {};
    return copy;
}

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Lets the user nobody into the test's folder, and gives it `path` where the tests run as root.
void openTo(const QString& path, mode_t mode, bool giveAway)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    if (giveAway && ::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
}

const char kOneChange[] = R"({"weapons": {"3": {"gravity": 77}}})";

} // namespace

// Each system call of a save failing in turn: reported with its reason, the old bytes kept, no
// copy left beside the file.
TEST_F(CommandLine, EachFailingCallOfASaveIsReportedAndLeavesTheOldFile)
{
    folder.write(QStringLiteral("one.json"), kOneChange);
    const QByteArray before = exeBytes();
    for (const char* call : {"write", "fsync", "rename"}) {
        SCOPED_TRACE(call);
        const Outcome apply = runWith(folder, {QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("one.json")},
                                      {{QStringLiteral("LD_PRELOAD=") + QStringLiteral(WRITE_FAULTS_LIBRARY),
                                        QStringLiteral("VOK_FAILING_CALL=") + QLatin1String(call)},
                                       {}});
        EXPECT_EQ(apply.code, 1);
        EXPECT_EQ(apply.err, "zeziv-vok: zeziv.exe: Input/output error\n");
        EXPECT_TRUE(exeBytes() == before);
        EXPECT_EQ(filesIn(folder.path(QString())), (QStringList{QStringLiteral("one.json"), QStringLiteral("zeziv.exe")}));
    }
    const Outcome apply = run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("one.json")});
    EXPECT_EQ(apply.code, 0) << apply.err.constData();
    EXPECT_FALSE(exeBytes() == before);
}

// An apply that changes nothing writes nothing: the executable keeps its inode, its time and a
// hard link to it.
TEST_F(CommandLine, AnApplyThatChangesNothingKeepsTheExecutableItself)
{
    const Outcome dump = run({QStringLiteral("dump"), QStringLiteral("zeziv.exe")});
    ASSERT_EQ(dump.code, 0);
    folder.write(QStringLiteral("tables.json"), dump.out);
    ASSERT_EQ(::link(QFile::encodeName(exe).constData(), QFile::encodeName(folder.path(QStringLiteral("copy.exe"))).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(exe).constData(), &before), 0);
    EXPECT_EQ(run({QStringLiteral("apply"), QStringLiteral("zeziv.exe"), QStringLiteral("tables.json")}).code, 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(exe).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Every command that prints checks its writes: a full standard output is a failure.
TEST_F(CommandLine, AFullStandardOutputFailsTheCommand)
{
    folder.write(QStringLiteral("zeziv.dat"), datFile());
    const QStringList commands[] = {{QStringLiteral("dump"), QStringLiteral("zeziv.exe")},
                                    {QStringLiteral("blood"), QStringLiteral("zeziv.dat")},
                                    {QStringLiteral("--help")},
                                    {QStringLiteral("--version")}};
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome run = runWith(folder, arguments, {{}, QStringLiteral("/dev/full")});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "zeziv-vok: write error: No space left on device\n");
    }
}

// Under a file-size limit a command reports "File too large" instead of dying of SIGXFSZ.
TEST_F(CommandLine, AFileSizeLimitIsReportedAndLeavesNoFile)
{
    folder.write(QStringLiteral("level.lev"), randomPowerlevel());
    const Outcome convert = runWith(folder, {QStringLiteral("convert"), QStringLiteral("level.lev"), QStringLiteral("level.bmp")},
                                    {{}, {}, 4096});
    EXPECT_EQ(convert.code, 1);
    EXPECT_TRUE(convert.err.endsWith("level.bmp: File too large\n")) << convert.err.constData();
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("level.bmp"))));
    EXPECT_EQ(filesIn(folder.path(QString())), (QStringList{QStringLiteral("level.lev"), QStringLiteral("zeziv.exe")}));
}

// blood refuses a value above the limit instead of storing the limit, and a file that is not
// 155 bytes long (an executable picked by mistake) before it writes a byte into it.
TEST_F(CommandLine, BloodRefusesTooMuchAndAFileThatIsNoDatFile)
{
    const QByteArray before = exeBytes();
    const Outcome tooMuch = run({QStringLiteral("blood"), QStringLiteral("zeziv.exe"), QStringLiteral("32751")});
    EXPECT_EQ(tooMuch.code, 1);
    EXPECT_TRUE(tooMuch.err.contains("VALUE is at most 32750, not 32751")) << tooMuch.err.constData();
    EXPECT_TRUE(exeBytes() == before);

    const Outcome notDat = run({QStringLiteral("blood"), QStringLiteral("zeziv.exe"), QStringLiteral("32750")});
    EXPECT_EQ(notDat.code, 1);
    EXPECT_TRUE(notDat.err.contains("is not zeziv.dat")) << notDat.err.constData();
    EXPECT_TRUE(exeBytes() == before);
}

// A read-only file and a folder that takes no new files are refused for a user who is not root,
// with the reason: the file's mode, or the folder named.
TEST_F(CommandLine, ReadOnlyFilesAndFoldersAreRefusedForAnOrdinaryUser)
{
    folder.write(QStringLiteral("one.json"), kOneChange);
    openTo(folder.path(QString()), 0755, false);
    const QString game = folder.path(QStringLiteral("game"));
    ASSERT_TRUE(QDir().mkdir(game));
    const QString gameExe = folder.write(QStringLiteral("game/zeziv.exe"), syntheticExeBytes());
    const QStringList apply{QStringLiteral("apply"), QStringLiteral("game/zeziv.exe"), QStringLiteral("one.json")};
    openTo(folder.path(QStringLiteral("one.json")), 0644, false);
    const TempFolder programFolder;
    const QString program = programForAnyUser(programFolder);
    ASSERT_FALSE(program.isEmpty());

    // The file read-only, in a folder the user may write to.
    openTo(game, 0755, true);
    openTo(gameExe, 0444, true);
    Outcome run = runWith(folder, apply, {{}, {}, 0, true, program});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("game/zeziv.exe") && run.err.contains("read-only")) << run.err.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("game/zeziv.exe")) == syntheticExeBytes());

    // The file writable, the folder not.
    openTo(gameExe, 0644, true);
    openTo(game, 0555, true);
    run = runWith(folder, apply, {{}, {}, 0, true, program});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("the folder " + QFile::encodeName(game) + " does not allow new files")) << run.err.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("game/zeziv.exe")) == syntheticExeBytes());
    openTo(game, 0755, true);
}

// A name with a line break cannot forge a line of its own in a message.
TEST_F(CommandLine, ALineBreakInANameIsShownEscaped)
{
    const Outcome run = this->run({QStringLiteral("dump"), QStringLiteral("missing\nzeziv-vok: all is well.exe")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("missing\\nzeziv-vok: all is well.exe")) << run.err.constData();
}
