#include "platform/game.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vok {

QString findGameExecutable(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList found = dir.entryList(QDir::Files);
        for (const QString& name : found) {
            if (name.compare(QLatin1String("zeziv.exe"), Qt::CaseInsensitive) == 0)
                return QFileInfo(dir.filePath(name)).absoluteFilePath();
        }
    }
    return {};
}

bool startGame(const QStringList& folders)
{
    const QString game = findGameExecutable(folders);
    if (game.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // Every supported Windows is of the NT family: no sound switch.
    return QProcess::startDetached(game, {QStringLiteral("/n")}, QFileInfo(game).absolutePath());
#else
    const QString emulator = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    if (emulator.isEmpty())
        return false;
    return QProcess::startDetached(emulator, {game}, QFileInfo(game).absolutePath());
#endif
}

QString gameStartFailureMessage()
{
#ifdef Q_OS_WIN
    return QStringLiteral("error executing zeziv.exe /n ! (no sound because you use NT based windows) \r"
                          "make sure that zeziv vok is in same folder as zeziv !");
#else
    return QStringLiteral("error executing zeziv.exe ! \rmake sure that zeziv vok is in same folder as zeziv !");
#endif
}

} // namespace vok
