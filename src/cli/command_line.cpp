#include "cli/command_line.h"

#include "cli/commands.h"
#include "model/dat_file_model.h"
#include "model/table_edits.h"
#include "formats/bps_patch.h"
#include "formats/exchange_formats.h"
#include "formats/bitmap_file.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/palette_files.h"
#include "formats/sprite_file.h"
#include "formats/weapon_plugin.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_table.h"
#include "files/errors.h"
#include "files/files.h"
#include "mods/change_conflicts.h"
#include "mods/game_folder.h"
#include "mods/mod.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#define VOK_ISATTY(fd) _isatty(fd)
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define VOK_ISATTY(fd) isatty(fd)
#endif

namespace vok::cli {

namespace {

// Begins the lines printError writes and the --version text, and is the application name given to
// Qt.
const char kProgram[] = "zeziv-vok";

// The extensions of the files the toolkit opens in its editors, without their dot.
const QStringList& editorExtensions()
{
    static const QStringList extensions{QStringLiteral("chr"), QStringLiteral("lev"), QStringLiteral("lft"),
                                        QStringLiteral("exe"), QStringLiteral("lwp"), QStringLiteral("wpk")};
    return extensions;
}

bool opensInEditor(const QString& path)
{
    return editorExtensions().contains(lowerExtension(path).mid(1));
}

const char kUsage[] = "Usage: zeziv-vok [FILE | COMMAND ARGUMENTS...]   (zeziv-vok --help lists the commands)\n";

// Takes the error number as an argument because errno may be changed by calls made while the
// message is put together.
[[noreturn]] void throwWriteError(int error)
{
    throw Error(QStringLiteral("write error: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

// Standard output is written past stdio and every write checked, so that a full disk or
// /dev/full is the command's failure and never a truncated document with exit status 0.
void writeStandardOutput(const QByteArray& bytes)
{
    // Text still held in stdio's buffer has to go out first, or it would land after these bytes.
    std::fflush(stdout);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may accept fewer bytes than it is offered: of 10 bytes it may take 4, after which
        // data moves on by 4 and left is 6, and the loop offers the rest.
        const auto written = ::write(1, data, size_t(left));
        // A signal interrupted the call before a byte was written, so the same bytes are offered
        // again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throwWriteError(errno);
        data += written;
        left -= qsizetype(written);
    }
}

// What a close reports (a delayed write error of the filesystem) fails the command too.
void closeStandardOutput()
{
    std::fflush(stdout);
    // EBADF means that descriptor 1 was not open to begin with, for example when the shell started
    // the program with it closed. A command that printed nothing should not fail for that, and one
    // that did print has already failed in write.
    if (::close(1) != 0 && errno != EBADF)
        throwWriteError(errno);
}

// Text for standard output takes the checked path and may throw. Text for another stream is
// written without looking at the result, so that reporting an error from a catch block does not
// raise a second one.
void printTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (stream == stdout) {
        writeStandardOutput(bytes);
        return;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// One line on standard error: a line break or other control character of a name in the message
// is shown escaped, so that it cannot forge a line of its own.
void printError(const QString& message)
{
    printTo(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), shownName(message)));
}

// Asks on the terminal; with --yes every answer is yes, and without a terminal nothing can answer.
Confirm terminalConfirm(bool yes, const QString& file)
{
    if (yes)
        return [](const QString&) { return true; };
    // The file name is captured by value, since the returned function is called after this one has
    // ended.
    return [file](const QString& question) {
        // A question comes from a file: no control character of it reaches the terminal.
        QString text = question;
        // Done before the control characters are replaced; otherwise the "\r" of a Windows line
        // break would show as a "?" at the end of the line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Replaced are the codes below 0x20 except the line break, and 0x7F to 0x9F, which covers
        // DEL and the second control block. An escape character (0x1B) in a question therefore
        // prints as "?".
        for (QChar& c : text)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                c = QLatin1Char('?');
        // Tested when a question is really asked, so a file without questions can be used in a
        // script without --yes.
        if (!VOK_ISATTY(0))
            throw Error(QStringLiteral("%1 asks \"%2\" and there is no terminal to answer it: give --yes to answer yes")
                            .arg(file, text));
        printTo(stderr, text + QStringLiteral("\n"));
        // Asks again until the answer is y, yes, n or no, with letter case and surrounding blanks
        // ignored.
        for (;;) {
            printTo(stderr, QStringLiteral("[y/n] "));
            char line[64];
            // End of input, or a read error, counts as a no.
            if (!std::fgets(line, sizeof line, stdin))
                return false;
            const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
            if (answer == QLatin1String("y") || answer == QLatin1String("yes"))
                return true;
            if (answer == QLatin1String("n") || answer == QLatin1String("no"))
                return false;
        }
    };
}

// Turns the conversion error into a UsageError, so a mistyped number ends with status 2 and the
// usage line. `what` is the argument's name as the synopsis spells it, such as WEAPON.
int wholeNumber(const QString& text, const char* what)
{
    try {
        return toInteger(text);
    } catch (const ConvertError&) {
        throw UsageError(QStringLiteral("%1 is a whole number, not '%2'").arg(QLatin1String(what), text));
    }
}

// What an argument or an option's value is, as the table gives it; argumentKind() says what that
// is in files or words, for the shell completions.
enum class Takes {
    Text, Executable, Weapon, Document, BpsPatch, WeaponPack, WeaponPlugin, DatFile, AnyFile, Folder,
    SheetsOrLevel,  // what --onto draws over
    Convertible,    // a sprite file, a level or a picture, as convert takes them
    FontFile,       // zeziv.exe, a font file or a font picture
    PaletteFile,    // zeziv.exe, a powerlevel, a picture or a palette file
    CommandName,    // what help takes
    InputExtension, // what --from names
    OutputExtension // what --to names
};

// Every option once: its names, the value it takes, the commands that take it and what it does.
// The ones of no command (flag 0) every command takes.
enum OptionFlag { Onto = 1, Powerlevel = 2, Yes = 4, Question = 8, Force = 16, Bps = 32, From = 64, To = 128, Batch = 256, Crop = 512, Game = 1024, Json = 2048 };

struct Option {
    const char* name;  // without its "--"
    char shortName;    // '\0' for none
    const char* value; // what its value is called, nullptr for a switch
    int flag;
    const char* what;
    Takes valueKind = Takes::Text; // what its value is, for one that takes a value
};

const Option kOptions[] = {
    {"help", 'h', nullptr, 0, "this help, or after a command that command's help"},
    {"version", 'V', nullptr, 0, "the program, its version and its licence"},
    {"quiet", 'q', nullptr, 0, "no progress line"},
    {"verbose", 'v', nullptr, 0, "say on standard error what was written, with its size in bytes"},
    {"onto", '\0', "FILE", Onto, "draw the picture over these sheets (.chr) or this level or powerlevel (.lev) instead of the built-in or black ones, keeping each index whose colour it keeps",
     Takes::SheetsOrLevel},
    {"powerlevel", '\0', nullptr, Powerlevel, "make the picture a powerlevel with the picture's own palette"},
    {"from", '\0', "EXT", From, "what standard input (-) holds, by its extension: lev, chr, png ...", Takes::InputExtension},
    {"to", '\0', "EXT", To, "what standard output (-) gets, by its extension: png, bmp, lev ...; without a -, what every FILE becomes",
     Takes::OutputExtension},
    {"output", 'o', "DIR", Batch, "with --to: the folder the outputs go into (made if missing), instead of beside their inputs",
     Takes::Folder},
    {"crop", '\0', nullptr, Crop, "take the top-left part of a picture larger than a level, the sprite sheets or the font picture"},
    {"yes", '\0', nullptr, Yes, "answer yes to the file's questions"},
    {"question", '\0', "TEXT", Question, "the question the pack asks before it is installed"},
    {"force", '\0', nullptr, Force, "apply the documents or mods whatever conflicts, the later one winning"},
    {"game", '\0', "GAME_DIR", Game, "the game folder to play (the current folder unless given)", Takes::Folder},
    {"bps", '\0', nullptr, Bps, "write a BPS patch (as Floating IPS and beat read) instead of a document"},
    {"json", '\0', nullptr, Json, "list the change set as JSON, for a program"},
};

// parseArguments fills this with the command's words still at the front of positional; runCommand
// cuts them off and sets batch before the command's function sees it.
struct Arguments {
    QStringList positional;        // the command's own words (such as "plugin export") left out
    QHash<QString, QString> given; // the options given, by name, with their values ("" for a switch)
    bool batch = false;            // convert --to EXT FILE...: every argument is an input

    // The way to ask for a switch, and to tell an option given with an empty value from one not
    // given; value() returns an empty string in both cases.
    bool has(const char* option) const { return given.contains(QLatin1String(option)); }
    QString value(const char* option) const { return given.value(QLatin1String(option)); }
};

// The bytes of the documents a command has sent to standard output, for --verbose to report.
qint64 documentBytesWritten = 0;

// A document on standard output, every byte of it or an error.
void writeDocument(const QByteArray& json)
{
    // The count is raised after the write, so bytes of a failed write are not reported as sent.
    writeStandardOutput(json);
    documentBytesWritten += json.size();
}

// play [MOD_DIR...] [--game GAME_DIR]: DOSBox's own exit status is the command's failure when it is not 0.
void runPlay(const Arguments& a)
{
    const QString game = a.has("game") ? a.value("game") : QStringLiteral(".");
    // Every argument is a mod: one that is a game folder was most likely meant as --game.
    for (const QString& mod : a.positional)
        if (!QFileInfo::exists(QDir(mod).filePath(QStringLiteral("mod.json"))) && !findGameExecutable({mod}).isEmpty())
            throw UsageError(QStringLiteral("%1 holds a game, not a mod (no mod.json): every argument of play is a mod; "
                                            "play --game %1 plays the game as it is, play MOD_DIR --game %1 a mod on it")
                                 .arg(mod));
    const int status = playMods(a.positional, game, {a.has("force"), a.has("crop")});
    if (status != 0)
        throw Error(QStringLiteral("DOSBox ended with status %1").arg(status));
}

// diff BASE CHANGED prints the document, or of two folders their change set; with --bps it takes
// OUT.bps and writes the patch there.
void runDiff(const Arguments& a)
{
    if (a.has("bps")) {
        if (a.positional.size() != 3)
            throw UsageError(QStringLiteral("diff --bps takes BASE CHANGED OUT.bps"));
        writeBpsPatch(a.positional[0], a.positional[1], a.positional[2]);
        return;
    }
    if (a.positional.size() != 2)
        throw UsageError(QStringLiteral("diff takes BASE CHANGED, or --bps BASE CHANGED OUT.bps"));
    // A folder on either side makes it the change set of two folders, and a file there the error.
    if (QFileInfo(a.positional[0]).isDir() || QFileInfo(a.positional[1]).isDir()) {
        writeDocument(diffFolders(a.positional[0], a.positional[1], a.has("json")));
        return;
    }
    if (a.has("json"))
        throw UsageError(QStringLiteral("--json lists the change set of two folders; of two executables diff writes a document"));
    writeDocument(diffTables(a.positional[0], a.positional[1]));
}

// What "-" stands for in an argument: standard input, or output, read or written whole as a file
// of `extension` (nullptr: the one --from or --to names). The last one stands for any further.
struct Stream {
    // None marks an argument that cannot be "-", such as an executable changed in place. An empty
    // extension differs from nullptr: it gives a scratch file without an extension and asks for
    // neither --from nor --to.
    enum Use { None, In, Out } use = None;
    const char* extension = nullptr;
};

// Every command once: what it takes, what --help says of it, and what it runs.
struct Command {
    const char* name;
    const char* synopsis; // its arguments; "[X]" ones may be left out
    std::vector<Takes> arguments; // what each argument of the synopsis is, options left out
    int options;          // OptionFlag values it takes
    QString what;
    const char* example;
    std::function<void(const Arguments&)> run;
    std::vector<Stream> streams = {}; // what "-" may stand for, argument by argument
    QString batchSynopsis = {}; // its arguments when --to is given and no argument is "-"
};

void convertBatch(const Arguments& a);

// The extensions, without their dot, of the formats of `content` that can `access` files, in list order.
QStringList formatExtensions(ExchangeContent content, FileAccess access)
{
    QStringList extensions;
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->content == content && format->can(access))
            for (const QString& extension : format->extensions)
                extensions << extension.mid(1);
    return extensions;
}

// What convert --to EXT makes of every FILE: a picture of a format that writes, a level or sprites.
QStringList batchTargets()
{
    return formatExtensions(ExchangeContent::Picture, FileAccess::Write) << QStringLiteral("lev") << QStringLiteral("chr");
}

// Declared ahead because the table's functions call it, while its definition further down reads
// the table.
void printHelpFor(const QStringList& words);
void printFormats();

// Made on each call, so that what they say of the picture and palette formats follows the list.
std::vector<Command> commands()
{
    const QString pictures = extensionList(ExchangeContent::Picture, FileAccess::ReadOrWrite);
    const QString palettesRead = extensionList(ExchangeContent::Colours, FileAccess::Read, QStringLiteral(" or "));
    const QString palettesWritten = extensionList(ExchangeContent::Colours, FileAccess::Write);
    return {
        {"convert", "IN OUT [--onto FILE] [--powerlevel] [--crop]", {Takes::Convertible, Takes::Convertible}, Onto | Powerlevel | From | To | Batch | Crop,
         QStringLiteral("sprite file (.chr) or level (.lev) into a picture (%1), and a picture into either; a level "
                        "shorter than 176400 bytes is black past its end, with a warning (the level window keeps "
                        "the previous level's pixels there)").arg(pictures),
         "zeziv-vok convert sprites.chr sprites.png",
         [](const Arguments& a) {
             if (a.batch)
                 convertBatch(a);
             else
                 convert(a.positional[0], a.positional[1], {a.value("onto"), a.has("powerlevel"), a.has("crop")});
         },
         {{Stream::In}, {Stream::Out}},
         QStringLiteral("--to %1 [-o DIR] [--onto FILE] [--powerlevel] [--crop] FILE...").arg(batchTargets().join(QLatin1Char('|')))},
        {"font", "IN OUT [--crop]", {Takes::FontFile, Takes::FontFile}, From | To | Crop,
         QStringLiteral("the font between zeziv.exe, a font file (.lft) and the font picture (%1)").arg(pictures),
         "zeziv-vok font zeziv.exe font.png", [](const Arguments& a) { convertFont(a.positional[0], a.positional[1], a.has("crop")); },
         {{Stream::In}, {Stream::Out}}},
        {"palette", "IN OUT", {Takes::PaletteFile, Takes::PaletteFile}, From | To,
         QStringLiteral("a palette from zeziv.exe, a powerlevel, a picture, %1 into zeziv.exe, %2 or a picture")
             .arg(palettesRead, palettesWritten),
         "zeziv-vok palette level.lev zeziv.exe",
         [](const Arguments& a) { convertPalette(a.positional[0], a.positional[1]); },
         {{Stream::In}, {Stream::Out}}},
        {"dump", "EXE", {Takes::Executable}, 0, "the weapon, object and constant tables as JSON on standard output",
         "zeziv-vok dump zeziv.exe > tables.json",
         [](const Arguments& a) {
             writeDocument(dumpTables(a.positional[0]));
         },
         {{Stream::In, ".exe"}}},
        {"apply", "EXE FILE.json [MORE.json...] [--force]", {Takes::Executable, Takes::Document, Takes::Document}, Force,
         "writes the values the documents give, in order, all or nothing; a {\"from\": OLD, \"to\": NEW} "
         "whose member holds neither, or two documents setting one member apart, are conflicts: all are listed "
         "and nothing is written, unless --force",
         "zeziv-vok apply zeziv.exe tables.json mod-b.json",
         [](const Arguments& a) { applyTables(a.positional[0], a.positional.mid(1), a.has("force")); },
         {{Stream::None}, {Stream::In, ".json"}}},
        {"diff", "BASE CHANGED [OUT.bps] [--bps] [--json]", {Takes::Executable, Takes::Executable, Takes::BpsPatch}, Bps | Json,
         "what differs between two executables of one length, as a document apply takes (weapons, objects, "
         "constants, palette, font, other bytes); between two game folders, the change set file by file "
         "(--json for a program); with --bps a BPS patch of any two files into OUT.bps",
         "zeziv-vok diff zeziv-original.exe zeziv.exe > mod.json", runDiff,
         {{Stream::In, ".exe"}, {Stream::In, ".exe"}, {Stream::Out, ".bps"}}},
        {"patch", "IN.bps BASE OUT", {Takes::BpsPatch, Takes::AnyFile, Takes::AnyFile}, 0, "applies a BPS patch to BASE into OUT; a BASE the patch is not for is refused",
         "zeziv-vok patch mod.bps zeziv-original.exe zeziv.exe",
         [](const Arguments& a) { applyBpsPatchFile(a.positional[0], a.positional[1], a.positional[2]); },
         {{Stream::In, ".bps"}, {Stream::In, ""}, {Stream::Out, ""}}},
        {"build", "MOD_DIR [MORE_MOD_DIR...] GAME_DIR OUT_DIR [--force] [--crop]", {Takes::Folder, Takes::Folder, Takes::Folder, Takes::Folder},
         Force | Crop,
         "copies the game folder and applies the mods there in order (their mod.json documents, sprites, levels/NAME, "
         "font and palette pictures and blood), then renames the copy to OUT_DIR (new or empty); two mods setting one "
         "member apart are conflicts: all are listed and nothing is built, unless --force; the game folder is never written",
         "zeziv-vok build my-mod ~/games/zeziv ~/games/zeziv-my-mod",
         [](const Arguments& a) {
             const qsizetype n = a.positional.size();
             buildMods(a.positional.mid(0, n - 2), a.positional[n - 2], a.positional[n - 1], {a.has("force"), a.has("crop")});
         }},
        {"play", "[MOD_DIR...] [--game GAME_DIR] [--force] [--crop]", {Takes::Folder}, Game | Force | Crop,
         "builds the mods in order (none: the game as it is) into a scratch folder and plays it there in DOSBox; "
         "GAME_DIR is the current folder unless given",
         "zeziv-vok play my-mod --game ~/games/zeziv", runPlay},
        {"mod init", "DIR GAME_DIR", {Takes::Folder, Takes::Folder}, 0,
         "writes a starting mod folder: mod.json, the game's tables as tables.json, sprites.png and font.png",
         "zeziv-vok mod init my-mod ~/games/zeziv",
         [](const Arguments& a) { initMod(a.positional[0], a.positional[1]); }},
        {"mod save", "MOD_DIR GAME_DIR BUILT_DIR", {Takes::Folder, Takes::Folder, Takes::Folder}, 0,
         "writes the mod as what differs from GAME_DIR to BUILT_DIR, a copy of the game edited in place: zeziv.exe's "
         "changes as tables.json of {\"from\", \"to\"} members, changed sprites and levels as pictures (as their "
         "files where a picture would not give their bytes), new levels, and the blood value in mod.json, whose name, "
         "version, author and description stay; what the mod held before is replaced",
         "zeziv-vok mod save my-mod ~/games/zeziv ~/games/zeziv-my-mod",
         [](const Arguments& a) {
             for (const QString& warning : saveMod(a.positional[0], a.positional[1], a.positional[2]))
                 printError(warning);
         }},
        {"mod status", "MOD_DIR GAME_DIR [--json]", {Takes::Folder, Takes::Folder}, Json,
         "builds the mod into a private scratch folder and lists what it changes in the game, file by file: table "
         "members with their values, sprites, a level's changed pixels, palette entries, font characters, blood, "
         "files added",
         "zeziv-vok mod status my-mod ~/games/zeziv",
         [](const Arguments& a) { writeDocument(modStatus(a.positional[0], a.positional[1], a.has("json"))); }},
        {"mod export-patch", "MOD_DIR GAME_DIR OUT_DIR", {Takes::Folder, Takes::Folder, Takes::Folder}, 0,
         "builds the mod into a private scratch folder and writes into OUT_DIR (new or empty) a BPS patch NAME.bps "
         "of each file it changes (zeziv.exe, the sprite file, levels; a file the game lacks as a patch of an empty "
         "file) and patches.txt naming each patch, its base file and both CRC32 values, for players with a patcher",
         "zeziv-vok mod export-patch my-mod ~/games/zeziv my-mod-patches",
         [](const Arguments& a) { exportModAsPatches(a.positional[0], a.positional[1], a.positional[2]); }},
        {"mod import-patch", "MOD_DIR GAME_DIR IN.bps", {Takes::Folder, Takes::Folder, Takes::BpsPatch}, 0,
         "applies a BPS patch of zeziv.exe to GAME_DIR's zeziv.exe and writes what it changes into the mod (new, "
         "empty or a mod) as mod save does: tables.json of {\"from\", \"to\"} members, the mod's other changes "
         "staying; a patch of another zeziv.exe is refused with both CRC32 values and nothing is written",
         "zeziv-vok mod import-patch my-mod ~/games/zeziv heavy.bps",
         [](const Arguments& a) {
             for (const QString& warning : importPatchIntoMod(a.positional[0], a.positional[1], a.positional[2]))
                 printError(warning);
         }},
        {"plugin export", "EXE WEAPON OUT.lwp", {Takes::Executable, Takes::Weapon, Takes::WeaponPlugin}, 0, "weapon WEAPON (1 to 40) as a weapon plugin",
         "zeziv-vok plugin export zeziv.exe 5 shotgun.lwp",
         [](const Arguments& a) { exportPlugin(a.positional[0], wholeNumber(a.positional[1], "WEAPON"), a.positional[2]); },
         {{Stream::In, ".exe"}, {Stream::None}, {Stream::Out, ".lwp"}}},
        {"plugin import", "EXE WEAPON IN.lwp [--yes]", {Takes::Executable, Takes::Weapon, Takes::WeaponPlugin}, Yes, "a weapon plugin into weapon WEAPON, after its questions",
         "zeziv-vok plugin import zeziv.exe 5 shotgun.lwp",
         [](const Arguments& a) {
             importPlugin(a.positional[0], wholeNumber(a.positional[1], "WEAPON"), a.positional[2],
                          terminalConfirm(a.has("yes"), a.positional[2]));
         },
         {{Stream::None}, {Stream::None}, {Stream::In, ".lwp"}}},
        {"pack save", "EXE OUT.wpk [--question TEXT]", {Takes::Executable, Takes::WeaponPack}, Question, "all 40 weapons as a weapon pack",
         "zeziv-vok pack save zeziv.exe mod.wpk --question \"install my weapons ?\"",
         [](const Arguments& a) {
             savePack(a.positional[0], a.positional[1], a.has("question") ? a.value("question") : kDefaultPackQuestion);
         },
         {{Stream::In, ".exe"}, {Stream::Out, ".wpk"}}},
        {"pack install", "IN.wpk EXE [--yes]", {Takes::WeaponPack, Takes::Executable}, Yes, "a weapon pack into zeziv.exe, after its question",
         "zeziv-vok pack install mod.wpk zeziv.exe",
         [](const Arguments& a) { installPack(a.positional[0], a.positional[1], terminalConfirm(a.has("yes"), a.positional[0])); },
         {{Stream::In, ".wpk"}, {Stream::None}}},
        {"blood", "DAT [VALUE]", {Takes::DatFile, Takes::Text}, 0, QStringLiteral("prints the blood value of zeziv.dat, or sets it (at most %1)").arg(DatFileModel::kMostBlood),
         "zeziv-vok blood zeziv.dat 500",
         [](const Arguments& a) {
             if (a.positional.size() == 1) {
                 printTo(stdout, QString::number(readBlood(a.positional[0])) + QLatin1Char('\n'));
                 return;
             }
             const int value = wholeNumber(a.positional[1], "VALUE");
             if (value < 0)
                 throw UsageError(QStringLiteral("VALUE is 0 or more, not %1").arg(value));
             writeBlood(a.positional[0], value);
         }},
        {"schema", "", {}, 0, "the JSON Schema of the documents dump and diff write and apply takes, on standard output",
         "zeziv-vok schema > document.schema.json", [](const Arguments&) { writeDocument(documentSchema()); }},
        {"formats", "", {}, 0, "the picture and palette formats, their extensions and whether each reads and writes",
         "zeziv-vok formats", [](const Arguments&) { printFormats(); }},
        {"help", "[COMMAND]", {Takes::CommandName}, 0, "what a command takes, its options and an example; without one, all of them",
         "zeziv-vok help convert", [](const Arguments& a) { printHelpFor(a.positional); }},
    };
}

// The command the words name ("plugin export" takes two), or none.
std::optional<Command> commandNamed(const QStringList& words)
{
    // Compares as many leading words as the command's name has. "plugin export a.exe" matches
    // "plugin export", while "plugin" alone matches nothing. Words after the name are not looked
    // at. The result is a copy, because the table lives only for this loop.
    for (const Command& c : commands()) {
        const QStringList name = QString::fromLatin1(c.name).split(QLatin1Char(' '));
        if (words.mid(0, name.size()) == name)
            return c;
    }
    return std::nullopt;
}

// "export or import" for "plugin".
QString subcommandsOf(const QString& word)
{
    // For "pack" the table gives "save or install". A one-word command would give an empty text,
    // so the caller asks this only after commandNamed has failed on a known first word.
    QStringList subs;
    for (const Command& c : commands()) {
        const QString name = QString::fromLatin1(c.name);
        if (name.section(QLatin1Char(' '), 0, 0) == word)
            subs << name.section(QLatin1Char(' '), 1);
    }
    return subs.join(QStringLiteral(" or "));
}

// Looks at the first word of each name, so "plugin" is known here although commandNamed needs its
// second word too.
bool isCommandName(const QString& word)
{
    // Kept in a variable because both iterators must come from the same vector, and commands()
    // builds a new one on each call.
    const std::vector<Command> all = commands();
    return std::any_of(all.begin(), all.end(), [&](const Command& c) {
        return QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0) == word;
    });
}

// The arguments of a synopsis, options left out; the ones in brackets may be left out.
QStringList synopsisArguments(const QString& synopsis)
{
    static const QRegularExpression options(QStringLiteral("\\[-[^\\]]*\\]|--?\\w+ [^ \\[]+"));
    return QString(synopsis).remove(options).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Qt's own options, which the GUI application takes out of the arguments itself: the ones that
// take a value and the switches.
const QStringList& qtOptionsWithValue()
{
    // An option missing from this list but followed by a value would make readStartRequest take
    // that value for a file or a command. The names carry one dash, the form qtOptionName
    // produces.
    static const QStringList names{
        QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),   QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"), QStringLiteral("-style"),          QStringLiteral("-stylesheet"),
        QStringLiteral("-display"),  QStringLiteral("-geometry"),           QStringLiteral("-session")};
    return names;
}

// These stand alone: readStartRequest steps over them without skipping the argument that follows.
const QStringList& qtSwitches()
{
    static const QStringList names{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"), QStringLiteral("-sync")};
    return names;
}

// "-platform" of "-platform", "--platform" and "-platform=xcb".
QString qtOptionName(const QString& argument)
{
    // One of two leading dashes is dropped, then anything from the first "=" on: "--platform=xcb"
    // becomes "-platform".
    const QString option = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
    return option.section(QLatin1Char('='), 0, 0);
}

bool isQtOption(const QString& argument)
{
    const QString name = qtOptionName(argument);
    return qtOptionsWithValue().contains(name) || qtSwitches().contains(name);
}

// "-5" and "-0.5" are values, as a shell user means them.
bool isNegativeNumber(const QString& argument)
{
    // Checks just the character after the dash, so "-5x" passes as well and is left for
    // wholeNumber to judge. A lone "-" is too short to count.
    return argument.size() > 1 && argument[0] == QLatin1Char('-') && (argument[1].isDigit() || argument[1] == QLatin1Char('.'));
}

// Points into the static table, so the result stays valid after the call; nullptr means an unknown
// name.
const Option* optionNamed(const QString& name)
{
    for (const Option& o : kOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

const Option* optionWithShortName(QChar letter)
{
    // Options without a short name hold '\0' here and are passed over.
    for (const Option& o : kOptions)
        if (o.shortName != '\0' && letter == QLatin1Char(o.shortName))
            return &o;
    return nullptr;
}

// GNU's rules: "--name value" or "--name=value", short switches alone or together ("-qv"), "--"
// ends the options, and "-" or a negative number is an argument.
Arguments parseArguments(const QStringList& arguments)
{
    Arguments a;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--" each argument is taken as a word, a second "--" included. The command's own
        // words are collected here too, in the order given.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")
            || isNegativeNumber(argument)) {
            a.positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Tested ahead of the short letters: "-platform" would otherwise be read as a bundle
        // starting with -p and reported as an unknown letter.
        if (isQtOption(argument))
            throw UsageError(QStringLiteral("%1 is one of Qt's options for the toolkit's windows; a command opens "
                                            "no window and takes none of them").arg(qtOptionName(argument)));
        // Captures the loop index by reference: taking the next argument as the value also moves
        // the loop past it. That argument is taken as it stands even if it starts with a dash.
        // isJoined is passed separately so that "--to=" counts as a given, empty value instead of
        // swallowing the next argument.
        const auto valueOf = [&](const Option& option, const QString& joined, bool isJoined) {
            if (isJoined)
                return joined;
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("--%1 takes %2").arg(QLatin1String(option.name), QLatin1String(option.value)));
            return arguments[++i];
        };
        if (argument.startsWith(QLatin1String("--"))) {
            const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
            const bool joined = argument.contains(QLatin1Char('='));
            const Option* option = optionNamed(name);
            if (!option)
                throw UsageError(QStringLiteral("unknown option '--%1'").arg(name));
            // Without this check "--crop=no" would switch cropping on.
            if (!option->value && joined)
                throw UsageError(QStringLiteral("--%1 takes no value").arg(name));
            // The value is everything after the first "=", so "--question=a=b" gives "a=b". An
            // option given twice keeps its last value.
            a.given.insert(name, option->value ? valueOf(*option, argument.section(QLatin1Char('='), 1), joined) : QString());
            continue;
        }
        // Walks a bundle letter by letter: in "-qvoout" the letters q and v are switches, then o
        // takes the rest, "out", as its value. In "-qvo out" nothing is left after the o, so the
        // next argument is used.
        for (qsizetype letter = 1; letter < argument.size(); ++letter) {
            const Option* option = optionWithShortName(argument[letter]);
            if (!option)
                throw UsageError(QStringLiteral("unknown option '-%1'").arg(argument[letter]));
            if (!option->value) {
                a.given.insert(QLatin1String(option->name), QString());
                continue;
            }
            const QString rest = argument.mid(letter + 1);
            a.given.insert(QLatin1String(option->name), valueOf(*option, rest, !rest.isEmpty()));
            // The remaining letters were the value and must not be read as options.
            break;
        }
    }
    return a;
}

// ".lev" of "lev", ".lev" and "LEV".
QString extensionNamed(const QString& name)
{
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1Char('.')) ? lower : QLatin1Char('.') + lower;
}

// The most standard input is read as, for what "-" stands for (by its extension): what the
// reader of such a file reads at most, so that the copy stops there instead of filling TMPDIR.
// A table document's reader takes at most this much.
constexpr qint64 kTableDocumentLimit = qint64(16) << 20;

struct InputLimit {
    qint64 bytes;
    const char* kind;
};

InputLimit inputLimitFor(const QString& extension)
{
    if (extension == QLatin1String(".chr"))
        return {kSpriteFileLimit, "a sprite file"};
    if (extension == QLatin1String(".lev"))
        return {kPowerlevelSize, "a level"};
    if (extension == QLatin1String(".lft"))
        return {kFontFileSize, "a font file"};
    if (extension == QLatin1String(".json"))
        return {kTableDocumentLimit, "a table document"};
    if (extension == QLatin1String(".bps"))
        return {kWholeFileLimit * 2, "a BPS patch"};
    if (extension == QLatin1String(".lwp"))
        return {kWeaponPluginLimit, "a weapon plugin"};
    if (extension == QLatin1String(".wpk"))
        return {kWeaponPackSize, "a weapon pack"};
    if (isPictureFileName(extension, FileAccess::Read))
        return {kBitmapFileLimit, "a picture"};
    if (isPaletteFileName(extension, FileAccess::Read))
        return {kPaletteFileLimit, "a palette file"};
    return {kWholeFileLimit, extension == QLatin1String(".exe") ? "an executable" : "a file"};
}

// "-" as a file: standard input copied into a private folder before the command, at most as much
// as the command reads of such a file, and standard output copied from there after it, so that
// every command reads and writes only files.
class StandardStreams {
public:
    QString inputFile(const QString& extension)
    {
        if (!input_.isEmpty())
            throw UsageError(QStringLiteral("standard input (-) can stand for one argument only"));
        input_ = scratch(QStringLiteral("standard input") + extension);
        const InputLimit limit = inputLimitFor(extension);
        const auto failed = [&](int error) {
            return Error(QStringLiteral("standard input: it cannot be held in %1 while the command reads it: %2")
                             .arg(folder_->path(), qt_error_string(error)));
        };
        const int file = ::open(QFile::encodeName(input_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0)
            throw failed(errno);
        const auto closeFile = qScopeGuard([file] { ::close(file); });
        // Read with the system's calls: Qt's reason for a failure here is "Unknown error".
        const QString name = QStringLiteral("standard input");
        struct stat info {};
        if (::fstat(0, &info) == 0 && S_ISREG(info.st_mode))
            refuseLargerThan(name, qint64(info.st_size), limit.bytes, QLatin1String(limit.kind));
        static char piece[1 << 16];
        qint64 total = 0;
        for (;;) {
            // Never more than one byte past the limit, whatever still follows.
            const ssize_t got = ::read(0, piece, size_t(std::min<qint64>(sizeof piece, limit.bytes + 1 - total)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Error(QStringLiteral("standard input: %1").arg(qt_error_string(errno)));
            if (got == 0)
                break;
            total += got;
            if (total > limit.bytes)
                throw Error(QStringLiteral("%1 is too large to be read as %2: at most %3 bytes expected")
                                .arg(name, QLatin1String(limit.kind)).arg(limit.bytes));
            for (ssize_t written = 0; written < got;) {
                const ssize_t n = ::write(file, piece + written, size_t(got - written));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    throw failed(errno);
                written += n;
            }
        }
        return input_;
    }

    // Reserves a path without creating the file; the command writes it and sendOutput copies it
    // out later.
    QString outputFile(const QString& extension)
    {
        if (!output_.isEmpty())
            throw UsageError(QStringLiteral("standard output (-) can stand for one argument only"));
        if (extension == QLatin1String(".exe"))
            throw UsageError(QStringLiteral("standard output (-) cannot be zeziv.exe: it is changed in place"));
        output_ = scratch(QStringLiteral("standard output") + extension);
        return output_;
    }

    // What the command wrote for standard output, now that it succeeded.
    void sendOutput() const
    {
        // The limit given to readWholeFile is 1 << 32 bytes, 4 GiB. The cast to qint64 comes
        // before the shift because a 32-bit int cannot hold the result.
        if (!output_.isEmpty())
            writeDocument(readWholeFile(output_, qint64(1) << 32, QStringLiteral("standard output")));
    }

    // -1 says that no argument was an output "-", which keeps it apart from an output file of 0
    // bytes.
    qint64 outputSize() const { return output_.isEmpty() ? -1 : QFileInfo(output_).size(); }

    // A message about the scratch files, about the streams they stand for.
    QString named(QString message) const
    {
        // The whole scratch path goes, extension included, so the user reads "standard input: ..."
        // and not the name of a temporary file.
        if (!input_.isEmpty())
            message.replace(input_, QStringLiteral("standard input"));
        if (!output_.isEmpty())
            message.replace(output_, QStringLiteral("standard output"));
        return message;
    }

private:
    QString scratch(const QString& name)
    {
        // Made on first use, so a command without a "-" creates no folder.
        if (!folder_) {
            folder_.emplace();
            if (!folder_->isValid())
                throw Error(QStringLiteral("%1: %2").arg(folder_->path(), folder_->errorString()));
        }
        return folder_->filePath(name);
    }

    // QTemporaryDir deletes the folder with its files when it is destroyed, so sendOutput has to
    // run while this object lives.
    std::optional<QTemporaryDir> folder_;
    QString input_;
    QString output_;
};

// What the file arguments hold before a command, so that --verbose can say what it wrote: each
// file kept open (a save renames a new file over it, and the old bytes stay readable through the
// open file) and compared afterwards in pieces, never read whole.
class WriteReport {
public:
    explicit WriteReport(const QStringList& paths) : paths_(paths)
    {
        for (const QString& file : files()) {
            Before& before = before_[file];
            before.identity = identityOf(file);
            before.file = std::make_unique<QFile>(file);
            // Past the number of files a process may hold open, a file is told changed by its identity alone.
            if (!before.file->open(QIODevice::ReadOnly))
                before.file.reset();
        }
    }

    // "out.png: 4662 bytes written", "zeziv.exe: 12 of 245760 bytes changed".
    QStringList lines() const
    {
        QStringList report;
        for (const QString& file : files()) {
            const Identity now = identityOf(file);
            const auto was = before_.find(file);
            if (was != before_.end() && was->second.identity == now)
                continue;
            if (was != before_.end() && was->second.identity.size == now.size && was->second.file
                && was->second.identity.inode != now.inode) {
                const qint64 changed = changedBytes(*was->second.file, file);
                if (changed == 0)
                    continue;
                if (changed > 0) {
                    report << QStringLiteral("%1: %2 of %3 bytes changed").arg(file).arg(changed).arg(now.size);
                    continue;
                }
            }
            report << QStringLiteral("%1: %2 bytes written").arg(file).arg(now.size);
        }
        return report;
    }

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Before {
        Identity identity;
        std::unique_ptr<QFile> file;
    };

    static Identity identityOf(const QString& file)
    {
        Identity identity;
#ifndef Q_OS_WIN
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) == 0)
            identity = {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
#else
        const QFileInfo info(file);
        identity.size = info.size();
        identity.modified = info.lastModified().toMSecsSinceEpoch();
#endif
        return identity;
    }

    // How many bytes differ between the old file, still open, and the one now at `path`, read in
    // pieces side by side; -1 when either cannot be read.
    static qint64 changedBytes(QFile& old, const QString& path)
    {
        QFile now(path);
        if (!old.seek(0) || !now.open(QIODevice::ReadOnly))
            return -1;
        constexpr qint64 kPiece = 1 << 16;
        std::vector<char> a(kPiece), b(kPiece);
        qint64 changed = 0;
        for (;;) {
            const qint64 got = old.read(a.data(), kPiece);
            const qint64 other = now.read(b.data(), kPiece);
            if (got < 0 || other != got)
                return -1;
            if (got == 0)
                return changed;
            for (qint64 i = 0; i < got; ++i)
                changed += a[size_t(i)] != b[size_t(i)];
        }
    }

    // The files the arguments name, those in the folders they name too.
    QStringList files() const
    {
        QStringList found;
        // A path that does not exist yet is skipped without an error, which is normal for an
        // output before the run. Folders are searched with their subfolders and hidden files.
        for (const QString& path : paths_) {
            const QFileInfo info(path);
            if (info.isFile())
                found << path;
            else if (info.isDir())
                for (QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
                    found << it.next();
        }
        return found;
    }

    QStringList paths_;
    std::map<QString, Before> before_;
};

void runCommand(const Command& command, Arguments a)
{
    const QString name = QLatin1String(command.name);
    a.positional = a.positional.mid(name.count(QLatin1Char(' ')) + 1);
    for (auto it = a.given.cbegin(); it != a.given.cend(); ++it) {
        const Option* option = optionNamed(it.key());
        if (option->flag && !(command.options & option->flag))
            throw UsageError(QStringLiteral("%1 does not take --%2").arg(name, it.key()));
    }
    a.batch = !command.batchSynopsis.isEmpty() && a.has("to") && !a.positional.contains(QStringLiteral("-"));
    if (a.has("output") && !a.batch)
        throw UsageError(QStringLiteral("-o DIR belongs to %1 %2").arg(name, command.batchSynopsis));
    const QString synopsis = a.batch ? command.batchSynopsis : QLatin1String(command.synopsis);
    const QStringList words = synopsisArguments(synopsis);
    // A word "[MORE.json...]" or "FILE..." takes any number.
    const bool anyNumber = std::any_of(words.begin(), words.end(), [](const QString& w) { return w.contains(QLatin1String("...")); });
    const qsizetype most = anyNumber ? a.positional.size() : words.size();
    const qsizetype least = std::count_if(words.begin(), words.end(), [](const QString& w) { return !w.startsWith(QLatin1Char('[')); });
    if (a.positional.size() < least || a.positional.size() > most)
        throw UsageError(words.isEmpty() ? QStringLiteral("%1 takes no arguments").arg(name)
                                         : QStringLiteral("%1 takes %2").arg(name, synopsis));

    QStringList files = a.positional;
    files.removeAll(QStringLiteral("-"));
    StandardStreams streams;
    bool fromUsed = false;
    bool toUsed = false;
    for (qsizetype i = 0; i < a.positional.size(); ++i) {
        if (a.positional[i] != QLatin1String("-") || command.streams.empty())
            continue;
        const Stream stream = command.streams[size_t(std::min<qsizetype>(i, qsizetype(command.streams.size()) - 1))];
        if (stream.use == Stream::None)
            throw UsageError(QStringLiteral("%1: %2 is changed in place, so it cannot be standard input or output (-)")
                                 .arg(name, words.value(i)));
        const bool in = stream.use == Stream::In;
        QString extension = QLatin1String(stream.extension);
        if (!stream.extension) {
            const char* option = in ? "from" : "to";
            if (!a.has(option))
                throw UsageError(QStringLiteral("%1: - as %2 needs --%3 EXT, what standard %4 holds")
                                     .arg(name, words.value(i), QLatin1String(option), in ? QStringLiteral("input") : QStringLiteral("output")));
            extension = extensionNamed(a.value(option));
            (in ? fromUsed : toUsed) = true;
        }
        a.positional[i] = in ? streams.inputFile(extension) : streams.outputFile(extension);
    }
    if (a.has("from") && !fromUsed)
        throw UsageError(QStringLiteral("--from says what standard input (-) holds, and no IN is -"));
    if (a.has("to") && !toUsed && !a.batch)
        throw UsageError(QStringLiteral("--to says what standard output (-) gets, and no OUT is -"));

    try {
        const bool verbose = a.has("verbose") && !a.has("quiet");
        std::optional<WriteReport> report;
        if (verbose)
            report.emplace(files);
        command.run(a);
        if (verbose) {
            for (const QString& line : report->lines())
                printError(line);
            // A document the command printed itself, or the file that "-" stood for.
            const qint64 toStandardOutput = streams.outputSize() >= 0 ? streams.outputSize() : documentBytesWritten;
            if (streams.outputSize() >= 0 || documentBytesWritten > 0)
                printError(QStringLiteral("standard output: %1 bytes written").arg(toStandardOutput));
        }
        streams.sendOutput();
    } catch (const UsageError& e) {
        throw UsageError(streams.named(e.message()));
    } catch (const ConflictsError&) {
        throw; // its lines are printed one by one
    } catch (const Error& e) {
        throw Error(streams.named(fileMessage(e)));
    }
}

// convert --to EXT FILE...: one process over all cores, a progress line on a terminal, the
// failures listed at the end.
void convertBatch(const Arguments& a)
{
    const QString extension = extensionNamed(a.value("to"));
    if (!batchTargets().contains(extension.mid(1)))
        throw UsageError(QStringLiteral("--to takes chr, lev or a picture format (%1), not '%2'")
                             .arg(extensionList(ExchangeContent::Picture, FileAccess::Write), a.value("to")));
    const bool showProgress = !a.has("quiet") && VOK_ISATTY(2);
    const bool verbose = a.has("verbose") && !a.has("quiet");
    const QStringList failures = convertFiles(
        a.positional, extension, a.value("output"), {a.value("onto"), a.has("powerlevel"), a.has("crop")},
        [&](int done, int all, const QString& file) {
            if (showProgress)
                printTo(stderr, QStringLiteral("\r\033[K%1 of %2 %3").arg(done).arg(all).arg(file));
        },
        [&](const QString& out) {
            if (verbose)
                printError(QStringLiteral("%1: %2 bytes written").arg(out).arg(QFileInfo(out).size()));
        });
    if (showProgress)
        printTo(stderr, QStringLiteral("\r\033[K"));
    for (const QString& failure : failures)
        printError(failure);
    if (!failures.isEmpty())
        throw Error(QStringLiteral("%1 of %2 files not converted").arg(failures.size()).arg(a.positional.size()));
}

// "-v, --verbose" or "    --onto FILE": an option's names as help lists them, a long name alone
// indented to stand under the others' long names when `aligned`.
QString optionNames(const Option& o, bool aligned)
{
    // The four spaces are as wide as a short form such as "-v, ", which puts the long names in one
    // column.
    QString names = o.shortName ? QStringLiteral("-%1, --%2").arg(QLatin1Char(o.shortName)).arg(QLatin1String(o.name))
                                : QStringLiteral("%1--%2").arg(aligned ? QStringLiteral("    ") : QString(), QLatin1String(o.name));
    if (o.value)
        names += QLatin1Char(' ') + QLatin1String(o.value);
    return names;
}

ArgumentKind argumentKind(Takes takes)
{
    const auto files = [](const char* name, QStringList extensions) {
        return ArgumentKind{QLatin1String(name), ArgumentKind::Files, extensions};
    };
    const auto words = [](const char* name, QStringList choices) {
        return ArgumentKind{QLatin1String(name), ArgumentKind::Words, choices};
    };
    const QStringList pictures = formatExtensions(ExchangeContent::Picture, FileAccess::ReadOrWrite);
    const QStringList palettes = formatExtensions(ExchangeContent::Colours, FileAccess::ReadOrWrite);
    switch (takes) {
    case Takes::Text:
        return {QStringLiteral("text")};
    case Takes::Executable:
        return files("executable", {QStringLiteral("exe")});
    case Takes::Weapon: {
        QStringList numbers;
        for (int weapon = 1; weapon <= kWeaponCount; ++weapon)
            numbers << QString::number(weapon);
        return words("weapon", numbers);
    }
    case Takes::Document:
        return files("document", {QStringLiteral("json")});
    case Takes::BpsPatch:
        return files("patch", {QStringLiteral("bps")});
    case Takes::WeaponPack:
        return files("pack", {QStringLiteral("wpk")});
    case Takes::WeaponPlugin:
        return files("plugin", {QStringLiteral("lwp")});
    case Takes::DatFile:
        return files("dat", {QStringLiteral("dat")});
    case Takes::AnyFile:
        return files("file", {});
    case Takes::Folder:
        return {QStringLiteral("folder"), ArgumentKind::Folders};
    case Takes::SheetsOrLevel:
        return files("sheets-or-level", {QStringLiteral("chr"), QStringLiteral("lev")});
    case Takes::Convertible:
        return files("sprites-level-or-picture", QStringList{QStringLiteral("chr"), QStringLiteral("lev")} + pictures);
    case Takes::FontFile:
        return files("font", QStringList{QStringLiteral("exe"), QStringLiteral("lft")} + pictures);
    case Takes::PaletteFile:
        return files("palette", QStringList{QStringLiteral("exe"), QStringLiteral("lev")} + pictures + palettes);
    case Takes::CommandName: {
        QStringList names;
        for (const Command& c : commands())
            if (const QString first = QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0); !names.contains(first))
                names << first;
        return words("command", names);
    }
    case Takes::InputExtension:
        return words("input-extension", QStringList{QStringLiteral("chr"), QStringLiteral("lev"), QStringLiteral("lft"), QStringLiteral("exe")}
                                            + formatExtensions(ExchangeContent::Picture, FileAccess::Read)
                                            + formatExtensions(ExchangeContent::Colours, FileAccess::Read));
    case Takes::OutputExtension:
        return words("output-extension", QStringList{QStringLiteral("chr"), QStringLiteral("lev"), QStringLiteral("lft")}
                                             + formatExtensions(ExchangeContent::Picture, FileAccess::Write)
                                             + formatExtensions(ExchangeContent::Colours, FileAccess::Write));
    }
    return {QStringLiteral("text")};
}

OptionHelp optionHelp(const Option& o)
{
    OptionHelp help{optionNames(o, false), QLatin1String(o.what), QLatin1String(o.name), QLatin1Char(o.shortName)};
    if (o.value)
        help.value = argumentKind(o.valueKind);
    return help;
}

CommandHelp helpOf(const Command& c)
{
    CommandHelp help{QLatin1String(c.name), {QLatin1String(c.synopsis)}, c.what, !c.streams.empty(), {}, QLatin1String(c.example)};
    if (!c.batchSynopsis.isEmpty())
        help.synopses << c.batchSynopsis;
    for (const Option& o : kOptions)
        if (o.flag && (c.options & o.flag))
            help.options.append(optionHelp(o));
    // A table entry whose kinds do not follow its synopsis would have the completions offer wrong files.
    if (qsizetype(c.arguments.size()) != synopsisArguments(QLatin1String(c.synopsis)).size())
        throw std::logic_error(std::string(c.name) + ": the table gives a kind for each argument of the synopsis");
    for (const Takes takes : c.arguments)
        help.arguments.append(argumentKind(takes));
    // As runCommand reads it: a word "[MORE.json...]" or "FILE..." takes any number.
    help.moreArguments = std::any_of(help.synopses.begin(), help.synopses.end(), [](const QString& synopsis) {
        const QStringList words = synopsisArguments(synopsis);
        return std::any_of(words.begin(), words.end(), [](const QString& w) { return w.contains(QLatin1String("...")); });
    });
    return help;
}

// Synopsis, what it does, its options and an example: what "help COMMAND" and "COMMAND --help" print.
QString commandHelp(const Command& c)
{
    const CommandHelp help = helpOf(c);
    QString text;
    // The first line starts with "Usage:", further ones with six spaces of the same width, so that
    // the synopses line up.
    for (const QString& synopsis : help.synopses)
        text += QStringLiteral("%1 zeziv-vok %2 %3\n").arg(text.isEmpty() ? QStringLiteral("Usage:") : QStringLiteral("      "), help.name, synopsis);
    text += QStringLiteral("  %1\n").arg(help.what);
    if (help.takesStreams)
        text += QStringLiteral("  - as a file read or written whole is standard input or output.\n");
    text += QStringLiteral("\nOptions:\n");
    // Unlike helpOf this includes the options with flag 0, as the text has to be complete on its
    // own.
    for (const Option& o : kOptions)
        if (!o.flag || (c.options & o.flag))
            text += QStringLiteral("  %1  %2\n").arg(optionNames(o, true), -20).arg(QLatin1String(o.what));
    return text + QStringLiteral("\nExample:\n  %1\n").arg(help.example);
}

void printHelpFor(const QStringList& words)
{
    if (words.isEmpty()) {
        printTo(stdout, helpText());
        return;
    }
    // commandNamed ignores words that follow a name, so the word count is compared as well;
    // surplus words then lead to the "unknown command" error below.
    if (const std::optional<Command> command = commandNamed(words); command && QString::fromLatin1(command->name).count(QLatin1Char(' ')) + 1 == words.size()) {
        printTo(stdout, commandHelp(*command));
        return;
    }
    // "help plugin": each of its subcommands.
    QStringList texts;
    for (const Command& c : commands())
        if (words.size() == 1 && QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0) == words[0])
            texts << commandHelp(c);
    if (texts.isEmpty())
        throw UsageError(QStringLiteral("unknown command '%1'").arg(words.join(QLatin1Char(' '))));
    printTo(stdout, texts.join(QLatin1Char('\n')));
}

void printFormats()
{
    QString text;
    for (const ExchangeContent content : {ExchangeContent::Picture, ExchangeContent::Colours}) {
        text += content == ExchangeContent::Picture ? QStringLiteral("Pictures:\n") : QStringLiteral("Palettes:\n");
        for (const ExchangeFormat* format : exchangeFormats()) {
            if (format->content != content)
                continue;
            // Collected as a list so that a format that does both prints "read, write" and one
            // that does a single thing prints no stray comma.
            QStringList can;
            if (format->reads())
                can << QStringLiteral("read");
            if (format->writes())
                can << QStringLiteral("write");
            text += QStringLiteral("  %1  %2  %3\n").arg(format->name, -14).arg(format->extensions.join(QStringLiteral(", ")), -12)
                        .arg(can.join(QStringLiteral(", ")));
        }
    }
    printTo(stdout, text);
}

// The version, the licence line --version gives.
QString versionText()
{
    return QStringLiteral("%1 %2\nCopyright (c) 2026 Zeziv vok maintainers. MIT licence: free to use, change and share, "
                          "without warranty.\n").arg(QLatin1String(kProgram), QStringLiteral(ZEZIV_VOK_VERSION));
}

} // namespace

QList<CommandHelp> commandHelps()
{
    QList<CommandHelp> helps;
    for (const Command& c : commands())
        helps.append(helpOf(c));
    return helps;
}

QList<OptionHelp> commonOptions()
{
    QList<OptionHelp> options;
    for (const Option& o : kOptions)
        if (!o.flag)
            options.append(optionHelp(o));
    return options;
}

ArgumentKind editorFiles()
{
    return {QStringLiteral("editor-file"), ArgumentKind::Files, editorExtensions()};
}

QString helpText()
{
    QString text = QStringLiteral(
        "Usage: zeziv-vok                     start the toolkit\n"
        "       zeziv-vok FILE                start it with a .chr, .lev, .lft or .exe file open in its editors,\n"
        "                                     or a weapon plugin (.lwp) or pack (.wpk) taken into the weapons\n"
        "       zeziv-vok MOD_DIR             start it with the mod in MOD_DIR (a folder with mod.json) in its window\n"
        "       zeziv-vok COMMAND ARGUMENTS   run a command, without a window\n"
        "       zeziv-vok help COMMAND        what a command takes, its options and an example\n"
        "\n"
        "Commands:\n");
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n%5      %3\n      %4\n")
                    .arg(QLatin1String(c.name), QLatin1String(c.synopsis), c.what, QLatin1String(c.example),
                         !c.batchSynopsis.isEmpty() ? QStringLiteral("  %1 %2\n").arg(QLatin1String(c.name), c.batchSynopsis) : QString());
    text += QStringLiteral("\nOptions:\n");
    const std::vector<Command> all = commands();
    for (const Option& o : kOptions) {
        const QString names = optionNames(o, false);
        QStringList takers;
        for (const Command& c : all)
            if (o.flag && (c.options & o.flag))
                takers << QLatin1String(c.name);
        const QString what = takers.isEmpty() ? QLatin1String(o.what)
                                              : QStringLiteral("%1: %2").arg(takers.join(QStringLiteral(", ")), QLatin1String(o.what));
        text += QStringLiteral("  %1  %2\n").arg(names, -18).arg(what);
    }
    return text + QStringLiteral(
        "\n"
        "A file named - is standard input or output wherever a file is read or written whole; a name\n"
        "that starts with - goes after --.\n"
        "A command prints nothing when it succeeds. When it fails it says why on standard error,\n"
        "exits with 1 and has written nothing; arguments it does not understand exit with 2.\n");
}

StartRequest readStartRequest(int argc, char** argv)
{
    StartRequest request;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1Char('-'))) {
            const QString option = qtOptionName(argument);
            if (qtSwitches().contains(option))
                continue;
            if (qtOptionsWithValue().contains(option)) {
                if (!argument.contains(QLatin1Char('=')))
                    ++i;
                continue;
            }
        } else if ((opensInEditor(argument) && fileExists(argument)) || isModFolder(argument)) {
            request.editorFiles << argument;
            continue;
        }
        request.command = true;
        request.editorFiles.clear();
        return request;
    }
    return request;
}

