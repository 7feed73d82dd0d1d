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
// PATH with a configuration of its own in a new private folder (prepareDosBoxLaunch), which also
// holds a link to the game's folder by a plain name: no name of the game's folder ever reaches
// DOSBox, so none can be read as its commands. Started detached, through an argument list and
// never a shell.
GameStartResult startGame(const QStringList& folders);

} // namespace vok
