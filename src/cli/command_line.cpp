#include "cli/command_line.h"

#include "cli/commands.h"
#include "formats/weapon_pack.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#define VOK_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VOK_ISATTY(fd) isatty(fd)
#endif

namespace vok::cli {

namespace {

const char kProgram[] = "zeziv-vok";

const QStringList& commandNames()
{
    static const QStringList names{QStringLiteral("convert"), QStringLiteral("font"),  QStringLiteral("palette"),
                                   QStringLiteral("dump"),    QStringLiteral("apply"), QStringLiteral("plugin"),
                                   QStringLiteral("pack"),    QStringLiteral("blood")};
    return names;
}

bool opensInEditor(const QString& path)
{
    const QString ext = lowerExtension(path);
    return ext == QLatin1String(".chr") || ext == QLatin1String(".lev") || ext == QLatin1String(".lft");
}

const char kHelp[] =
    "Usage: zeziv-vok                     start the toolkit\n"
    "       zeziv-vok FILE                start it with a .chr, .lev or .lft file open in its editor\n"
    "       zeziv-vok COMMAND ARGUMENTS   run a command, without a window\n"
    "\n"
    "Commands:\n"
    "  convert IN OUT [--onto FILE.chr] [--powerlevel]\n"
    "      sprite file (.chr) or level (.lev) into a picture (.png, .bmp), and a picture into either\n"
    "      zeziv-vok convert sprites.chr sprites.png\n"
    "  font IN OUT\n"
    "      the font between zeziv.exe, a font file (.lft) and the font picture (.png, .bmp)\n"
    "      zeziv-vok font zeziv.exe font.png\n"
    "  palette IN OUT\n"
    "      a palette from zeziv.exe, a powerlevel, a picture, .gpl or .pal into zeziv.exe, .gpl, .pal or a picture\n"
    "      zeziv-vok palette level.lev zeziv.exe\n"
    "  dump EXE\n"
    "      the weapon, object and constant tables as JSON on standard output\n"
    "      zeziv-vok dump zeziv.exe > tables.json\n"
    "  apply EXE FILE.json\n"
    "      writes back the values the document gives, all or nothing\n"
    "      zeziv-vok apply zeziv.exe tables.json\n"
    "  plugin export EXE WEAPON OUT.lwp\n"
    "      weapon WEAPON (1 to 40) as a weapon plugin\n"
    "      zeziv-vok plugin export zeziv.exe 5 shotgun.lwp\n"
    "  plugin import EXE WEAPON IN.lwp [--yes]\n"
    "      a weapon plugin into weapon WEAPON, after its questions\n"
    "      zeziv-vok plugin import zeziv.exe 5 shotgun.lwp\n"
    "  pack save EXE OUT.wpk [--question TEXT]\n"
    "      all 40 weapons as a weapon pack\n"
    "      zeziv-vok pack save zeziv.exe mod.wpk --question \"install my weapons ?\"\n"
    "  pack install IN.wpk EXE [--yes]\n"
    "      a weapon pack into zeziv.exe, after its question\n"
    "      zeziv-vok pack install mod.wpk zeziv.exe\n"
    "  blood DAT [VALUE]\n"
    "      prints the blood value of zeziv.dat, or sets it (at most 32750)\n"
    "      zeziv-vok blood zeziv.dat 500\n"
    "\n"
    "Options:\n"
    "  -h, --help        this text\n"
    "  -v, --version     the program and its version\n"
    "  --onto FILE.chr   convert: draw the picture over these sheets instead of the built-in ones\n"
    "  --powerlevel      convert: make the picture a powerlevel with the picture's own palette\n"
    "  --yes             plugin import, pack install: answer yes to the file's questions\n"
    "  --question TEXT   pack save: the question the pack asks before it is installed\n"
    "\n"
    "A command prints nothing when it succeeds. When it fails it says why on standard error,\n"
    "exits with 1 and has written nothing; arguments it does not understand exit with 2.\n";

const char kUsage[] = "Usage: zeziv-vok [FILE | COMMAND ARGUMENTS...]   (zeziv-vok --help lists the commands)\n";

void printTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void printError(const QString& message)
{
    printTo(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), message));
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
    QStringList positional;
    QString onto;
    bool ontoGiven = false;
    bool powerlevel = false;
    bool yes = false;
    QString question;
    bool questionGiven = false;
};

void expectCount(const QStringList& positional, qsizetype count, const char* synopsis)
{
    if (positional.size() != count)
        throw UsageError(QStringLiteral("%1 takes %2").arg(positional.front(), QLatin1String(synopsis)));
}

