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

// What DOSBox is given to run the game and close when it ends: an argument list, never a shell.
QStringList dosBoxGameArguments(const QString& game);

// mod.json: what the mod is, and what it does besides its pictures.
struct ModManifest {
    QString name;
    QString version;
    QString author;
    QString description;
    QStringList documents;   // table documents, applied in this order, relative to the mod folder
    std::optional<int> blood; // the blood value of zeziv.dat
};

constexpr char kModManifestName[] = "mod.json";

// Reads MOD_DIR/mod.json; throws Error naming it and the member when it is not a mod's.
ModManifest readModManifest(const QString& modFolder);
// The text of a manifest, as mod init writes it.
QByteArray modManifestText(const ModManifest& manifest);

} // namespace vok
