/*
 * Lists the differences between two folders, or between a mod and its game, as JSON or as UTF-8
 * text, and saves a mod's changes, handing back the notCarried list of the result.
 */
#include "cli/commands.h"

#include "mods/folder_changes.h"
#include "mods/mod_save.h"

namespace vok::cli {

namespace {

QByteArray listed(const FolderChanges& changes, bool json)
{
    return json ? changeSetJson(changes) : changeSetText(changes).toUtf8();
}

} // namespace

QByteArray diffFolders(const QString& before, const QString& after, bool json)
{
    return listed(folderChanges(before, after), json);
}

QStringList saveMod(const QString& mod, const QString& game, const QString& built)
{
    return saveModChanges(mod, game, built).notCarried;
}

QByteArray modStatus(const QString& mod, const QString& game, bool json)
{
    return listed(modChanges(mod, game), json);
}

} // namespace vok::cli
