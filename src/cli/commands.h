#pragma once
// The commands of the command line, one function each, over file paths. Each writes its output
// whole and moves it into place, or throws (vok::Error naming the file and the reason) having
// written nothing. None needs a display.

#include "mods/blood_value.h"
#include "mods/file_errors.h"
#include "mods/mod_build.h"
#include "mods/older_members.h"
#include "mods/picture_conversions.h"
#include "mods/table_application.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vok::cli {

// What the commands share with the core, under the names the commands have always used.
using vok::applyTables;
using vok::applyTablesWith;
using vok::BatchProgress;
using vok::BuildOptions;
using vok::convert;
using vok::convertFiles;
using vok::convertFont;
using vok::convertPalette;
using vok::ConvertOptions;
using vok::fileMessage;
using vok::OlderMember;
using vok::olderConstantMembers;
using vok::readBlood;
using vok::TableBackup;
using vok::UsageError;
using vok::withFileInErrors;
using vok::writeBlood;

// Asks the user a question a file carries; false for no.
using Confirm = std::function<bool(const QString& question)>;

// The JSON Schema (draft 2020-12) of the documents dump and diff write and apply takes.
QByteArray documentSchema();
using vok::documentSchemaName;

// The weapon, object and constant tables of the executable as one JSON document.
QByteArray dumpTables(const QString& exe);
// A table document that changes nothing yet: its schema and format, for a mod to add its changes to.
QByteArray emptyTableDocument();
// What differs from BASE to CHANGED (files of one length) as a table document of changes that
// applyTables turns BASE into CHANGED with.
QByteArray diffTables(const QString& base, const QString& changed);
// The change set of two game folders, file by file: a line each for a person, or with `json` a
// document for a program.
QByteArray diffFolders(const QString& before, const QString& after, bool json);
// BASE to CHANGED as a BPS patch (patch, applyBpsPatchFile of the core, takes it back).
void writeBpsPatch(const QString& base, const QString& changed, const QString& out);

// The mods applied in order to a copy of the game folder in OUT (new, or an empty folder); the
// game folder is never written. Conflicts between the mods are listed and nothing is built, unless force.
void buildMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options = {});
// A starting mod folder: mod.json, a table document that changes nothing yet, the game's sprites and font as pictures.
void initMod(const QString& folder, const QString& game);
// The mod written as the change set from the game folder to BUILT, the game's copy edited in place
// (saveModChanges of the core). Gives the changes a mod cannot carry, "FILE: why", to warn of.
QStringList saveMod(const QString& mod, const QString& game, const QString& built);
// What the mod changes: the change set from the game folder to the mod built into a private
// scratch folder, as diffFolders lists it.
QByteArray modStatus(const QString& mod, const QString& game, bool json);
// The mod built into a private scratch folder, and FOLDER (new or empty) made of a BPS patch of each
// file the build changes or adds and the index naming their bases' CRC32 (exportModPatches of the core).
void exportModAsPatches(const QString& mod, const QString& game, const QString& folder);
// A BPS patch of the game's zeziv.exe written into the mod as its table document
// (importExecutablePatch of the core). Gives the changes the mod cannot carry, "FILE: why", to warn of.
QStringList importPatchIntoMod(const QString& mod, const QString& game, const QString& patch);
// The mod (none: the game as it is) built into a private scratch folder and played there in
// DOSBox; the folder goes when DOSBox ends. Returns DOSBox's exit status.
int playMods(const QStringList& mods, const QString& game, const BuildOptions& options = {});

// WEAPON is 1 to 40.
void exportPlugin(const QString& exe, int weapon, const QString& out);
void importPlugin(const QString& exe, int weapon, const QString& in, const Confirm& confirm);
void savePack(const QString& exe, const QString& out, const QString& question);
void installPack(const QString& in, const QString& exe, const Confirm& confirm);

} // namespace vok::cli
