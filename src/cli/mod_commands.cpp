#include "cli/commands.h"

#include "files/errors.h"
#include "mods/game_folder.h"
#include "mods/mod_build.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace vok::cli {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

} // namespace

void buildMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options)
{
    vok::buildMods(game, mods, out, options);
}

void initMod(const QString& folder, const QString& game)
{
    vok::initMod(folder, game, documentSchemaName());
}

int playMods(const QStringList& mods, const QString& game, const BuildOptions& options)
{
    const QString dosBox = findDosBox();
    if (dosBox.isEmpty())
        throw Error(QStringLiteral("DOSBox was not found: install it with apt-get install dosbox"));
    // A private scratch folder, which goes when DOSBox ends.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    const QString copy = inFolder(scratch.path(), QStringLiteral("game"));
    if (mods.isEmpty()) {
        makeNewFolder(copy, "the game");
        copyGameFolder(game, copy);
    } else {
        buildMods(mods, game, copy, options);
    }
    const QString exe = findGameExecutable({copy});
    if (exe.isEmpty())
        throw Error(QStringLiteral("zeziv.exe was not found in %1").arg(game));
    // The scratch folder holds DOSBox's link to the copy and its configuration too, so no name of
    // the game's folder reaches DOSBox and all of it goes when DOSBox ends.
    const DosBoxLaunch launch = prepareDosBoxLaunch(exe, scratch.path());
    if (!launch.failure.isEmpty())
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, launch.failure));
    QProcess dosBoxRun;
    dosBoxRun.setProgram(dosBox);
    dosBoxRun.setArguments(launch.arguments);
    dosBoxRun.setWorkingDirectory(launch.folder);
    dosBoxRun.setProcessChannelMode(QProcess::ForwardedChannels);
    dosBoxRun.setInputChannelMode(QProcess::ForwardedInputChannel);
    dosBoxRun.start();
    if (!dosBoxRun.waitForStarted(-1))
        throw Error(QStringLiteral("%1 could not be started: %2").arg(dosBox, dosBoxRun.errorString()));
    dosBoxRun.waitForFinished(-1);
    if (dosBoxRun.exitStatus() != QProcess::NormalExit)
        throw Error(QStringLiteral("%1 ended abnormally").arg(dosBox));
    return dosBoxRun.exitCode();
}

} // namespace vok::cli
