#pragma once
// The command line of zeziv-vok: with no arguments (or only Qt's own options, such as -platform
// or -style) the toolkit starts, with sprite files, levels, font files, zeziv.exe, weapon plugins
// or packs it starts with them open in their editors; anything else is a command, run without a window (and without a display) by
// runCommandLine.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vok::cli {

struct StartRequest {
    bool command = false; // run runCommandLine, not the toolkit
    QStringList editorFiles; // .chr, .lev, .lft, .exe, .lwp and .wpk files and mod folders for the toolkit to open, in order
};

// Looks at the arguments only; creates no application object.
StartRequest readStartRequest(int argc, char** argv);

// What --help prints: the commands and options, with the picture and palette formats registered now.
QString helpText();

// What an argument of a command, or the value of an option, is: what the shell completions offer for it.
struct ArgumentKind {
    enum Offer { Text, Files, Folders, Words };
    QString name;        // one word that names it: "executable", "weapon"
    Offer offer = Text;  // Text: anything typed, nothing to offer
    QStringList choices = {}; // Files: the extensions taken, lower case without their dot (none: any file); Words: the words
};

// An option as help shows it.
struct OptionHelp {
    QString names; // "-v, --verbose" or "--onto", with the value it takes: "--onto FILE"
    QString what;
    QString longName = {};  // "verbose"
    QChar shortName = {};   // 'v', or none
    std::optional<ArgumentKind> value = {}; // none for a switch
};

// A command as "zeziv-vok help COMMAND" shows it.
struct CommandHelp {
    QString name;          // "plugin export"
    QStringList synopses;  // its arguments, and with --to its arguments for many files
    QString what;
    bool takesStreams;     // "-" may stand for standard input or output
    QList<OptionHelp> options; // its own, without those every command takes
    QString example;
    QList<ArgumentKind> arguments = {}; // what each argument of its first synopsis is
    bool moreArguments = false;         // the last one stands for any number of further ones ("FILE...")
};

// Every command, in the order --help lists them.
QList<CommandHelp> commandHelps();
// The options every command takes.
QList<OptionHelp> commonOptions();
// The files the toolkit opens in its editors when it is started with them.
ArgumentKind editorFiles();
// The manual page, zeziv-vok(1), in roff, from the commands, the options and the document's members.
QByteArray manualPage();

// Parses the arguments with a core application (never a GUI one), runs the command, prints
// failures on standard error. Returns 0 on success, 1 when the command failed (having written
// nothing), 2 for arguments it does not understand.
int runCommandLine(int argc, char** argv);

} // namespace vok::cli
