#include "cli/command_line.h"

#include "cli/commands.h"
#include "formats/bps_patch.h"
#include "formats/exchange_formats.h"
#include "formats/weapon_pack.h"
#include "files/errors.h"
#include "files/files.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <optional>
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
#include <unistd.h>
#define VOK_ISATTY(fd) isatty(fd)
#endif

namespace vok::cli {

namespace {

const char kProgram[] = "zeziv-vok";

bool opensInEditor(const QString& path)
{
    const QString ext = lowerExtension(path);
    return ext == QLatin1String(".chr") || ext == QLatin1String(".lev") || ext == QLatin1String(".lft");
}

const char kUsage[] = "Usage: zeziv-vok [FILE | COMMAND ARGUMENTS...]   (zeziv-vok --help lists the commands)\n";

[[noreturn]] void throwWriteError(int error)
{
    throw Error(QStringLiteral("write error: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

// Standard output is written past stdio and every write checked, so that a full disk or
// /dev/full is the command's failure and never a truncated document with exit status 0.
void writeStandardOutput(const QByteArray& bytes)
{
    std::fflush(stdout);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const auto written = ::write(1, data, size_t(left));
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
    if (::close(1) != 0 && errno != EBADF)
        throwWriteError(errno);
}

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
    return [file](const QString& question) {
        // A question comes from a file: no control character of it reaches the terminal.
        QString text = question;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (QChar& c : text)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                c = QLatin1Char('?');
        if (!VOK_ISATTY(0))
            throw Error(QStringLiteral("%1 asks \"%2\" and there is no terminal to answer it: give --yes to answer yes")
                            .arg(file, text));
        printTo(stderr, text + QStringLiteral("\n"));
        for (;;) {
            printTo(stderr, QStringLiteral("[y/n] "));
            char line[64];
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

int wholeNumber(const QString& text, const char* what)
{
    try {
        return toInteger(text);
    } catch (const ConvertError&) {
        throw UsageError(QStringLiteral("%1 is a whole number, not '%2'").arg(QLatin1String(what), text));
    }
}

struct Arguments {
    QStringList positional; // the command's own words (such as "plugin export") left out
    QString onto;
    bool ontoGiven = false;
    bool powerlevel = false;
    bool yes = false;
    QString question;
    bool questionGiven = false;
    bool force = false;
    bool bps = false;
};

enum OptionFlag { Onto = 1, Powerlevel = 2, Yes = 4, Question = 8, Force = 16, Bps = 32 };

// A document on standard output, every byte of it or an error.
void writeDocument(const QByteArray& json)
{
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    if (std::fflush(stdout) != 0)
        throw Error(QStringLiteral("standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

// play [MOD_DIR] [GAME_DIR]: DOSBox's own exit status is the command's failure when it is not 0.
void runPlay(const Arguments& a)
{
    const QString mod = a.positional.value(0);
    const QString game = a.positional.size() > 1 ? a.positional[1] : QStringLiteral(".");
    const int status = playMod(mod, game);
    if (status != 0)
        throw Error(QStringLiteral("DOSBox ended with status %1").arg(status));
}

// diff BASE CHANGED prints the document; with --bps it takes OUT.bps and writes the patch there.
void runDiff(const Arguments& a)
{
    if (a.bps) {
        if (a.positional.size() != 3)
            throw UsageError(QStringLiteral("diff --bps takes BASE CHANGED OUT.bps"));
        writeBpsPatch(a.positional[0], a.positional[1], a.positional[2]);
        return;
    }
    if (a.positional.size() != 2)
        throw UsageError(QStringLiteral("diff takes BASE CHANGED, or --bps BASE CHANGED OUT.bps"));
    writeDocument(diffTables(a.positional[0], a.positional[1]));
}

// Every command once: what it takes, what --help says of it, and what it runs.
struct Command {
    const char* name;
    const char* synopsis; // its arguments; "[X]" ones may be left out
    int options;          // OptionFlag values it takes
    QString what;
    const char* example;
    std::function<void(const Arguments&)> run;
};

// Made on each call, so that what they say of the picture and palette formats follows the list.
std::vector<Command> commands()
{
    const QString pictures = extensionList(ExchangeContent::Picture, FileAccess::ReadOrWrite);
    const QString palettesRead = extensionList(ExchangeContent::Colours, FileAccess::Read, QStringLiteral(" or "));
    const QString palettesWritten = extensionList(ExchangeContent::Colours, FileAccess::Write);
    return {
        {"convert", "IN OUT [--onto FILE.chr] [--powerlevel]", Onto | Powerlevel,
         QStringLiteral("sprite file (.chr) or level (.lev) into a picture (%1), and a picture into either").arg(pictures),
         "zeziv-vok convert sprites.chr sprites.png",
         [](const Arguments& a) { convert(a.positional[0], a.positional[1], {a.onto, a.powerlevel}); }},
        {"font", "IN OUT", 0,
         QStringLiteral("the font between zeziv.exe, a font file (.lft) and the font picture (%1)").arg(pictures),
         "zeziv-vok font zeziv.exe font.png", [](const Arguments& a) { convertFont(a.positional[0], a.positional[1]); }},
        {"palette", "IN OUT", 0,
         QStringLiteral("a palette from zeziv.exe, a powerlevel, a picture, %1 into zeziv.exe, %2 or a picture")
             .arg(palettesRead, palettesWritten),
         "zeziv-vok palette level.lev zeziv.exe",
         [](const Arguments& a) { convertPalette(a.positional[0], a.positional[1]); }},
        {"dump", "EXE", 0, "the weapon, object and constant tables as JSON on standard output",
         "zeziv-vok dump zeziv.exe > tables.json",
         [](const Arguments& a) {
             writeStandardOutput(dumpTables(a.positional[0]));
         }},
        {"apply", "EXE FILE.json [MORE.json...] [--force]", Force,
         "writes the values the documents give, in order, all or nothing; a {\"from\": OLD, \"to\": NEW} "
         "whose member holds neither, or two documents setting one member apart, are conflicts: all are listed "
         "and nothing is written, unless --force",
         "zeziv-vok apply zeziv.exe tables.json mod-b.json",
         [](const Arguments& a) { applyTables(a.positional[0], a.positional.mid(1), a.force); }},
        {"diff", "BASE CHANGED [OUT.bps] [--bps]", Bps,
         "what differs between two executables of one length, as a document apply takes (weapons, objects, "
         "constants, palette, font, other bytes); with --bps a BPS patch of any two files into OUT.bps",
         "zeziv-vok diff zeziv-original.exe zeziv.exe > mod.json", runDiff},
        {"patch", "IN.bps BASE OUT", 0, "applies a BPS patch to BASE into OUT; a BASE the patch is not for is refused",
         "zeziv-vok patch mod.bps zeziv-original.exe zeziv.exe",
         [](const Arguments& a) { applyBpsPatchFile(a.positional[0], a.positional[1], a.positional[2]); }},
        {"build", "MOD_DIR GAME_DIR OUT_DIR", 0,
         "copies the game folder to OUT_DIR (new or empty) and applies the mod there: its mod.json documents, "
         "sprites, levels/NAME, font and palette pictures and blood; the game folder is never written",
         "zeziv-vok build my-mod ~/games/zeziv ~/games/zeziv-my-mod",
         [](const Arguments& a) { buildMod(a.positional[0], a.positional[1], a.positional[2]); }},
        {"play", "[MOD_DIR] [GAME_DIR]", 0,
         "builds the mod (none: the game as it is) into a scratch folder and plays it there in DOSBox; "
         "GAME_DIR is the current folder unless given",
         "zeziv-vok play my-mod ~/games/zeziv", runPlay},
        {"mod init", "DIR GAME_DIR", 0,
         "writes a starting mod folder: mod.json, the game's tables as tables.json, sprites.png and font.png",
         "zeziv-vok mod init my-mod ~/games/zeziv",
         [](const Arguments& a) { initMod(a.positional[0], a.positional[1]); }},
        {"plugin export", "EXE WEAPON OUT.lwp", 0, "weapon WEAPON (1 to 40) as a weapon plugin",
         "zeziv-vok plugin export zeziv.exe 5 shotgun.lwp",
         [](const Arguments& a) { exportPlugin(a.positional[0], wholeNumber(a.positional[1], "WEAPON"), a.positional[2]); }},
        {"plugin import", "EXE WEAPON IN.lwp [--yes]", Yes, "a weapon plugin into weapon WEAPON, after its questions",
         "zeziv-vok plugin import zeziv.exe 5 shotgun.lwp",
         [](const Arguments& a) {
             importPlugin(a.positional[0], wholeNumber(a.positional[1], "WEAPON"), a.positional[2],
                          terminalConfirm(a.yes, a.positional[2]));
         }},
        {"pack save", "EXE OUT.wpk [--question TEXT]", Question, "all 40 weapons as a weapon pack",
         "zeziv-vok pack save zeziv.exe mod.wpk --question \"install my weapons ?\"",
         [](const Arguments& a) {
             savePack(a.positional[0], a.positional[1], a.questionGiven ? a.question : kDefaultPackQuestion);
         }},
        {"pack install", "IN.wpk EXE [--yes]", Yes, "a weapon pack into zeziv.exe, after its question",
         "zeziv-vok pack install mod.wpk zeziv.exe",
         [](const Arguments& a) { installPack(a.positional[0], a.positional[1], terminalConfirm(a.yes, a.positional[0])); }},
        {"blood", "DAT [VALUE]", 0, "prints the blood value of zeziv.dat, or sets it (at most 32750)",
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
    };
}

// The command the words name ("plugin export" takes two), or none.
std::optional<Command> commandNamed(const QStringList& words)
{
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
    QStringList subs;
    for (const Command& c : commands()) {
        const QString name = QString::fromLatin1(c.name);
        if (name.section(QLatin1Char(' '), 0, 0) == word)
            subs << name.section(QLatin1Char(' '), 1);
    }
    return subs.join(QStringLiteral(" or "));
}

bool isCommandName(const QString& word)
{
    const std::vector<Command> all = commands();
    return std::any_of(all.begin(), all.end(), [&](const Command& c) {
        return QString::fromLatin1(c.name).section(QLatin1Char(' '), 0, 0) == word;
    });
}

void runCommand(const Command& command, Arguments a)
{
    const QString name = QLatin1String(command.name);
    a.positional = a.positional.mid(name.count(QLatin1Char(' ')) + 1);
    const struct {
        bool given;
        OptionFlag flag;
        const char* option;
    } options[] = {{a.ontoGiven, Onto, "--onto"}, {a.powerlevel, Powerlevel, "--powerlevel"},
                   {a.yes, Yes, "--yes"}, {a.questionGiven, Question, "--question"},
                   {a.force, Force, "--force"}, {a.bps, Bps, "--bps"}};
    for (const auto& o : options)
        if (o.given && !(command.options & o.flag))
            throw UsageError(QStringLiteral("%1 does not take %2").arg(name, QLatin1String(o.option)));
    // The arguments before the first option; the ones in brackets may be left out.
    QStringList words;
    for (const QString& word : QString::fromLatin1(command.synopsis).split(QLatin1Char(' '))) {
        if (word.startsWith(QLatin1String("[-")))
            break;
        words << word;
    }
    // A last word "[MORE.json...]" takes any number.
    const qsizetype most = words.last().endsWith(QLatin1String("...]")) ? a.positional.size() : words.size();
    const qsizetype least = std::count_if(words.begin(), words.end(), [](const QString& w) { return !w.startsWith(QLatin1Char('[')); });
    if (a.positional.size() < least || a.positional.size() > most)
        throw UsageError(QStringLiteral("%1 takes %2").arg(name, QLatin1String(command.synopsis)));
    command.run(a);
}

} // namespace

QString helpText()
{
    QString text = QStringLiteral(
        "Usage: zeziv-vok                     start the toolkit\n"
        "       zeziv-vok FILE                start it with a .chr, .lev or .lft file open in its editor\n"
        "       zeziv-vok COMMAND ARGUMENTS   run a command, without a window\n"
        "\n"
        "Commands:\n");
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n      %3\n      %4\n")
                    .arg(QLatin1String(c.name), QLatin1String(c.synopsis), c.what, QLatin1String(c.example));
    return text + QStringLiteral(
        "\n"
        "Options:\n"
        "  -h, --help        this text\n"
        "  -v, --version     the program and its version\n"
        "  --onto FILE.chr   convert: draw the picture over these sheets instead of the built-in ones\n"
        "  --powerlevel      convert: make the picture a powerlevel with the picture's own palette\n"
        "  --yes             plugin import, pack install: answer yes to the file's questions\n"
        "  --question TEXT   pack save: the question the pack asks before it is installed\n"
        "  --force           apply: apply the documents whatever conflicts, the later one winning\n"
        "  --bps             diff: write a BPS patch (as Floating IPS and beat read) instead of a document\n"
        "\n"
        "A command prints nothing when it succeeds. When it fails it says why on standard error,\n"
        "exits with 1 and has written nothing; arguments it does not understand exit with 2.\n");
}

StartRequest readStartRequest(int argc, char** argv)
{
    // Qt's own options, which the GUI application takes out of the arguments itself.
    static const QStringList withValue{
        QStringLiteral("-platform"), QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),   QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"), QStringLiteral("-style"),          QStringLiteral("-stylesheet"),
        QStringLiteral("-display"),  QStringLiteral("-geometry"),           QStringLiteral("-session")};
    static const QStringList flags{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"), QStringLiteral("-sync")};
    StartRequest request;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1Char('-'))) {
            QString option = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
            const bool joined = option.contains(QLatin1Char('='));
            option = option.section(QLatin1Char('='), 0, 0);
            if (flags.contains(option))
                continue;
            if (withValue.contains(option)) {
                if (!joined)
                    ++i;
                continue;
            }
        } else if (opensInEditor(argument) && fileExists(argument)) {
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

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption onto(QStringLiteral("onto"), QString(), QStringLiteral("FILE.chr"));
    const QCommandLineOption powerlevel(QStringLiteral("powerlevel"), QString());
    const QCommandLineOption yes(QStringLiteral("yes"), QString());
    const QCommandLineOption question(QStringLiteral("question"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption force(QStringLiteral("force"), QString());
    const QCommandLineOption bps(QStringLiteral("bps"), QString());
    parser.addOptions({help, version, onto, powerlevel, yes, question, force, bps});
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        printTo(stderr, QLatin1String(kUsage));
        return 2;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        try {
            printTo(stdout, parser.isSet(help) ? helpText()
                                               : QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QStringLiteral(ZEZIV_VOK_VERSION)));
            closeStandardOutput();
            return 0;
        } catch (const Error& e) {
            printError(e.message());
            return 1;
        }
    }

    Arguments a;
    a.positional = parser.positionalArguments();
    a.ontoGiven = parser.isSet(onto);
    a.onto = parser.value(onto);
    a.powerlevel = parser.isSet(powerlevel);
    a.yes = parser.isSet(yes);
    a.questionGiven = parser.isSet(question);
    a.question = parser.value(question);
    a.force = parser.isSet(force);
    a.bps = parser.isSet(bps);

    try {
        if (a.positional.isEmpty())
            throw UsageError(QStringLiteral("no command given"));
        const QString& first = a.positional.front();
        const std::optional<Command> command = commandNamed(a.positional);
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
                    throw Error(QStringLiteral("%1: only sprite files (.chr), levels (.lev) and font files (.lft) "
                                               "open in an editor").arg(file));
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
    } catch (const Error& e) {
        printError(e.message());
        return 1;
    } catch (const std::exception& e) {
        printError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace vok::cli
