#pragma once
// A build: a copy of the game folder with mods applied in order, made in a private folder and
// published as OUT only when complete; and the starting folder of a new mod.

#include "mods/change_conflicts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vok {

struct BuildOptions {
    bool force = false; // conflicts between the mods, or with the game, do not stop the build: the later mod wins
    bool crop = false;  // a picture larger than a level or the sheets gives its top-left part
};

// Steps done of all the build's steps, and what the next one does ("copying the game folder").
struct BuildStep {
    int done = 0;
    int total = 0;
    QString doing;
};
using BuildProgress = std::function<void(const BuildStep& step)>;

// What a build made: OUT, and the conflicts it overrode (only with force; without it they are thrown).
struct BuildResult {
    QString out;
    std::vector<ChangeConflict> conflicts;
};

// The mods (folders, in order) applied to a copy of `game` in OUT, a folder that is new or empty;
// the game folder is never written. Two mods setting one member or blood apart, or a "from" the
// game does not hold, are listed (ConflictsError) before anything is written; two mods that both
// change one level or picture file (sprites, font, palette) likewise before OUT appears. Unless
// force: then the later wins and the conflicts are returned. Other failures throw the core's errors naming the mod's
// file; nothing is left at OUT then.
BuildResult buildMods(const QString& game, const QStringList& mods, const QString& out, const BuildOptions& options = {},
                      const BuildProgress& progress = {});

// A starting mod in `folder` (new, or an empty folder): mod.json, a table document that changes
// nothing yet (whose "$schema" is `schemaName`), the game's sprites and font as pictures.
void initMod(const QString& folder, const QString& game, const QString& schemaName);

// A folder made for output: one that does not exist yet, or an empty one; Error saying `what` goes there.
void makeNewFolder(const QString& path, const char* what);
// Every file of the game folder into `out`, in sorted order, each with its permissions.
void copyGameFolder(const QString& game, const QString& out);

} // namespace vok
