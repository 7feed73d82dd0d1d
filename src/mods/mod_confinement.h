#pragma once
// What keeps a mod inside its folder: every name it uses is a plain relative name that resolves
// to a regular file inside the mod folder, and a build's output never overlaps its inputs.

#include <QString>
#include <QStringList>

namespace vok {

// The file `name` (as mod.json or the folder's layout gives it, e.g. "levels/a.lev") of the mod
// folder, resolved. Throws Error naming `mod` and `name` when the name is empty, absolute, holds a
// ".." part, resolves (links followed) outside the mod folder, or is not a regular file: FIFOs,
// devices and sockets are refused before anything opens them.
QString modMemberFile(const QString& modFolder, const QString& name);

// Throws Error naming `shownAs` (or `path`) unless it is a regular file (links followed); nothing is opened.
void requireRegularFile(const QString& path, const QString& shownAs = {});

// Refuses (Error naming both) an OUT inside GAME or a mod folder, and GAME or a mod folder inside OUT.
// OUT need not exist yet.
void refuseOverlappingFolders(const QString& game, const QStringList& modFolders, const QString& out);

// Whether `size` is a level's or a powerlevel's.
bool isLevelFileSize(qint64 size);

} // namespace vok
