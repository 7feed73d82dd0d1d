#include "cli/commands.h"

#include "formats/exchange_formats.h"
#include "formats/level_file.h"
#include "files/errors.h"
#include "files/files.h"
#include "mods/game_folder.h"
#include "mods/build_folder.h"
#include "mods/change_conflicts.h"
#include "mods/mod_confinement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vok::cli {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

bool isEmptyFolder(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A folder the command makes: one that does not exist yet, or an empty one.
void makeNewFolder(const QString& path, const char* what)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isDir() || !isEmptyFolder(path)))
        throw Error(QStringLiteral("%1 exists and is not an empty folder: %2 goes into a new one").arg(path, QLatin1String(what)));
    if (!QDir().mkpath(path))
        throw OpenError(path, QStringLiteral("the folder cannot be made"));
}

// Every file of the game folder into `out`, in sorted order, each with its permissions.
void copyGameFolder(const QString& game, const QString& out)
{
    if (!QFileInfo(game).isDir())
        throw OpenError(game, QStringLiteral("No such folder"));
    const QString root = QFileInfo(game).absoluteFilePath();
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    for (const QString& file : files) {
        const QString target = inFolder(out, file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        copyFile(inFolder(root, file), target);
    }
}

// The game's sprite file in `folder` (the game folder or its copy): the one it holds, or the one
// mod.json chooses; errors name `game`, the folder the modder knows.
QString gameSpriteFile(const QString& folder, const QString& game, const QString& chosen)
{
    QStringList found = QDir(folder).entryList(QDir::Files, QDir::Name);
    found = found.filter(QRegularExpression(QStringLiteral("\\.chr$"), QRegularExpression::CaseInsensitiveOption));
    if (!chosen.isEmpty()) {
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const QString& name) { return name.compare(chosen, Qt::CaseInsensitive) == 0; });
        if (match == found.end())
            throw Error(QStringLiteral("mod.json: sprites: %1 holds no sprite file %2 (it holds %3)")
                            .arg(game, chosen, found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "))));
        return inFolder(folder, *match);
    }
    if (found.size() == 1)
        return inFolder(folder, found.front());
    if (found.isEmpty())
        throw Error(QStringLiteral("%1 holds no sprite file (.chr) for the mod's sprites").arg(game));
    throw Error(QStringLiteral("%1 holds %2 sprite files (%3): choose the one the mod's sprites go into with "
                               "\"sprites\": \"NAME.chr\" in mod.json")
                    .arg(game).arg(found.size()).arg(found.join(QStringLiteral(", "))));
}

// The mod's file NAME with one of these extensions, in this order, resolved inside the mod
// folder; empty when it has none.
QString modFile(const QString& folder, const QString& name, const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        const QString found = fileInFolder(folder, name + extension);
        if (!found.isEmpty())
            return modMemberFile(folder, QFileInfo(found).fileName());
    }
    return {};
}

// The extensions of the registered formats of `content` that read, in list order.
QStringList readExtensions(ExchangeContent content)
{
    QStringList extensions;
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->content == content && format->can(FileAccess::Read))
            extensions << format->extensions;
    return extensions;
}

QStringList pictureExtensions()
{
    return readExtensions(ExchangeContent::Picture);
}

// The pictures and levels of one mod, applied to the game copy in `out` (the game folder is never
// written). Each step's error names the mod's file.
void applyModFiles(const QString& mod, const ModManifest& manifest, const QString& game, const QString& out,
                   const QString& exe, const BuildOptions& options)
{
    // Pictures are drawn over what the game holds, keeping every index whose colour they keep.
    const QString sprites = modFile(mod, QStringLiteral("sprites"), pictureExtensions() << QStringLiteral(".chr"));
    if (!sprites.isEmpty()) {
        const QString chr = gameSpriteFile(out, game, manifest.sprites);
        withFileInErrors(sprites, [&] {
            if (lowerExtension(sprites) == QLatin1String(".chr"))
                saveFileAtomically(chr, readWholeFile(sprites, qint64(1) << 20, QStringLiteral("a sprite file")));
            else
                convert(sprites, chr, {chr, false, options.crop});
        });
    }
    const QString levels = inFolder(mod, QStringLiteral("levels"));
    // System entries too, so that a FIFO or device among the levels is refused rather than skipped.
    const QStringList levelFiles = QDir(levels).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& file : levelFiles) {
        const QString path = modMemberFile(mod, QStringLiteral("levels/") + file);
        const QString shown = inFolder(levels, file);
        const QString name = QFileInfo(file).completeBaseName() + QStringLiteral(".lev");
        // The game's own spelling of the name; a level the game lacks only when mod.json adds it.
        QString target = fileInFolder(out, name);
        if (target.isEmpty()) {
            const bool added = std::any_of(manifest.newLevels.begin(), manifest.newLevels.end(),
                                           [&](const QString& level) { return level.compare(name, Qt::CaseInsensitive) == 0; });
            if (!added)
                throw Error(QStringLiteral("%1: the game has no level %2; a mod adds one only when mod.json lists it "
                                           "under \"new_levels\"").arg(shown, name));
            target = inFolder(out, name);
        }
        withFileInErrors(shown, [&] {
            if (lowerExtension(path) == QLatin1String(".lev")) {
                const QByteArray level = readWholeFile(path, kPowerlevelSize, QStringLiteral("a level"));
                if (!isLevelFileSize(level.size()))
                    throw Error(QStringLiteral("is %1 bytes, and a level is %2 bytes and a powerlevel %3")
                                    .arg(level.size()).arg(kPixelBlockSize).arg(kPowerlevelSize));
                saveFileAtomically(target, level);
            } else if (isPictureFileName(path, FileAccess::Read)) {
                convert(path, target, {QFileInfo::exists(target) ? target : QString(), QFileInfo::exists(target) && isPowerlevelSize(fileSize(target)), options.crop});
            } else {
                throw Error(QStringLiteral("is neither a level (.lev) nor a picture (%1)")
                                .arg(extensionList(ExchangeContent::Picture, FileAccess::Read)));
            }
        });
    }
    const QString font = modFile(mod, QStringLiteral("font"), pictureExtensions() << QStringLiteral(".lft"));
    if (!font.isEmpty())
        withFileInErrors(font, [&] { convertFont(font, exe); });
    const QString palette = modFile(mod, QStringLiteral("palette"), readExtensions(ExchangeContent::Colours));
    if (!palette.isEmpty())
        withFileInErrors(palette, [&] { convertPalette(palette, exe); });
}

