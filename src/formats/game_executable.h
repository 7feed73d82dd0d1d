#pragma once
// What the program takes for zeziv.exe before it reads a table from a file or writes one into it.
// The game's executable carries no marker the program could rely on (its tables are found at fixed
// offsets), so the test is its size: long enough to hold every table, and not the exact size of
// another of the game's files (a level or a powerlevel, which are long enough).

#include <QString>

namespace vok {

class FileRewrite;

// Where the last table the program reads ends (the palette): no executable of the game is shorter.
qint64 executableMinimumSize();

// Throws Error naming the file, its size and what an executable of the game is, when a file of
// `size` bytes cannot be one.
void checkGameExecutable(const QString& path, qint64 size);
void checkGameExecutable(const FileRewrite& exe);

} // namespace vok
