#pragma once
// A mod shared as BPS patches, for players who use a patcher: the patches of every file a build
// changed, with an index of their bases' CRC32; and a patch of zeziv.exe taken back into a mod.

#include "mods/mod_save.h"

#include <QList>
#include <QString>

namespace vok {

// The index exportModPatches writes beside the patches.
constexpr char kPatchIndexName[] = "patches.txt";

// One patch written: its file (relative to the patch folder), the file it applies to (relative to
// the game folder; for a file the game lacks, the name the result takes, patched from nothing) and
// both CRC32s.
struct ModPatchFile {
    QString patch;
    QString base;
    bool newFile = false;
    quint32 baseCrc = 0;
    quint32 resultCrc = 0;
};

// Into FOLDER (new, or an empty folder), a BPS patch NAME.bps of each file that differs from GAME to
// BUILT (a game folder and a build of it) and one from nothing of each file BUILT adds, then
// patches.txt naming each patch, its base file and both CRC32s. Each file is written whole and
// moved into place. Throws Error naming the folder or file: folders that overlap, FOLDER not empty.
QList<ModPatchFile> exportModPatches(const QString& game, const QString& built, const QString& folder);

// The BPS patch PATCH of zeziv.exe applied in memory to GAME's zeziv.exe, and MOD (a mod, a new
// folder or an empty one) saved as the change set from GAME to the mod's build with that result as
// its zeziv.exe: the executable's changes become the mod's table document as mod save writes it,
// the mod's other changes stay. A patch whose base CRC32 is not that of GAME's zeziv.exe (both
// named, in hex), a damaged one, or one whose result is no game executable of the same length is
// refused having written nothing (Error naming the patch).
ModSaveReport importExecutablePatch(const QString& mod, const QString& game, const QString& patch);

} // namespace vok
