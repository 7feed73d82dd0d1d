#pragma once
// A mod as a change set: written from a game folder the modder edited in place (its documents and
// pictures become the change set between the game and the edited copy, so that nobody writes JSON
// by hand), and what a mod changes in a game.

#include "mods/folder_changes.h"

#include <QString>
#include <QStringList>

namespace vok {

struct ModSaveReport {
    QStringList written;    // the mod's files written, by their names in the mod folder
    QStringList removed;    // the mod's earlier files the change set no longer holds
    QStringList notCarried; // "FILE: why" of each change a mod cannot make (a file removed, one of no game kind)
};

// Writes into MOD (an existing mod, a new folder or an empty one) the change set from GAME to
// BUILT, replacing what the mod held before: zeziv.exe's changes as one table document of
// {"from", "to"} members (tables.json, as diff writes it), a changed sprite file as sprites.png and
// each changed level as levels/NAME.png where building the picture over the game's file gives the
// edited bytes (else the file itself, sprites.chr or levels/NAME.lev), a level the game lacks as
// levels/NAME.lev listed under "new_levels", and the blood value in mod.json, whose name, version,
// author and description stay. The font and the palette are members of the document. Every file is
// written whole and moved into place; the files of the mod the change set no longer needs are
// removed last. Throws Error naming the folder or file for folders that overlap or are missing.
ModSaveReport saveModChanges(const QString& mod, const QString& game, const QString& built);

// Whether a file is the toolkit's own copy of the executable, which a save of the constants leaves
// in a working copy: no change of the game, so no mod carries it.
bool isConstantsBackup(const QString& name);

// The change set from GAME to the mod built on it in a private scratch folder, which goes afterwards.
FolderChanges modChanges(const QString& mod, const QString& game);

} // namespace vok
