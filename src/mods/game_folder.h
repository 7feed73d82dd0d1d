#pragma once
// A game folder and a mod folder as both front ends find their files: names matched without
// regard to letter case, the DOSBox that starts the game, and the mod's own description.

#include <QString>
#include <QStringList>
#include <optional>

namespace vok {

// The file of that name in the folder, in any letter case; empty when there is none.
QString fileInFolder(const QString& folder, const QString& name);

// `zeziv.exe` in any letter case, looked for in each folder in turn; empty when absent.
QString findGameExecutable(const QStringList& folders);

// The first of `dosbox`, `dosbox-staging`, `dosbox-x` on PATH; empty when none is.
QString findDosBox();

// The configuration DOSBox is started with: its autoexec mounts `mountFolder` (a path of plain
// letters, digits and "/._-" only) as C:, runs the game by its plain name and exits.
QByteArray dosboxConfiguration(const QString& mountFolder);
// DOSBox's arguments for that configuration file: an argument list, never a shell.
QStringList dosboxArguments(const QString& configuration);

// What DOSBox is started with to run a game: the folder to start it in and its arguments, or why
// that could not be made ready.
struct DosBoxLaunch {
    QString folder;
    QStringList arguments;
    QString failure;
};
// The game's folder may be named anything, line breaks and quotes too, and DOSBox would read such a
// name as commands: the launch gets a folder with a plain name (`privateFolder` when that name is
// plain, else a new run folder of the user's own in the runtime folder or /tmp, game_run.h) holding a
// link to the game's folder and a configuration (dosboxConfiguration) that mounts the link and runs
// the game.
DosBoxLaunch prepareDosBoxLaunch(const QString& game, const QString& privateFolder = {});

// mod.json: what the mod is, and what it does besides its pictures.
struct ModManifest {
    QString name;
    QString version;
    QString author;
    QString description;
    QStringList documents;   // table documents, applied in this order, relative to the mod folder
    QString sprites;         // the game's sprite file the mod's sprites go into, when it has several
    QStringList newLevels;   // levels the game lacks that the mod adds, by file name ("x.lev")
    std::optional<int> blood; // the blood value of zeziv.dat
};

constexpr char kModManifestName[] = "mod.json";

// Reads MOD_DIR/mod.json; throws Error naming it and the member when it is not a mod's.
ModManifest readModManifest(const QString& modFolder);
// The text of a manifest, as mod init writes it.
QByteArray modManifestText(const ModManifest& manifest);

} // namespace vok