void allowOptions(const Arguments& a, bool onto, bool powerlevel, bool yes, bool question)
{
    const QString& command = a.positional.front();
    auto refuse = [&](const char* option) {
        throw UsageError(QStringLiteral("%1 does not take %2").arg(command, QLatin1String(option)));
    };
    if (a.ontoGiven && !onto)
        refuse("--onto");
    if (a.powerlevel && !powerlevel)
        refuse("--powerlevel");
    if (a.yes && !yes)
        refuse("--yes");
    if (a.questionGiven && !question)
        refuse("--question");
}

int runCommand(const Arguments& a)
{
    const QStringList& p = a.positional;
    const QString& command = p.front();
    if (command == QLatin1String("convert")) {
        allowOptions(a, true, true, false, false);
        expectCount(p, 3, "IN OUT");
        ConvertOptions options;
        options.onto = a.onto;
        options.powerlevel = a.powerlevel;
        convert(p[1], p[2], options);
    } else if (command == QLatin1String("font")) {
        allowOptions(a, false, false, false, false);
        expectCount(p, 3, "IN OUT");
        moveFont(p[1], p[2]);
    } else if (command == QLatin1String("palette")) {
        allowOptions(a, false, false, false, false);
        expectCount(p, 3, "IN OUT");
        movePalette(p[1], p[2]);
    } else if (command == QLatin1String("dump")) {
        allowOptions(a, false, false, false, false);
        expectCount(p, 2, "EXE");
        const QByteArray json = dumpTables(p[1]);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        if (std::fflush(stdout) != 0)
            throw Error(QStringLiteral("standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    } else if (command == QLatin1String("apply")) {
        allowOptions(a, false, false, false, false);
        expectCount(p, 3, "EXE FILE.json");
        applyTables(p[1], p[2]);
    } else if (command == QLatin1String("plugin")) {
        const QString sub = p.value(1);
        if (sub == QLatin1String("export")) {
            allowOptions(a, false, false, false, false);
            expectCount(p, 5, "export EXE WEAPON OUT.lwp");
            exportPlugin(p[2], wholeNumber(p[3], "WEAPON"), p[4]);
        } else if (sub == QLatin1String("import")) {
            allowOptions(a, false, false, true, false);
            expectCount(p, 5, "import EXE WEAPON IN.lwp");
            importPlugin(p[2], wholeNumber(p[3], "WEAPON"), p[4], terminalConfirm(a.yes, p[4]));
        } else {
            throw UsageError(QStringLiteral("plugin takes export or import, not '%1'").arg(sub));
        }
    } else if (command == QLatin1String("pack")) {
        const QString sub = p.value(1);
        if (sub == QLatin1String("save")) {
            allowOptions(a, false, false, false, true);
            expectCount(p, 4, "save EXE OUT.wpk");
            savePack(p[2], p[3], a.questionGiven ? a.question : kDefaultPackQuestion);
        } else if (sub == QLatin1String("install")) {
            allowOptions(a, false, false, true, false);
            expectCount(p, 4, "install IN.wpk EXE");
            installPack(p[2], p[3], terminalConfirm(a.yes, p[2]));
        } else {
            throw UsageError(QStringLiteral("pack takes save or install, not '%1'").arg(sub));
        }
    } else if (command == QLatin1String("blood")) {
        allowOptions(a, false, false, false, false);
        if (p.size() == 2) {
            printTo(stdout, QString::number(readBlood(p[1])) + QLatin1Char('\n'));
        } else {
            expectCount(p, 3, "DAT [VALUE]");
            const int value = wholeNumber(p[2], "VALUE");
            if (value < 0)
                throw UsageError(QStringLiteral("VALUE is 0 or more, not %1").arg(value));
            writeBlood(p[1], value);
        }
    }
    return 0;
}

} // namespace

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
    parser.addOptions({help, version, onto, powerlevel, yes, question});
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        printTo(stderr, QLatin1String(kUsage));
        return 2;
    }
    if (parser.isSet(help)) {
        printTo(stdout, QLatin1String(kHelp));
        return 0;
    }
    if (parser.isSet(version)) {
        printTo(stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QStringLiteral(ZEZIV_VOK_VERSION)));
        return 0;
    }

    Arguments a;
    a.positional = parser.positionalArguments();
    a.ontoGiven = parser.isSet(onto);
    a.onto = parser.value(onto);
    a.powerlevel = parser.isSet(powerlevel);
    a.yes = parser.isSet(yes);
    a.questionGiven = parser.isSet(question);
    a.question = parser.value(question);

    try {
        if (a.positional.isEmpty())
            throw UsageError(QStringLiteral("no command given"));
        const QString& first = a.positional.front();
        if (!commandNames().contains(first)) {
            // Names that are files, or read like them, were meant to be opened in editors.
            const auto readsLikeFile = [](const QString& name) {
                return QFileInfo::exists(name) || !lowerExtension(name).isEmpty();
            };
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
        return runCommand(a);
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
