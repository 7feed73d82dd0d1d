#pragma once
// The command line of zeziv-vok: with no arguments the toolkit starts, with one sprite file,
// level or font file it starts with that file open in its editor; anything else is a command,
// run without a window (and without a display) by runCommandLine.

#include <QString>

namespace vok::cli {

struct StartRequest {
    bool command = false; // run runCommandLine, not the toolkit
    QString editorFile;   // a .chr, .lev or .lft file for the toolkit to open, or empty
};

// Looks at the arguments only; creates no application object.
StartRequest readStartRequest(int argc, char** argv);

// Parses the arguments with a core application (never a GUI one), runs the command, prints
// failures on standard error. Returns 0 on success, 1 when the command failed (having written
// nothing), 2 for arguments it does not understand.
int runCommandLine(int argc, char** argv);

} // namespace vok::cli
