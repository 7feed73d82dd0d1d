#include "platform/game.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#endif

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
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Whether DOSBox takes `path` as one plain word: no line break, quote, space or sign that its
// command line or its configuration would read as something else.
bool isPlainPath(const QString& path)
{
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == '_'
              || u == '-' || u == '.'))
            return false;
    }
    return !path.isEmpty();
}

// A new folder of the user's own with a plain name: in the runtime folder, or in /tmp when that
// name is not plain. Empty when none can be made.
QString makePrivateFolder()
{
    for (const QString& base : {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QStringLiteral("/tmp")}) {
        if (!isPlainPath(base))
            continue;
        QByteArray name = QFile::encodeName(base + QStringLiteral("/zeziv-vok-game-XXXXXX"));
        if (::mkdtemp(name.data()))
            return QFile::decodeName(name);
    }
    return {};
}

QString findEmulator()
{
    for (const char* name : {"dosbox", "dosbox-staging", "dosbox-x"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}
#endif

} // namespace

QByteArray dosboxConfiguration(const QString& mountFolder)
{
    return QByteArrayLiteral("[autoexec]\r\n") + "MOUNT C \"" + QFile::encodeName(mountFolder) + "\"\r\n"
           + "C:\r\nZEZIV.EXE\r\nEXIT\r\n";
}

QStringList dosboxArguments(const QString& configuration)
{
    return {QStringLiteral("-conf"), configuration};
}

GameStartResult startGame(const QStringList& folders)
{
    const QString game = findGameExecutable(folders);
#ifdef Q_OS_WIN
    if (game.isEmpty() || !QProcess::startDetached(game, {QStringLiteral("/n")}, QFileInfo(game).absolutePath()))
        return {windowsFailure};
    return {};
#else
    if (game.isEmpty())
        return {QStringLiteral("zeziv.exe was not found in %1").arg(folderList(folders))};
    const QString emulator = findEmulator();
    if (emulator.isEmpty())
        return {QStringLiteral("DOSBox was not found: install it with apt-get install dosbox")};
    // The game's folder may be named anything, line breaks and quotes too, and DOSBox would read
    // such a name as commands: it gets a private link to the folder, by a plain name, and a
    // configuration of its own that mounts that link and runs the game.
    const QString privateFolder = makePrivateFolder();
    if (privateFolder.isEmpty())
        return {QStringLiteral("%1 could not be started: no private folder for its configuration").arg(emulator)};
    const QString link = privateFolder + QStringLiteral("/game");
    const QString configuration = privateFolder + QStringLiteral("/dosbox.conf");
    if (::symlink(QFile::encodeName(QFileInfo(game).absolutePath()).constData(), QFile::encodeName(link).constData()) != 0)
        return {QStringLiteral("%1 could not be started: %2: %3").arg(emulator, link, qt_error_string(errno))};
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write(dosboxConfiguration(link)) < 0 || !file.flush())
        return {QStringLiteral("%1 could not be started: %2: %3").arg(emulator, configuration, file.errorString())};
    file.close();
    if (!QProcess::startDetached(emulator, dosboxArguments(configuration), privateFolder))
        return {QStringLiteral("%1 could not be started").arg(emulator)};
    return {};
#endif
}

} // namespace vok
