/*
 * Loads a mod folder's description, turns the names in it into paths, and writes the description
 * back. Mod::open fills two views of mod.json, the checked manifest and the raw JSON object, and
 * save() merges them. A Mod made by the constructor alone has an empty raw object, so save() then
 * writes just the manifest's members.
 */
#include "mods/mod.h"

#include "files/errors.h"
#include "files/files.h"
#include "mods/mod_confinement.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace vok {

bool isModFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() && QFileInfo(QDir(path).filePath(QLatin1String(kModManifestName))).isFile();
}

Mod Mod::open(const QString& folder)
{
    Mod mod(folder, readModManifest(folder));
    // Checked whole by readModManifest above; read again only for what save() keeps.
    mod.read_ = QJsonDocument::fromJson(readWholeFile(mod.manifestPath(), qint64(1) << 20, QStringLiteral("a mod description"))).object();
    return mod;
}

Mod::Mod(const QString& folder, const ModManifest& manifest) : folder_(folder), manifest_(manifest) {}

QString Mod::manifestPath() const
{
    return QDir(folder_).filePath(QLatin1String(kModManifestName));
}

QStringList Mod::documentPaths() const
{
    QStringList paths;
    for (const QString& document : manifest_.documents) {
        // Called only for its check, which throws; the path handed back keeps the modder's
        // spelling.
        modMemberFile(folder_, document);
        paths << QDir(folder_).filePath(document);
    }
    return paths;
}

QString Mod::memberFile(const QString& name, const QStringList& extensions) const
{
    // The order of the extensions decides when several files match.
    for (const QString& extension : extensions) {
        const QString found = fileInFolder(folder_, name + extension);
        if (!found.isEmpty())
            return modMemberFile(folder_, QFileInfo(found).fileName());
    }
    return {};
}

std::vector<ModLevelFile> Mod::levelFiles() const
{
    const QString levels = QDir(folder_).filePath(QStringLiteral("levels"));
    // System entries too, so that a FIFO or device among the levels is refused rather than skipped.
    const QStringList names = QDir(levels).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    std::vector<ModLevelFile> files;
    // Only the last suffix is replaced: "a.b.png" stands for "a.b.lev". "x.lev" and "x.png" both
    // yield "x.lev", and both are returned.
    for (const QString& name : names)
        files.push_back({modMemberFile(folder_, QStringLiteral("levels/") + name), QDir(levels).filePath(name),
                         QFileInfo(name).completeBaseName() + QStringLiteral(".lev")});
    return files;
}

void Mod::save() const
{
    QJsonObject root = QJsonDocument::fromJson(modManifestText(manifest_)).object();
    // The manifest's values win over those read. The three named members are not carried over, so
    // a blood value cleared in the manifest does not come back from the old file.
    for (auto it = read_.begin(); it != read_.end(); ++it)
        if (!root.contains(it.key()) && !QStringList{"sprites", "new_levels", "blood"}.contains(it.key()))
            root.insert(it.key(), it.value());
    saveFileAtomically(manifestPath(), QJsonDocument(root).toJson());
}

} // namespace vok
