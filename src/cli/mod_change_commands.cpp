#include "cli/commands.h"

#include "files/errors.h"
#include "mods/folder_changes.h"
#include "mods/mod_save.h"

#include <QDir>
#include <QTemporaryDir>

namespace vok::cli {

namespace {

QByteArray listed(const FolderChanges& changes, bool json)
{
    return json ? changeSetJson(changes) : changeSetText(changes).toUtf8();
}

// The one place mod status builds a mod, as the build command does.
void buildForStatus(const QString& mod, const QString& game, const QString& out)
{
    buildMods({mod}, game, out);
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
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw OpenError(scratch.path(), scratch.errorString());
    const QString built = QDir(scratch.path()).filePath(QStringLiteral("game"));
    buildForStatus(mod, game, built);
    return listed(folderChanges(game, built), json);
}

} // namespace vok::cli
