#pragma once
// Starting the game as a separate process that is not followed.

#include <QString>
#include <QStringList>

namespace vok {

// `zeziv.exe` in any letter case, looked for in each folder in turn; empty when absent.
QString findGameExecutable(const QStringList& folders);

// Starts the game: on Windows "zeziv.exe" ("zeziv.exe /n" on the NT family) from the
// application's folder; elsewhere `dosbox` from PATH with the game's path as its argument.
// Started detached, through an argument list and never a shell. Returns false when the
// game or the emulator cannot be found or started.
bool startGame(const QStringList& folders);

// The message shown when starting fails.
QString gameStartFailureMessage();

} // namespace vok
