#include "cli/commands.h"

#include "cli/stop_signals.h"
#include "files/errors.h"
#include "mods/game_folder.h"
#include "mods/game_run.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <unistd.h>

namespace vok::cli {

namespace {

// How long DOSBox is given to end after SIGTERM before it is killed.
constexpr int kDosBoxEndMilliseconds = 5000;

// Builds the copy in a run folder and runs DOSBox there; a stop signal ends DOSBox, and the folders
// go whatever way the run ends short of a kill. -1 when a signal stopped it.
int playCopy(const QStringList& mods, const QString& game, const BuildOptions& options, const QString& dosBox,
             StopSignals& stop)
{
    // The copy goes into TMPDIR, and with it DOSBox's link and configuration where that name is plain.
    const RunFolder scratch(QDir::tempPath());
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("game"));
    buildMods(mods, game, copy, options);
    if (stop.caught())
        return -1;
    const QString exe = findGameExecutable({copy});
    if (exe.isEmpty())
        throw Error(QStringLiteral("zeziv.exe was not found in %1").arg(game));
    // No name of the game's folder reaches DOSBox.
    const DosBoxLaunch launch = prepareDosBoxLaunch(exe, scratch.path());
    const auto removeLaunch = qScopeGuard([&] {
        if (!launch.folder.isEmpty() && launch.folder != scratch.path())
            QDir(launch.folder).removeRecursively();
    });
    if (!launch.failure.isEmpty())
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, launch.failure));
    QProcess dosBoxRun;
    dosBoxRun.setProgram(dosBox);
    dosBoxRun.setArguments(launch.arguments);
    dosBoxRun.setWorkingDirectory(launch.folder);
    dosBoxRun.setProcessChannelMode(QProcess::ForwardedChannels);
    dosBoxRun.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    QObject::connect(&dosBoxRun, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dosBoxRun, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, &dosBoxRun, &QProcess::kill);
    QObject::connect(&stop, &StopSignals::stopAsked, &dosBoxRun, [&] {
        dosBoxRun.terminate();
        if (!killer.isActive())
            killer.start(kDosBoxEndMilliseconds);
    });
    dosBoxRun.start();
    if (!dosBoxRun.waitForStarted(-1))
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, dosBoxRun.errorString()));
    // Both folders are in use while this process or DOSBox runs: a kill of this one leaves them to
    // the next run once DOSBox has ended too.
    const QList<qint64> users{qint64(::getpid()), dosBoxRun.processId()};
    recordRunFolderUsers(scratch.path(), users);
    if (launch.folder != scratch.path())
        recordRunFolderUsers(launch.folder, users);
    if (stop.caught())
        emit stop.stopAsked();
    if (dosBoxRun.state() != QProcess::NotRunning)
        loop.exec();
    if (stop.caught())
        return -1;
    if (dosBoxRun.exitStatus() != QProcess::NormalExit)
        throw Error(QStringLiteral("%1 ended abnormally").arg(dosBox));
    return dosBoxRun.exitCode();
}

} // namespace

int playMods(const QStringList& mods, const QString& game, const BuildOptions& options)
{
    const QString dosBox = findDosBox();
    if (dosBox.isEmpty())
        throw Error(QStringLiteral("DOSBox was not found: install it with apt-get install dosbox"));
    // The copies of runs that were killed go once their DOSBox has ended.
    removeEndedRunFolders();
    StopSignals stop;
    int status = 0;
    try {
        status = playCopy(mods, game, options, dosBox, stop);
    } catch (const Error&) {
        stop.endAsCaught();
        throw;
    }
    // Everything is removed now: the process ends as the signal would have ended it.
    stop.endAsCaught();
    return status;
}

} // namespace vok::cli
