/*
 * Exports a mod's patches from a build made in a temporary folder, which goes when the function
 * returns, and imports a patch into a mod.
 */
#include "cli/commands.h"

#include "files/errors.h"
#include "mods/mod_build.h"
#include "mods/mod_confinement.h"
#include "mods/mod_patches.h"

#include <QDir>
#include <QTemporaryDir>

namespace vok::cli {

void exportModAsPatches(const QString& mod, const QString& game, const QString& folder)
{
    // Runs before the scratch folder is made, so a refusal leaves nothing to clear.
    refuseOverlappingFolders(game, {mod}, folder);
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    const QString built = QDir(scratch.path()).filePath(QStringLiteral("built"));
    vok::buildMods(game, {mod}, built);
    exportModPatches(game, built, folder);
}

QStringList importPatchIntoMod(const QString& mod, const QString& game, const QString& patch)
{
    return importExecutablePatch(mod, game, patch).notCarried;
}

} // namespace vok::cli