// Every mod in order onto the game copy in `out`: the documents of all of them through one record
// of changes, so that two mods setting one member (blood too) apart are listed before anything is
// written; then each mod's pictures and levels, the later mod's over the earlier's.
void applyMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options)
{
    std::vector<ModManifest> manifests;
    for (const QString& mod : mods)
        manifests.push_back(readModManifest(mod));
    const QString exe = findGameExecutable({out});
    if (exe.isEmpty())
        throw Error(QStringLiteral("%1 holds no zeziv.exe").arg(game));

    ChangeConflicts run(options.force);
    QStringList documents;
    for (size_t i = 0; i < manifests.size(); ++i)
        for (const QString& document : manifests[i].documents) {
            // Named as the modder wrote it, once it is known to stay inside the mod folder.
            modMemberFile(mods[qsizetype(i)], document);
            documents << inFolder(mods[qsizetype(i)], document);
        }
    std::optional<int> blood;
    for (size_t i = 0; i < manifests.size(); ++i) {
        if (!manifests[i].blood)
            continue;
        run.beginSource(inFolder(mods[qsizetype(i)], QLatin1String(kModManifestName)));
        run.admits(QStringLiteral("blood"), {}, std::nullopt, QString::number(*manifests[i].blood));
        blood = manifests[i].blood;
    }
    // The tables are checked before anything is written, and the conflicts of both listed at once.
    if (!documents.isEmpty())
        applyTablesWith(exe, documents, run, TableBackup::None);
    run.finish();
    for (size_t i = 0; i < manifests.size(); ++i)
        applyModFiles(mods[qsizetype(i)], manifests[i], game, out, exe, options);
    if (blood) {
        const QString dat = fileInFolder(out, QStringLiteral("zeziv.dat"));
        if (dat.isEmpty())
            throw Error(QStringLiteral("%1: blood: %2 holds no zeziv.dat").arg(inFolder(mods.back(), QLatin1String(kModManifestName)), game));
        writeBlood(dat, *blood);
    }
}

} // namespace

void buildMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options)
{
    for (const QString& mod : mods)
        if (!QFileInfo::exists(inFolder(mod, QLatin1String(kModManifestName))))
            throw OpenError(inFolder(mod, QLatin1String(kModManifestName)), QStringLiteral("No such file"));
    refuseOverlappingFolders(game, mods, out);
    BuildFolder build(out);
    copyGameFolder(game, build.path());
    applyMods(mods, game, build.path(), options);
    build.publish();
}

void initMod(const QString& folder, const QString& game)
{
    const QString exe = findGameExecutable({game});
    if (exe.isEmpty())
        throw OpenError(inFolder(game, QStringLiteral("zeziv.exe")), QStringLiteral("No such file"));
    makeNewFolder(folder, "a new mod");
    try {
        ModManifest manifest;
        manifest.name = QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
        manifest.version = QStringLiteral("1.0");
        manifest.documents = QStringList{QStringLiteral("tables.json")};
        // A mod holds only what it changes, so that mods changing different members combine.
        saveFileAtomically(inFolder(folder, QStringLiteral("tables.json")), emptyTableDocument());
        const QStringList sprites = QDir(game).entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
        if (!sprites.isEmpty()) {
            // Of several sprite files the first is the mod's, written into mod.json where the modder sees it.
            if (sprites.size() > 1)
                manifest.sprites = sprites.front();
            convert(inFolder(game, sprites.front()), inFolder(folder, QStringLiteral("sprites.png")), {});
        }
        convertFont(exe, inFolder(folder, QStringLiteral("font.png")));
        saveFileAtomically(inFolder(folder, QLatin1String(kModManifestName)), modManifestText(manifest));
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
}

} // namespace vok::cli
