#pragma once
// Starting the game as a separate process that is not followed.

#include "mods/game_folder.h"

#include <QString>
#include <QStringList>

namespace vok {

// What came of a start: true when the game was started, otherwise `message` says what is missing.
struct GameStartResult {
    QString message;
    explicit operator bool() const { return message.isEmpty(); }
};

// Starts the game: on Windows "zeziv.exe /n" (every supported Windows is of the NT family) from
// the folder it was found in; elsewhere the first of `dosbox`, `dosbox-staging`, `dosbox-x` on
// PATH, given the game's path and `-exit` so that it closes when the game ends. Started detached,
// through an argument list and never a shell.
GameStartResult startGame(const QStringList& folders);

} // namespace vok
