#include "mods/game_folder.h"

#include "files/errors.h"
#include "files/files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace vok {

QString fileInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& found : dir.entryList(QDir::Files))
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return QFileInfo(dir.filePath(found)).absoluteFilePath();
    return {};
}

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
    for (const char* name : {"dosbox", "dosbox-staging", "dosbox-x"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QStringList dosBoxGameArguments(const QString& game)
{
    return {game, QStringLiteral("-exit")};
}

ModManifest readModManifest(const QString& modFolder)
{
    const QString path = QDir(modFolder).filePath(QLatin1String(kModManifestName));
    const QByteArray text = readWholeFile(path, qint64(1) << 20, QStringLiteral("a mod description"));
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    const auto fail = [&](const QString& where, const QString& why) {
        throw Error(QStringLiteral("%1: %2: %3").arg(path, where, why));
    };
    if (parseError.error != QJsonParseError::NoError)
        fail(QStringLiteral("line %1").arg(text.left(parseError.offset).count('\n') + 1), parseError.errorString());
    if (!json.isObject())
        fail(QStringLiteral("the document"), QStringLiteral("is not a JSON object"));
    const QJsonObject root = json.object();
    ModManifest manifest;
    const std::pair<const char*, QString*> texts[] = {{"name", &manifest.name}, {"version", &manifest.version},
                                                     {"author", &manifest.author}, {"description", &manifest.description}};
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
        } else if (key == QLatin1String("blood")) {
            const double value = it.value().toDouble(-1);
            if (!it.value().isDouble() || value != double(int(value)) || value < 0 || value > 65535)
                fail(key, QStringLiteral("is not a whole number from 0 to 65535"));
            manifest.blood = int(value);
        } else {
            const auto text = std::find_if(std::begin(texts), std::end(texts),
                                           [&](const auto& t) { return key == QLatin1String(t.first); });
            if (text == std::end(texts))
                fail(key, QStringLiteral("is not a member of mod.json: it holds \"name\", \"version\", \"author\", "
                                         "\"description\", \"documents\" and \"blood\""));
            if (!it.value().isString())
                fail(key, QStringLiteral("is not a text"));
            *text->second = it.value().toString();
        }
    }
    return manifest;
}

QByteArray modManifestText(const ModManifest& manifest)
{
    QJsonObject root{{QStringLiteral("name"), manifest.name},
                     {QStringLiteral("version"), manifest.version},
                     {QStringLiteral("author"), manifest.author},
                     {QStringLiteral("description"), manifest.description},
                     {QStringLiteral("documents"), QJsonArray::fromStringList(manifest.documents)}};
    if (manifest.blood)
        root[QStringLiteral("blood")] = *manifest.blood;
    return QJsonDocument(root).toJson();
}

} // namespace vok
