/*
 * Keeps one mod open for editing: the constructor builds the game with the mod into a private
 * folder, and the later calls compare, save or revert that working copy against the game folder,
 * which is only read here. The change set's JSON, taken at the open and again after saveMod(), is
 * the baseline that tells unsaved work. build() and buildToPlay() start from the mod folder, so
 * edits in the working copy reach them only after saveMod().
 */
#include "windows/mod_session.h"

#include "files/errors.h"
#include "files/files.h"
#include "mods/mod_save.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vok {

namespace {

constexpr int kRecentModCount = 8;

// A private folder in the user's runtime folder (else the temporary one), removed with the session.
std::unique_ptr<QTemporaryDir> privateFolder(const char* what)
{
    // The runtime location may be empty or name a missing folder, and QTemporaryDir does not
    // create missing parents.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    auto folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("zeziv-vok-%1-XXXXXX").arg(QLatin1String(what))));
    if (!folder->isValid())
        throw OpenError(folder->path(), folder->errorString());
    return folder;
}

// Cleaning the absolute path makes "/a" and "/a/" share one key, here ending in "L2E=". The URL
// alphabet has '-' and '_' where plain base64 has '+' and '/'.
QString settingsKey(const QString& modFolder)
{
    // A key holds no slash of its own: the path is one key, not a tree of groups.
    return QStringLiteral("mods/game/") + QString::fromLatin1(QDir::cleanPath(QFileInfo(modFolder).absoluteFilePath()).toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

// The mod is opened before the private folder is made, so an unreadable mod leaves no folder
// behind.
ModSession::ModSession(const QString& modFolder, const QString& game)
    : mod_(Mod::open(modFolder)), game_(QDir::cleanPath(QFileInfo(game).absoluteFilePath())), scratch_(privateFolder("mod"))
{
    workingCopy_ = QDir(scratch_->path()).filePath(QStringLiteral("game"));
    buildMods(game_, {mod_.folder()}, workingCopy_);
    saved_ = changeSetJson(changes());
}

FolderChanges ModSession::changes() const
{
    return folderChanges(game_, workingCopy_);
}

bool ModSession::differsFromSaved(const FolderChanges& changes) const
{
    return changeSetJson(changes) != saved_;
}

void ModSession::saveDescription(const QString& name, const QString& version, const QString& author, const QString& description)
{
    ModManifest& manifest = mod_.manifest();
    if (manifest.name == name && manifest.version == version && manifest.author == author && manifest.description == description)
        return;
    manifest.name = name;
    manifest.version = version;
    manifest.author = author;
    manifest.description = description;
    mod_.save();
}

QStringList ModSession::saveMod()
{
    const ModSaveReport report = saveModChanges(mod_.folder(), game_, workingCopy_);
    // The save wrote into the mod folder, so the mod is read again to match it; the baseline is
    // then taken anew.
    mod_ = Mod::open(mod_.folder());
    saved_ = changeSetJson(changes());
    return report.notCarried;
}

BuildResult ModSession::build(const QStringList& before, const QString& out, const BuildOptions& options,
                              const BuildProgress& progress) const
{
    return buildMods(game_, QStringList(before) << mod_.folder(), out, options, progress);
}

QString ModSession::buildToPlay(const QStringList& before, const BuildProgress& progress)
{
    std::unique_ptr<QTemporaryDir> folder = privateFolder("play");
    const QString out = QDir(folder->path()).filePath(QStringLiteral("game"));
    build(before, out, {}, progress);
    // The folder is kept only once the build succeeded; when build() throws, the local pointer
    // removes it.
    plays_.push_back(std::move(folder));
    return out;
}

void ModSession::revertFile(const QString& name)
{
    // An empty path stands for an absent file: with neither side present, nothing happens.
    const QString edited = fileInFolder(workingCopy_, name);
    const QString original = fileInFolder(game_, name);
    if (!original.isEmpty())
        saveFileAtomically(edited.isEmpty() ? QDir(workingCopy_).filePath(name) : edited, readWholeFile(original, 64 << 20));
    else if (!edited.isEmpty() && !QFile::remove(edited))
        throw InOutError(edited, QStringLiteral("could not be removed"));
}

QString ModSession::rememberedGame(const QString& modFolder)
{
    return QSettings().value(settingsKey(modFolder)).toString();
}

void ModSession::rememberGame(const QString& modFolder, const QString& game)
{
    QSettings().setValue(settingsKey(modFolder), QFileInfo(game).absoluteFilePath());
}

QStringList ModSession::recentMods()
{
    return QSettings().value(QStringLiteral("mods/recent")).toStringList();
}

void ModSession::addRecentMod(const QString& modFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(modFolder).absoluteFilePath());
    QStringList recent = recentMods();
    // Removing before prepending moves a known folder to the front instead of listing it twice.
    recent.removeAll(folder);
    recent.prepend(folder);
    QSettings().setValue(QStringLiteral("mods/recent"), recent.mid(0, kRecentModCount));
}

} // namespace vok
