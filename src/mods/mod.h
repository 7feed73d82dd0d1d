#pragma once
// A mod folder as the build and a mod window see it: its mod.json, its table documents and its
// picture files, every name resolved inside the folder.

#include "mods/game_folder.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace vok {

// A level file of a mod (levels/NAME.lev or a picture of it) and the game's level it replaces.
struct ModLevelFile {
    QString file;  // resolved inside the mod folder
    QString shown; // as the modder knows it: MOD/levels/NAME.png
    QString level; // the level's file name, "NAME.lev"
};

// Whether `path` is a folder holding a mod.json: what opens in the mod window.
bool isModFolder(const QString& path);

class Mod {
public:
    // The mod in `folder`: its mod.json read and checked (readModManifest; Error naming the file
    // and member, OpenError when it is missing).
    static Mod open(const QString& folder);
    // A mod not yet written: `manifest` in `folder`, saved by save().
    Mod(const QString& folder, const ModManifest& manifest);

    const QString& folder() const { return folder_; }
    QString manifestPath() const;
    const ModManifest& manifest() const { return manifest_; }
    // The descriptive members and the rest; save() writes them back.
    ModManifest& manifest() { return manifest_; }

    // The table documents in mod.json's order, named MOD/NAME as the modder wrote them once each is
    // known to resolve inside the folder (Error otherwise).
    QStringList documentPaths() const;
    // The mod's picture or file NAME (sprites, font, palette) with the first of `extensions` it has,
    // resolved inside the folder; empty when it has none.
    QString memberFile(const QString& name, const QStringList& extensions) const;
    // The files of levels/, in name order, each resolved inside the folder (a FIFO or device is
    // refused, not skipped).
    std::vector<ModLevelFile> levelFiles() const;

    // Writes mod.json whole, keeping the members of the file that the manifest does not hold.
    void save() const;

private:
    QString folder_;
    ModManifest manifest_;
    QJsonObject read_; // mod.json as read, for the members save() does not write itself
};

} // namespace vok
