#pragma once
// One open mod as the windows edit it: the mod folder, the game it builds on, and its working copy,
// the game built with the mod into a private folder, where the editors read and save. What the mod
// changes is the change set from the game to the working copy; "save mod" writes that change set
// into the mod folder.

#include "mods/folder_changes.h"
#include "mods/mod.h"
#include "mods/mod_build.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vok {

class ModSession {
public:
    // Reads the mod and builds its working copy (throws what the read or the build throws).
    ModSession(const QString& modFolder, const QString& game);

    const Mod& mod() const { return mod_; }
    QString modFolder() const { return mod_.folder(); }
    QString game() const { return game_; }
    // The game folder the editors work in while the mod is open.
    QString workingCopy() const { return workingCopy_; }

    // What the working copy changes against the game, file by file.
    FolderChanges changes() const;
    // Whether `changes` (of the working copy now) differ from what the mod held at its open or last save.
    bool differsFromSaved(const FolderChanges& changes) const;

    // Writes name, version, author and description into mod.json, keeping its other members.
    void saveDescription(const QString& name, const QString& version, const QString& author, const QString& description);
    // Writes the working copy's change set into the mod folder (as "mod save" does); gives what it
    // could not carry, one "FILE: why" each.
    QStringList saveMod();

    // The mods `before` (in order), then this one, built onto the game into `out`.
    BuildResult build(const QStringList& before, const QString& out, const BuildOptions& options,
                      const BuildProgress& progress) const;
    // The same into a new private folder that lives as long as the session: the game folder to play.
    QString buildToPlay(const QStringList& before, const BuildProgress& progress);

    // Undoes what the working copy changes in one file: the game's file put back (or removed, when
    // the game lacks it).
    void revertFile(const QString& name);

    // The game folder a mod was last opened with, remembered per mod folder; empty the first time.
    static QString rememberedGame(const QString& modFolder);
    static void rememberGame(const QString& modFolder, const QString& game);
    // The mod folders opened lately, the latest first.
    static QStringList recentMods();
    static void addRecentMod(const QString& modFolder);

private:
    Mod mod_;
    QString game_;
    std::unique_ptr<QTemporaryDir> scratch_;
    QString workingCopy_;
    QByteArray saved_; // the change set's JSON at the open or the last save
    std::vector<std::unique_ptr<QTemporaryDir>> plays_;
};

} // namespace vok
