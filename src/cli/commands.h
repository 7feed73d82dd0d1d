#pragma once
// The commands of the command line, one function each, over file paths. Each writes its output
// whole and moves it into place, or throws (vok::Error naming the file and the reason) having
// written nothing. None needs a display.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
namespace vok {
class ChangeConflicts;
}

namespace vok::cli {

// Arguments that do not fit the command: the command line answers with its usage (exit 2).
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Asks the user a question a file carries; false for no.
using Confirm = std::function<bool(const QString& question)>;

struct ConvertOptions {
    QString onto;            // the sheets (.chr) or level (.lev) a picture is drawn over, instead of the built-in or black ones
    bool powerlevel = false; // a picture becomes a powerlevel with its own palette
    bool crop = false;       // a picture larger than a level or the sheets gives its top-left part instead of a refusal
};

// .chr to a picture and back, .lev to a picture and back.
void convert(const QString& in, const QString& out, const ConvertOptions& options);

// Files done, of all, and the one just done.
using BatchProgress = std::function<void(int done, int all, const QString& file)>;
// Each input converted into `extension` (".png"), beside it or in `folder` (made if missing),
// over all cores; one that fails does not stop the others. Returns the failures as "FILE: reason",
// in the inputs' order, and calls `written` with each output made.
QStringList convertFiles(const QStringList& inputs, const QString& extension, const QString& folder,
                         const ConvertOptions& options, const BatchProgress& progress,
                         const std::function<void(const QString& out)>& written);

// "FILE: reason" of an error that names its file, the message of any other.
QString fileMessage(const std::exception& error);
// The font between zeziv.exe, a font file (.lft) and the font picture.
// With `crop`, the top-left part of a picture larger than the font picture instead of a refusal.
void convertFont(const QString& in, const QString& out, bool crop = false);
// A palette from zeziv.exe, a powerlevel, a picture's colour table or a palette file, into
// zeziv.exe, a palette file or the palette strip picture.
void convertPalette(const QString& in, const QString& out);

// The JSON Schema (draft 2020-12) of the documents dump and diff write and apply takes.
QByteArray documentSchema();
// Where the installed schema is, the "$schema" member dump writes.
QString documentSchemaName();

// A member name of the releases before the keys, which apply still takes, and the key it stands for.
struct OlderMember {
    QString name;
    QString key;
};
// The constants' older members (the constants window's control names), in table order.
QList<OlderMember> olderConstantMembers();

// The weapon, object and constant tables of the executable as one JSON document.
QByteArray dumpTables(const QString& exe);
// A table document that changes nothing yet: its schema and format, for a mod to add its changes to.
QByteArray emptyTableDocument();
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

// What differs from BASE to CHANGED (files of one length) as a table document of changes that
// applyTables turns BASE into CHANGED with.
QByteArray diffTables(const QString& base, const QString& changed);
// The change set of two game folders, file by file: a line each for a person, or with `json` a
// document for a program.
QByteArray diffFolders(const QString& before, const QString& after, bool json);
// BASE to CHANGED as a BPS patch (patch, applyBpsPatchFile of the core, takes it back).
void writeBpsPatch(const QString& base, const QString& changed, const QString& out);

// A mod folder (mod.json, table documents, pictures named by what they replace) applied to a copy
// of the game folder in OUT, a folder that is new or empty; the game folder is never written. A
// failure names the mod's file and removes OUT again.
struct BuildOptions {
    bool force = false; // conflicts between the mods, or with the game, do not stop the build: the later mod wins
    bool crop = false;  // a picture larger than a level or the sheets gives its top-left part
};
// The mods applied in order to a copy of the game folder, built in a private folder beside OUT
// and renamed to OUT (new, or an empty folder) only when complete; leftovers of killed builds of
// the same OUT go first. Conflicts between the mods are listed and nothing is built, unless force.
void buildMods(const QStringList& mods, const QString& game, const QString& out, const BuildOptions& options = {});
// A starting mod folder: mod.json, the game's tables as tables.json, its sprites and font as pictures.
void initMod(const QString& folder, const QString& game);
// The mod written as the change set from the game folder to BUILT, the game's copy edited in place
// (saveModChanges of the core). Gives the changes a mod cannot carry, "FILE: why", to warn of.
QStringList saveMod(const QString& mod, const QString& game, const QString& built);
// What the mod changes: the change set from the game folder to the mod built into a private
// scratch folder, as diffFolders lists it.
QByteArray modStatus(const QString& mod, const QString& game, bool json);
// The mod (none: the game as it is) built into a private scratch folder and played there in
// DOSBox; the folder goes when DOSBox ends. Returns DOSBox's exit status.
int playMods(const QStringList& mods, const QString& game, const BuildOptions& options = {});

// WEAPON is 1 to 40.
void exportPlugin(const QString& exe, int weapon, const QString& out);
void importPlugin(const QString& exe, int weapon, const QString& in, const Confirm& confirm);
void savePack(const QString& exe, const QString& out, const QString& question);
void installPack(const QString& in, const QString& exe, const Confirm& confirm);

// The blood value of zeziv.dat, and a new one (capped as the constants window caps it).
int readBlood(const QString& dat);
void writeBlood(const QString& dat, int value);

// Runs `f`; an error whose message does not name `path` is given it in front.
void withFileInErrors(const QString& path, const std::function<void()>& f);

} // namespace vok::cli
