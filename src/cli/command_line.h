#pragma once
// The command line of zeziv-vok: with no arguments (or only Qt's own options, such as -platform
// or -style) the toolkit starts, with sprite files, levels or font files it starts with them open
// in their editors; anything else is a command, run without a window (and without a display) by
// runCommandLine.

#include <QString>
#include <QStringList>

namespace vok::cli {

struct StartRequest {
    bool command = false; // run runCommandLine, not the toolkit
    QStringList editorFiles; // .chr, .lev and .lft files for the toolkit to open, in order
};

// Looks at the arguments only; creates no application object.
StartRequest readStartRequest(int argc, char** argv);

// What --help prints: the commands and options, with the picture and palette formats registered now.
QString helpText();

// Parses the arguments with a core application (never a GUI one), runs the command, prints
// failures on standard error. Returns 0 on success, 1 when the command failed (having written
// nothing), 2 for arguments it does not understand.
int runCommandLine(int argc, char** argv);

} // namespace vok::cli
