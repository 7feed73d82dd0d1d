#pragma once
// The command line of zeziv-vok: with no arguments (or only Qt's own options, such as -platform
// or -style) the toolkit starts, with sprite files, levels, font files, zeziv.exe, weapon plugins
// or packs it starts with them open in their editors; anything else is a command, run without a window (and without a display) by
// runCommandLine.

#include <QString>
#include <QStringList>

namespace vok::cli {

struct StartRequest {
    bool command = false; // run runCommandLine, not the toolkit
    QStringList editorFiles; // .chr, .lev, .lft, .exe, .lwp and .wpk files for the toolkit to open, in order
};

// Looks at the arguments only; creates no application object.
StartRequest readStartRequest(int argc, char** argv);

// What --help prints: the commands and options, with the picture and palette formats registered now.
QString helpText();

// An option as help shows it.
struct OptionHelp {
    QString names; // "-v, --verbose" or "--onto", with the value it takes: "--onto FILE"
    QString what;
};

// A command as "zeziv-vok help COMMAND" shows it.
struct CommandHelp {
    QString name;          // "plugin export"
    QStringList synopses;  // its arguments, and with --to its arguments for many files
    QString what;
    bool takesStreams;     // "-" may stand for standard input or output
    QList<OptionHelp> options; // its own, without those every command takes
    QString example;
};

// Every command, in the order --help lists them.
QList<CommandHelp> commandHelps();
// The options every command takes.
QList<OptionHelp> commonOptions();
// The manual page, zeziv-vok(1), in roff, from the commands, the options and the document's members.
QByteArray manualPage();

// Parses the arguments with a core application (never a GUI one), runs the command, prints
// failures on standard error. Returns 0 on success, 1 when the command failed (having written
// nothing), 2 for arguments it does not understand.
int runCommandLine(int argc, char** argv);

} // namespace vok::cli
