/*
 * Writes the difference between a game folder and an edited copy as a mod, and shows the reverse
 * by building a mod and comparing the result with the game. ModWriter opens or starts the
 * manifest, sends each changed file to the document, sprites, level or blood route or lists it as
 * not carried, then saves mod.json and removes stale files. The report is shared by these steps:
 * the names recorded as written are what the removal spares.
 */
#include "mods/mod_save.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/exchange_formats.h"
#include "formats/exe_constants.h"
#include "formats/level_file.h"
#include "model/dat_file_model.h"
#include "mods/folder_changes.h"
#include "mods/game_folder.h"
#include "mods/mod.h"
#include "mods/mod_build.h"
#include "mods/mod_confinement.h"
#include "mods/picture_conversions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

namespace vok {

namespace {

const QString kTablesDocument = QStringLiteral("tables.json");

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}


// The mod being written: the files made so far, and what mod.json will say.
class ModWriter {
public:
    // Stops before the mod is touched when there is no scratch folder, since the trial pictures
    // are made there.
    ModWriter(const QString& mod, const QString& game, const QString& built) : mod_(mod), game_(game), built_(built)
    {
        if (!scratch_.isValid())
            throw OpenError(scratch_.path(), scratch_.errorString());
    }

    // The order matters: files are written first, then the mod.json that names them, and stale
    // files go last. An exception on the way therefore leaves those earlier files in place that
    // were not overwritten.
    void save()
    {
        const QFileInfo folder(mod_);
        if (QFileInfo::exists(inFolder(mod_, QLatin1String(kModManifestName)))) {
            theMod_.emplace(Mod::open(mod_));
        } else {
            // Hidden and system entries count, so a folder holding only a dot file is not empty. A
            // path that is a file is refused too.
            if (folder.exists() && (!folder.isDir() || !QDir(mod_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
                throw Error(QStringLiteral("%1 holds no mod.json and is not an empty folder: a mod is saved into a mod "
                                           "or a new folder").arg(mod_));
            ModManifest fresh;
            // cleanPath drops a trailing slash, without which the name would be empty: "mods/new/"
            // gives "new".
            fresh.name = QFileInfo(QDir::cleanPath(folder.absoluteFilePath())).fileName();
            fresh.version = QStringLiteral("1.0");
            theMod_.emplace(mod_, fresh);
        }
        ModManifest& manifest = theMod_->manifest();
        // Copied before the list is cleared below, because the removal at the end needs the old
        // names.
        const QStringList earlierDocuments = manifest.documents;
        // Compared before the mod folder is made, so a comparison that throws leaves no new folder
        // behind.
        const FolderChanges changes = folderChanges(game_, built_);
        if (!QDir().mkpath(mod_))
            throw OpenError(mod_, QStringLiteral("the folder cannot be made"));

        // Refilled from this change set alone, so an entry whose change has been undone in the
        // edited copy does not survive.
        manifest.documents.clear();
        manifest.newLevels.clear();
        manifest.blood.reset();
        bool spritesTaken = false;
        for (const FileChanges& file : changes.files) {
            const bool topLevel = !file.name.contains(QLatin1Char('/'));
            if (file.presence == FileChanges::Presence::Added && isConstantsBackup(file.name))
                continue; // the toolkit's own copy of the executable, which a save of the constants leaves
            if (file.presence == FileChanges::Presence::Removed) {
                notCarried(file.name, QStringLiteral("removed, and a mod removes no file of the game"));
            } else if (file.presence == FileChanges::Presence::Added) {
                // The kind is not enough: an added level of any other size is reported as not
                // carried.
                if (topLevel && (file.kind == FileChanges::Kind::Level || file.kind == FileChanges::Kind::Powerlevel)
                    && isLevelFileSize(file.sizeAfter))
                    addLevel(file.name);
                else
                    notCarried(file.name, QStringLiteral("added, and a mod adds only levels (.lev of a level's or a powerlevel's size)"));
            } else if (!topLevel) {
                notCarried(file.name, QStringLiteral("in a folder of the game's folder, where a mod changes nothing"));
            } else {
                switch (file.kind) {
                case FileChanges::Kind::Executable:
                    if (file.executable) {
                        writeFile(kTablesDocument, changeDocument(*file.executable));
                        manifest.documents << kTablesDocument;
                    } else {
                        // No document is listed in this case, so a tables.json that mod.json
                        // listed before is removed at the end.
                        notCarried(file.name, file.unlike);
                    }
                    break;
                case FileChanges::Kind::Sprites:
                    // The first changed sprite file in the list is the one taken. A second would
                    // be written under the same name, sprites.png or sprites.chr, and replace it.
                    if (spritesTaken)
                        notCarried(file.name, QStringLiteral("a second sprite file changed, and a mod changes one"));
                    else
                        saveSprites(file.name);
                    spritesTaken = true;
                    break;
                case FileChanges::Kind::Level:
                case FileChanges::Kind::Powerlevel:
                    saveLevel(file.name);
                    break;
                case FileChanges::Kind::DataFile:
                    saveBlood(file);
                    break;
                case FileChanges::Kind::Other:
                    notCarried(file.name, QStringLiteral("not a file of the game a mod changes"));
                    break;
                }
            }
        }
        // Saved before the removal, so that mod.json does not list a document that is already
        // gone.
        theMod_->save();
        report.written << QLatin1String(kModManifestName);
        removeEarlierFiles(earlierDocuments);
    }

    ModSaveReport report;

private:
    void notCarried(const QString& name, const QString& why)
    {
        report.notCarried << QStringLiteral("%1: %2").arg(inFolder(built_, name), why);
    }

    // Files of the mod other than mod.json go through here, because the name recorded, such as
    // "levels/a.png", is what removeEarlierFiles compares. A file written without being recorded
    // could be deleted again by the same save.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = inFolder(mod_, name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        saveFileAtomically(path, bytes);
        report.written << name;
    }

    // Writes the mod's file `picture` when `made` (the build's conversion of it over the game's
    // file, written to the path it gives) brings the edited file's bytes, else the edited file
    // itself as `raw`: a palette with one colour at two entries, say, would otherwise lose an edit.
    void writeExactly(const QString& picture, const QString& raw, const QString& edited,
                      const std::function<QString(const QString& picturePath)>& made)
    {
        // One limit serves both sprites and levels: the sum is above a powerlevel's size and above
        // the sprite limit.
        const QByteArray wanted = readWholeFile(edited, kPowerlevelSize + kSpriteLimit);
        const QString scratchPicture = scratch_.filePath(QFileInfo(picture).fileName());
        bool exact = false;
        try {
            // made() first writes the scratch picture, then returns the file rebuilt from it.
            // Equal bytes show that the picture carries the whole edit; an exception leaves
            // `exact` false and the edited file goes in instead.
            exact = readWholeFile(made(scratchPicture), kPowerlevelSize + kSpriteLimit) == wanted;
        } catch (const Error&) {
            // A file the picture route cannot read or make goes in as it is.
        }
        if (exact)
            writeFile(picture, readWholeFile(scratchPicture));
        else
            writeFile(raw, wanted);
    }

    // 1 << 20 is 1048576 bytes.
    static constexpr qint64 kSpriteLimit = qint64(1) << 20;

    // The game's file copied into the scratch folder, for a picture to be drawn over as the build does.
    QString scratchCopyOf(const QString& gameFile, const QString& name)
    {
        // Copied anew for each trial, since the one before has drawn over the file of this name.
        const QString copy = scratch_.filePath(name);
        saveFileAtomically(copy, readWholeFile(gameFile, kPowerlevelSize + kSpriteLimit));
        return copy;
    }

    void saveSprites(const QString& name)
    {
        // Of several sprite files, mod.json names the one the pictures go into; of one, nothing need.
        const QStringList chr = QDir(game_).entryList({QStringLiteral("*.chr")}, QDir::Files, QDir::Name);
        // QDir's name filter ignores letter case by default, so a name ending in .CHR counts too.
        // With a single sprite file the empty string clears a name set earlier.
        theMod_->manifest().sprites = chr.size() > 1 ? name : QString();
        const QString edited = inFolder(built_, name);
        writeExactly(QStringLiteral("sprites.png"), QStringLiteral("sprites.chr"), edited, [&](const QString& picture) {
            // As mod init writes it, and as the build draws it over the game's sheets.
            convert(edited, picture, {});
            // The base is the game's file and not the edited one: drawn over the edited file,
            // bytes the picture cannot hold would already be right and the comparison would prove
            // nothing.
            const QString built = scratchCopyOf(inFolder(game_, name), QStringLiteral("built.chr"));
            convert(picture, built, {built, false, false});
            return built;
        });
    }

    void saveLevel(const QString& name)
    {
        const QString edited = inFolder(built_, name);
        // Checked before either route, as the raw file would be no usable level at this size
        // either. An earlier picture of the level is then removed with the other stale files.
        if (!isLevelFileSize(fileSize(edited))) {
            notCarried(name, QStringLiteral("is %1 bytes, and a mod's level is %2 bytes and a powerlevel %3")
                                 .arg(fileSize(edited)).arg(kPixelBlockSize).arg(kPowerlevelSize));
            return;
        }
        // Only the last extension is dropped: "a.b.lev" becomes levels/a.b.png, or levels/a.b.lev
        // if it goes in raw.
        const QString base = QFileInfo(name).completeBaseName();
        writeExactly(QStringLiteral("levels/%1.png").arg(base), QStringLiteral("levels/%1").arg(name), edited, [&](const QString& picture) {
            convert(edited, picture, {});
            const QString built = scratchCopyOf(inFolder(game_, name), QStringLiteral("built.lev"));
            // Whether it is a powerlevel is asked of the game's copy, because that is the file
            // drawn over.
            convert(picture, built, {built, isPowerlevelSize(fileSize(built)), false});
            return built;
        });
    }

    // A level the game lacks goes in as it is, and mod.json lists it.
    void addLevel(const QString& name)
    {
        writeFile(QStringLiteral("levels/%1").arg(name), readWholeFile(inFolder(built_, name), kPowerlevelSize));
        // The list takes the bare name, without the folder: "a.lev" stands for levels/a.lev.
        // save() has already checked its size.
        theMod_->manifest().newLevels << name;
    }

    void saveBlood(const FileChanges& file)
    {
        if (!file.unlike.isEmpty()) {
            notCarried(file.name, file.unlike);
            return;
        }
        // A value above the limit is reported and not lowered to it; the manifest's blood then
        // stays unset, as it does when there is no new value.
        if (file.bloodAfter) {
            if (*file.bloodAfter > DatFileModel::kMostBlood)
                notCarried(file.name, QStringLiteral("the blood value %1 is above %2, the most a mod sets")
                                          .arg(*file.bloodAfter).arg(DatFileModel::kMostBlood));
            else
                theMod_->manifest().blood = file.bloodAfter;
        }
        // Independent of the blood value: with an allowed new value and 3 other bytes changed, the
        // value is saved and the 3 bytes are reported.
        if (file.otherBytes > 0)
            notCarried(file.name, QStringLiteral("%1 bytes besides the blood value differ, and a mod sets only the blood value")
                                      .arg(file.otherBytes));
    }

    // The mod's files the build would still apply that this save did not write: the documents
    // mod.json listed, the sprites, levels, font and palette pictures and files.
    void removeEarlierFiles(const QStringList& earlierDocuments)
    {
        QStringList earlier;
        for (const QString& document : earlierDocuments) {
            try {
                // Brings the listed name to the spelling used in report.written. For a mod at /m,
                // "./tables.json" resolves to /m/tables.json and comes back as "tables.json", so
                // the new document is not taken for a stale one.
                earlier << QDir(QFileInfo(mod_).absoluteFilePath()).relativeFilePath(QFileInfo(modMemberFile(mod_, document)).absoluteFilePath());
            } catch (const Error&) {
                // A name that leads out of the mod, or to nothing, is not the mod's to remove.
            }
        }
        // Taken from the list of readable formats, so a picture in any of them is found, not just
        // the PNG this save writes.
        const QStringList pictures = extensionsOf(ExchangeContent::Picture, FileAccess::Read);
        const std::pair<const char*, QStringList> kinds[] = {
            {"sprites", QStringList(pictures) << QStringLiteral(".chr")},
            {"font", QStringList(pictures) << QStringLiteral(".lft")},
            {"palette", extensionsOf(ExchangeContent::Colours, FileAccess::Read)}};
        // The whole name has to match, in any letter case: "Font.png" is a candidate, "font2.png"
        // is left alone.
        for (const QString& file : QDir(mod_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            for (const auto& [kind, extensions] : kinds)
                for (const QString& extension : extensions)
                    if (file.compare(QLatin1String(kind) + extension, Qt::CaseInsensitive) == 0)
                        earlier << file;
        // Every file directly in levels is a candidate, whatever its extension, so a text file
        // kept there goes as well. Subfolders are not entered.
        for (const QString& file : QDir(inFolder(mod_, QStringLiteral("levels"))).entryList(QDir::Files | QDir::Hidden | QDir::System))
            earlier << QStringLiteral("levels/") + file;
        for (const QString& file : earlier) {
            // Spares what this save wrote and skips a name collected twice, such as a document
            // listed in mod.json that also lies in levels; removing it a second time would fail
            // and throw.
            if (report.written.contains(file) || report.removed.contains(file))
                continue;
            QFile stale(inFolder(mod_, file));
            if (!stale.remove())
                throw InOutError(stale.fileName(), stale.errorString());
            report.removed << file;
        }
    }

    QString mod_;
    QString game_;
    QString built_;
    // Empty until save() has opened the mod or started a new one; the other methods use it without
    // a check, so they may run only after that.
    std::optional<Mod> theMod_;
    // Deleted with the writer, along with the trial pictures and copies.
    QTemporaryDir scratch_;
};

} // namespace

ModSaveReport saveModChanges(const QString& mod, const QString& game, const QString& built)
{
    for (const QString& folder : {game, built})
        if (!QFileInfo(folder).isDir())
            throw OpenError(folder, QStringLiteral("No such folder"));
    // An existing folder without a game executable is refused here, before the writer is made.
    if (findGameExecutable({game}).isEmpty())
        throw OpenError(inFolder(game, QStringLiteral("zeziv.exe")), QStringLiteral("No such file"));
    // The mod is written while both folders are read: it may be inside neither, nor they in it.
    refuseOverlappingFolders(game, {built}, mod);
    ModWriter writer(mod, game, built);
    writer.save();
    return writer.report;
}

FolderChanges modChanges(const QString& mod, const QString& game)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    // A subfolder that does not exist yet, since a build's output has to be new or empty.
    const QString built = QDir(scratch.path()).filePath(QStringLiteral("game"));
    // Without force, a conflict between the mod and this game is thrown and no change set is
    // returned.
    buildMods(game, {mod}, built);
    return folderChanges(game, built);
}

bool isConstantsBackup(const QString& name)
{
    // The bare file name is compared, in any letter case, so a file of that name inside a
    // subfolder is not taken for the backup.
    return name.compare(QFileInfo(backupPath(QStringLiteral("zeziv.exe"))).fileName(), Qt::CaseInsensitive) == 0;
}

} // namespace vok
