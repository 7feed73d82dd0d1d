#pragma once
// The change set of two game folders, as data, file by file: the table members of zeziv.exe with
// their values before and after, the sprites, a level's changed pixels, the palette entries, the
// font characters and the blood value, and the files one folder has and the other lacks. What the
// mod commands list, and what a mod saved from an edited folder is made of.

#include "mods/executable_changes.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace vok {

// Which sprites of a sprite file differ, by number from 0 within each sheet: large sprites are 16
// rows high, small ones 7 (sprite k on rows 7k + 1 to 7k + 7, as the sprite previews show them),
// smallest ones 4.
struct SpriteChanges {
    QList<int> large;
    QList<int> small;
    QList<int> smallest;
};

struct FileChanges {
    enum class Presence { Changed, Added, Removed };
    // What the file is to the game, by its name and, for a level, its size in the first folder.
    enum class Kind { Executable, Sprites, Level, Powerlevel, DataFile, Other };

    QString name;          // relative to the folder, as the first folder spells it (the second for an added file)
    Presence presence = Presence::Changed;
    Kind kind = Kind::Other;
    qint64 sizeBefore = -1; // -1 where the folder lacks the file
    qint64 sizeAfter = -1;

    std::optional<ExecutableChanges> executable;
    std::optional<SpriteChanges> sprites;
    qint64 changedPixels = 0; // of a level's pixel block, a pixel past one file's end counting as changed
    QRect pixelBox;           // where they are; empty when none changed
    QList<int> paletteEntries; // a powerlevel's, when both files hold a palette
    std::optional<int> bloodBefore; // zeziv.dat's, when it changed
    std::optional<int> bloodAfter;
    qint64 otherBytes = 0;    // differing bytes that none of the above says
    QString unlike;           // why the two could not be compared part by part (empty when they were)
};

struct FolderChanges {
    QList<FileChanges> files; // in the order of their names
    bool isEmpty() const { return files.isEmpty(); }
};

// Every file of `before` and `after` (their subfolders too), matched by name in any letter case;
// only the files that differ are listed. Throws Error for a folder that is missing.
FolderChanges folderChanges(const QString& before, const QString& after);

// The change set as a person reads it: a line per file, its changes indented under it.
QString changeSetText(const FolderChanges& changes);
// The same for a program: {"files": [{"file", "change", "kind", ...}]}.
QByteArray changeSetJson(const FolderChanges& changes);

} // namespace vok
