/*
 * Hands the building and starting of mods to the outer vok functions, putting the game folder
 * first for a build and adding the document schema's name for a new mod.
 */
#include "cli/commands.h"

#include "files/errors.h"
#include "mods/game_folder.h"
#include "mods/mod_build.h"

#include <QDir>

namespace vok::cli {

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

} // namespace

void buildMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options)
{
    vok::buildMods(game, mods, out, options);
}

void initMod(const QString& folder, const QString& game)
{
    vok::initMod(folder, game, documentSchemaName());
}

} // namespace vok::cli
