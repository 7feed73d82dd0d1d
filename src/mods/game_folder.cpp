/*
 * Finds the game and a DOSBox to run it, prepares the private folder that DOSBox is started with,
 * and reads and writes a mod's description. For a launch, the game's folder is reached through a
 * link with a plain name, and the configuration mounts that link instead of the real path.
 * readModManifest and modManifestText are counterparts, so a member added to one has to be added
 * to the other. Launch failures are returned as text, while a bad description throws Error.
 */
#include "mods/game_folder.h"

#include "files/errors.h"
#include "files/files.h"
#include "model/dat_file_model.h"
#include "mods/game_run.h"
#include "mods/mod_confinement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vok {

// Compares names without regard to case, since a game folder may spell them either way on a
// case-sensitive file system. Only files directly in the folder are looked at, and the result is
// empty when none fits.
QString fileInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& found : dir.entryList(QDir::Files))
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return QFileInfo(dir.filePath(found)).absoluteFilePath();
    return {};
}

// The order of the folders is their rank: the first one that holds the game wins.
QString findGameExecutable(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString game = fileInFolder(folder, QStringLiteral("zeziv.exe"));
        if (!game.isEmpty())
            return game;
    }
    return {};
}

QString findDosBox()
{
    // Tried in this order, so plain dosbox is taken when several are installed.
    for (const char* name : {"dosbox", "dosbox-staging", "dosbox-x"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

namespace {

// Whether DOSBox takes `path` as one plain word: no line break, quote, space or sign that its
// command line or its configuration would read as something else.
bool isPlainPath(const QString& path)
{
    // The ranges are spelled out to admit ASCII only; QChar::isLetter would also let through
    // letters such as é.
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
    // Qt may give an empty runtime location. isPlainPath refuses an empty path, so the loop then
    // goes on to /tmp.
    for (const QString& base : {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QStringLiteral("/tmp")}) {
        if (!isPlainPath(base))
            continue;
        const QString folder = makeRunFolder(base);
        if (!folder.isEmpty())
            return folder;
    }
    return {};
}

} // namespace

// The autoexec section holds DOS commands, hence the CRLF line ends. EXIT closes DOSBox once the
// game has ended. The folder goes between quotes unescaped, so it must hold no quote or line
// break.
QByteArray dosboxConfiguration(const QString& mountFolder)
{
    return QByteArrayLiteral("[autoexec]\r\n") + "MOUNT C \"" + QFile::encodeName(mountFolder) + "\"\r\n"
           + "C:\r\nZEZIV.EXE\r\nEXIT\r\n";
}

QStringList dosboxArguments(const QString& configuration)
{
    return {QStringLiteral("-conf"), configuration};
}

// Makes the link, then the configuration that mounts it, then the arguments. At the first failure
// it returns with `failure` set and no arguments; `folder` stays filled if the folder was already
// there.
DosBoxLaunch prepareDosBoxLaunch(const QString& game, const QString& privateFolder)
{
    DosBoxLaunch launch;
    launch.folder = isPlainPath(privateFolder) ? privateFolder : makePrivateFolder();
    if (launch.folder.isEmpty()) {
        launch.failure = QStringLiteral("no private folder for its configuration");
        return launch;
    }
    const QString link = launch.folder + QStringLiteral("/mount");
    const QString configuration = launch.folder + QStringLiteral("/dosbox.conf");
    // The game may lie under a path with spaces or quotes, which the link keeps out of the
    // configuration. symlink() fails when the name is already taken, so the folder must not have
    // served an earlier launch.
    if (::symlink(QFile::encodeName(QFileInfo(game).absolutePath()).constData(), QFile::encodeName(link).constData()) != 0) {
        launch.failure = QStringLiteral("%1: %2").arg(link, qt_error_string(errno));
        return launch;
    }
    QFile file(configuration);
    // QFile buffers its writes, so a full disk may show only at flush().
    if (!file.open(QIODevice::WriteOnly) || file.write(dosboxConfiguration(link)) < 0 || !file.flush()) {
        launch.failure = QStringLiteral("%1: %2").arg(configuration, file.errorString());
        return launch;
    }
    launch.arguments = dosboxArguments(configuration);
    return launch;
}

// Reads the members one by one and throws an Error that names the file, the member and the reason.
// Members that are absent keep the defaults of ModManifest.
ModManifest readModManifest(const QString& modFolder)
{
    const QString path = QDir(modFolder).filePath(QLatin1String(kModManifestName));
    // A FIFO or device in its place would block the read or never end.
    if (QFileInfo::exists(path))
        requireRegularFile(path);
    const QByteArray text = readWholeFile(path, qint64(1) << 20, QStringLiteral("a mod description"));
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    // This lambda always throws, and the code after each call relies on it not coming back.
    const auto fail = [&](const QString& where, const QString& why) {
        throw Error(QStringLiteral("%1: %2: %3").arg(path, where, why));
    };
    if (parseError.error != QJsonParseError::NoError)
        fail(QStringLiteral("line %1").arg(text.left(parseError.offset).count('\n') + 1), parseError.errorString());
    if (!json.isObject())
        fail(QStringLiteral("the document"), QStringLiteral("is not a JSON object"));
    const QJsonObject root = json.object();
    ModManifest manifest;
    // Each key points at the manifest field it fills, so the five text members share one branch
    // below.
    const std::pair<const char*, QString*> texts[] = {{"name", &manifest.name}, {"version", &manifest.version},
                                                     {"author", &manifest.author}, {"description", &manifest.description},
                                                     {"sprites", &manifest.sprites}};
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("documents")) {
            if (!it.value().isArray())
                fail(key, QStringLiteral("is not a list of table documents"));
            for (const QJsonValue& document : it.value().toArray()) {
                if (!document.isString() || document.toString().isEmpty())
                    fail(key, QStringLiteral("holds something that is not a file name"));
                manifest.documents << document.toString();
            }
        } else if (key == QLatin1String("new_levels")) {
            if (!it.value().isArray())
                fail(key, QStringLiteral("is not a list of level names"));
            for (const QJsonValue& level : it.value().toArray()) {
                if (!level.isString() || level.toString().isEmpty())
                    fail(key, QStringLiteral("holds something that is not a level's name"));
                manifest.newLevels << level.toString();
            }
        } else if (key == QLatin1String("blood")) {
            // Compared as a double first, so that no value is converted to int out of its range.
            const double value = it.value().toDouble(-1);
            if (!it.value().isDouble() || value < 0 || value > DatFileModel::kMostBlood || value != double(int(value)))
                fail(key, QStringLiteral("is not a whole number from 0 to %1").arg(DatFileModel::kMostBlood));
            manifest.blood = int(value);
        } else {
            const auto text = std::find_if(std::begin(texts), std::end(texts),
                                           [&](const auto& t) { return key == QLatin1String(t.first); });
            // An unknown key is an error, so a misspelled member is reported instead of being
            // ignored. The test must come before `text` is dereferenced below.
            if (text == std::end(texts))
                fail(key, QStringLiteral("is not a member of mod.json: it holds \"name\", \"version\", \"author\", "
                                         "\"description\", \"documents\", \"sprites\", \"new_levels\" and \"blood\""));
            if (!it.value().isString())
                fail(key, QStringLiteral("is not a text"));
            *text->second = it.value().toString();
        }
    }
    return manifest;
}

QByteArray modManifestText(const ModManifest& manifest)
{
    // These five are written even when empty; the three below only when they are set.
    QJsonObject root{{QStringLiteral("name"), manifest.name},
                     {QStringLiteral("version"), manifest.version},
                     {QStringLiteral("author"), manifest.author},
                     {QStringLiteral("description"), manifest.description},
                     {QStringLiteral("documents"), QJsonArray::fromStringList(manifest.documents)}};
    if (!manifest.sprites.isEmpty())
        root[QStringLiteral("sprites")] = manifest.sprites;
    if (!manifest.newLevels.isEmpty())
        root[QStringLiteral("new_levels")] = QJsonArray::fromStringList(manifest.newLevels);
    // Tests whether there is a value, not what it is, so a blood of 0 is still written.
    if (manifest.blood)
        root[QStringLiteral("blood")] = *manifest.blood;
    return QJsonDocument(root).toJson();
}

} // namespace vok