int runCommandLine(int argc, char** argv)
{
    // A command speaks only through its own report: Qt's warnings (such as a missing runtime
    // folder) would break "prints nothing on success" in scripts.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            printError(message);
    });
#ifndef Q_OS_WIN
    // A write past a file-size limit (ulimit -f) then fails with "File too large" and is
    // reported, as in the windows, instead of ending the command without a word.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEZIV_VOK_VERSION));

    try {
        const Arguments a = parseArguments(QCoreApplication::arguments().mid(1));
        if (a.has("version")) {
            printTo(stdout, versionText());
            closeStandardOutput();
            return 0;
        }
        if (a.positional.isEmpty()) {
            if (!a.has("help"))
                throw UsageError(QStringLiteral("no command given"));
            printTo(stdout, helpText());
            closeStandardOutput();
            return 0;
        }
        const QString& first = a.positional.front();
        const std::optional<Command> command = commandNamed(a.positional);
        if (a.has("help") && (command || isCommandName(first))) {
            printHelpFor(command ? QString::fromLatin1(command->name).split(QLatin1Char(' ')) : QStringList{first});
            closeStandardOutput();
            return 0;
        }
        if (!command) {
            // Names that are files, or read like them, were meant to be opened in editors.
            const auto readsLikeFile = [](const QString& name) {
                return QFileInfo::exists(name) || !lowerExtension(name).isEmpty();
            };
            if (isCommandName(first))
                throw UsageError(QStringLiteral("%1 takes %2, not '%3'").arg(first, subcommandsOf(first), a.positional.value(1)));
            if (!std::all_of(a.positional.begin(), a.positional.end(), readsLikeFile))
                throw UsageError(QStringLiteral("unknown command '%1'").arg(first));
            for (const QString& file : a.positional) {
                if (!opensInEditor(file))
                    throw UsageError(QStringLiteral("%1: only sprite files (.chr), levels (.lev), font files (.lft), "
                                                    "zeziv.exe, weapon plugins (.lwp) and weapon packs (.wpk) open "
                                                    "in an editor").arg(file));
                if (!fileExists(file))
                    throw OpenError(file, QStringLiteral("No such file"));
            }
            throw UsageError(QStringLiteral("files to open in their editors take no other options"));
        }
        runCommand(*command, a);
        closeStandardOutput();
        return 0;
    } catch (const UsageError& e) {
        printError(e.message());
        printTo(stderr, QLatin1String(kUsage));
        return 2;
    } catch (const ConflictsError& e) {
        // A line per conflict: the names inside each line are escaped, the list's own breaks are not.
        QString text = QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), shownName(e.headline()));
        for (const ChangeConflict& conflict : e.conflicts())
            text += QStringLiteral("  %1\n").arg(shownName(conflict.text()));
        printTo(stderr, text);
        return 1;
    } catch (const Error& e) {
        printError(fileMessage(e));
        return 1;
    } catch (const std::exception& e) {
        printError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace vok::cli
