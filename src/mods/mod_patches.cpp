/*
 * Turns the differences between a game folder and a build of it into BPS patches, and takes a
 * patch of the executable back into a mod. The export walks the list from folderChanges, writes
 * each patch and then the index into a BuildFolder, and publishes it last. The import applies the
 * patch in memory, puts the result into a scratch build of the mod and hands that build to
 * saveModChanges. The mod itself is first written there, after the checks of the patch have
 * passed.
 */
#include "mods/mod_patches.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/bps_patch.h"
#include "formats/exe_constants.h"
#include "mods/build_folder.h"
#include "mods/executable_changes.h"
#include "mods/folder_changes.h"
#include "mods/game_folder.h"
#include "mods/mod_build.h"
#include "mods/mod_confinement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vok {

namespace {

// The file `name` (relative, as folderChanges spells it) in `folder`, its last part matched in any letter case.
QString fileOf(const QString& folder, const QString& name)
{
    // The exact spelling wins. If the search in any letter case finds nothing either, the exact
    // path is returned, so the caller still has a name to read.
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QFileInfo info(exact);
    const QString found = fileInFolder(info.path(), info.fileName());
    return found.isEmpty() ? exact : found;
}

QByteArray patchIndex(const QList<ModPatchFile>& patches)
{
    QString text = QStringLiteral("BPS patches of the game's files (zeziv-vok patch, Floating IPS or beat apply them).\n"
                                  "Each patch, the file it applies to and its CRC32, and the CRC32 of the result:\n");
    for (const ModPatchFile& patch : patches) {
        const QString base = patch.newFile ? QStringLiteral("%1 (a new file: patch an empty file)").arg(patch.base)
                                           : QStringLiteral("%1 (CRC32 %2)").arg(patch.base, crcText(patch.baseCrc));
        text += QStringLiteral("%1: %2 -> CRC32 %3\n").arg(patch.patch, base, crcText(patch.resultCrc));
    }
    return text.toUtf8();
}

} // namespace

QList<ModPatchFile> exportModPatches(const QString& game, const QString& built, const QString& folder)
{
    // Game and build both count as inputs here, so no patch can land in a folder that is being
    // compared.
    refuseOverlappingFolders(game, {built}, folder);
    const FolderChanges changes = folderChanges(game, built);
    BuildFolder out(folder);
    QList<ModPatchFile> patches;
    for (const FileChanges& file : changes.files) {
        if (file.presence == FileChanges::Presence::Removed)
            continue; // a patch makes a file; a player removes one without it
        // Only an added backup is passed over; one the game folder already held gets a patch when
        // it differs.
        if (file.presence == FileChanges::Presence::Added && isConstantsBackup(file.name))
            continue;
        ModPatchFile made;
        made.base = file.name;
        // Appended to the whole name, so zeziv.exe gives zeziv.exe.bps and files that differ only
        // in their extension keep separate patches.
        made.patch = file.name + QStringLiteral(".bps");
        made.newFile = file.presence == FileChanges::Presence::Added;
        // A new file is patched from empty bytes, whose CRC32 is 0.
        const QByteArray base = made.newFile ? QByteArray() : readWholeFile(fileOf(game, file.name));
        const QByteArray result = readWholeFile(fileOf(built, file.name));
        made.baseCrc = crc32(base);
        made.resultCrc = crc32(result);
        const QString path = QDir(out.path()).filePath(made.patch);
        // A name may hold a folder, which has to exist before the patch is written into it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        saveFileAtomically(path, makeBpsPatch(base, result));
        patches << made;
    }
    saveFileAtomically(QDir(out.path()).filePath(QLatin1String(kPatchIndexName)), patchIndex(patches));
    // An exception above skips this call, so an incomplete set of patches is not published.
    out.publish();
    return patches;
}

ModSaveReport importExecutablePatch(const QString& mod, const QString& game, const QString& patch)
{
    const QString exe = findGameExecutable({game});
    if (exe.isEmpty())
        throw OpenError(QDir(game).filePath(QStringLiteral("zeziv.exe")), QStringLiteral("No such file"));
    const QByteArray patchBytes = readWholeFile(patch, kWholeFileLimit * 2, QStringLiteral("a BPS patch"));
    const QByteArray original = readWholeFile(exe);
    QByteArray result;
    try {
        const BpsPatchHeader header = readBpsPatchHeader(patchBytes);
        const quint32 gameCrc = crc32(original);
        // Compared before the patch is applied, so that a patch of another executable is reported
        // with both CRC32s.
        if (header.sourceCrc != gameCrc)
            throw Error(QStringLiteral("the patch is of a zeziv.exe with the CRC32 %1, and %2 has the CRC32 %3")
                            .arg(crcText(header.sourceCrc), exe, crcText(gameCrc)));
        result = applyBpsPatch(patchBytes, original, kWholeFileLimit);
        if (result.size() != original.size())
            throw Error(QStringLiteral("it makes a file of %1 bytes of the %2 of %3, and a mod changes zeziv.exe only in place")
                            .arg(result.size()).arg(original.size()).arg(exe));
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(patch, e.message()));
    }

    // The mod's build as it stands, with the patch's zeziv.exe in it.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    const QString built = QDir(scratch.path()).filePath(QStringLiteral("built"));
    if (QFileInfo::exists(QDir(mod).filePath(QLatin1String(kModManifestName)))) {
        // Built without force: a mod that conflicts with this game stops the import here, before
        // the mod is written.
        buildMods(game, {mod}, built);
    } else {
        // With no mod.json there is nothing to apply, so a plain copy of the game stands for the
        // build.
        QDir().mkpath(built);
        copyGameFolder(game, built);
    }
    const QString builtExe = QDir(built).filePath(QFileInfo(exe).fileName());
    // The whole executable is replaced, so changes the mod's own build made to it stay only if the
    // patch's result holds them too.
    saveFileAtomically(builtExe, result);
    try {
        // Called for its exception alone; saveModChanges makes its own comparison.
        executableChanges(exe, builtExe); // only a game executable becomes a table document
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: the zeziv.exe it makes is refused: %2").arg(patch, e.message()));
    }
    return saveModChanges(mod, game, built);
}

} // namespace vok
