#include "platform/game.h"

#include "files/errors.h"

#include <QCoreApplication>
#include "mods/game_run.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vok {

namespace {

#ifdef Q_OS_WIN
const QString windowsFailure = QStringLiteral("error executing zeziv.exe /n ! (no sound because you use NT based windows) \r"
                                              "make sure that zeziv vok is in same folder as zeziv !");
#else
// "a, b or c", each folder named once.
QString folderList(const QStringList& folders)
{
    QStringList names;
    for (const QString& folder : folders) {
        const QString name = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
        if (!names.contains(name))
            names << name;
    }
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QCoreApplication::translate("vok::Game", " or ") + last;
}
#endif

} // namespace

GameStartResult startGame(const QStringList& folders)
{
    const QString game = findGameExecutable(folders);
#ifdef Q_OS_WIN
    if (game.isEmpty() || !QProcess::startDetached(game, {QStringLiteral("/n")}, QFileInfo(game).absolutePath()))
        return {windowsFailure};
    return {};
#else
    if (game.isEmpty())
        return {QCoreApplication::translate("vok::Game", "zeziv.exe was not found in %1").arg(folderList(folders))};
    const QString emulator = findDosBox();
    if (emulator.isEmpty())
        return {QCoreApplication::translate("vok::Game", "DOSBox was not found: install it with apt-get install dosbox")};
    // No name of the game's folder reaches DOSBox: it gets a link by a plain name and a
    // configuration of its own (prepareDosBoxLaunch).
    // The folders of earlier runs go once their DOSBox has ended.
    removeEndedRunFolders();
    const DosBoxLaunch launch = prepareDosBoxLaunch(game);
    if (!launch.failure.isEmpty())
        return {QCoreApplication::translate("vok::Game", "%1 could not be started: %2").arg(emulator, launch.failure)};
    qint64 started = 0;
    if (!QProcess::startDetached(emulator, launch.arguments, launch.folder, &started)) {
        QDir(launch.folder).removeRecursively();
        return {QCoreApplication::translate("vok::Game", "%1 could not be started").arg(emulator)};
    }
    // From now on the folder is DOSBox's: it stays while DOSBox runs, whatever becomes of the toolkit.
    try {
        recordRunFolderUsers(launch.folder, {started});
    } catch (const Error&) {
        // The toolkit's own record stays: the folder then goes after the toolkit ends.
    }
    return {};
#endif
}

} // namespace vok
