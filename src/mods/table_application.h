#pragma once
// Table documents applied to zeziv.exe through the table models, with the edit rules of a command:
// every document read and checked first, every conflict listed, then all written or nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vok {

class ChangeConflicts;

// Where the installed schema is, the "$schema" member dump and a new mod's document write: beside
// the running program wherever it was installed, else the source tree's when run from the build tree.
QString documentSchemaName();

// A table document that changes nothing yet: `schemaName` and the format, for a mod to add its changes to.
QByteArray emptyTableDocument(const QString& schemaName);

// Writes back what the documents give, in their order, all or nothing. A member given as
// {"from": OLD, "to": NEW} conflicts when the file holds neither, and two documents that set one
// member to different values conflict; all conflicts are listed and nothing is written, unless
// `force` (the later document wins).
void applyTables(const QString& exe, const QStringList& documents, bool force = false);
// Whether a change of the constants first keeps the executable's original beside it (as a save does);
// a build's copy needs none.
enum class TableBackup { BeforeConstants, None };
// The same over the caller's record of changes, which may hold a build's other members; `run`'s
// conflicts, the caller's too, are listed (ConflictsError) before anything is written, unless it forces.
void applyTablesWith(const QString& exe, const QStringList& documents, ChangeConflicts& run, TableBackup backup);

} // namespace vok
