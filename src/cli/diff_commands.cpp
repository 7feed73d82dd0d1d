/*
 * Compares two files and gives the difference in one of two forms: a JSON document of table
 * changes, or a BPS patch made from both whole contents.
 */
#include "cli/commands.h"

#include "formats/bps_patch.h"
#include "files/files.h"
#include "mods/executable_changes.h"

namespace vok::cli {

QByteArray diffTables(const QString& base, const QString& changed)
{
    return changeDocument(executableChanges(base, changed));
}

void writeBpsPatch(const QString& base, const QString& changed, const QString& out)
{
    const QByteArray source = readWholeFile(base, kWholeFileLimit);
    const QByteArray target = readWholeFile(changed, kWholeFileLimit);
    saveFileAtomically(out, makeBpsPatch(source, target));
}

} // namespace vok::cli
