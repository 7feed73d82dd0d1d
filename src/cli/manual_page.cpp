// The manual page, written from the tables the program runs on: the commands and options as help
// shows them, and the document's members as the schema defines them. data/zeziv-vok.1 is this
// page; a test keeps the two the same.

#include "cli/command_line.h"
#include "mods/document_members.h"
#include "formats/value_lists.h"

#include <QRegularExpression>

namespace vok::cli {

namespace {

// Text as roff prints it: a backslash and a dash written as roff's own, and a line that would
// start with a control character kept as text.
QString escaped(const QString& text)
{
    // Takes plain text only: markup passed in here would have its backslashes escaped and show up
    // as text. The helpers below therefore escape first and add their font codes or macros around
    // the result.
    QString out = text;
    // Backslashes go first, because every later replacement inserts backslashes of its own that
    // must not be doubled.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // A bare dash may be typeset as a hyphen character, which no longer works when an option or
    // path is copied from the page into a shell.
    out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    out.replace(QLatin1Char('\''), QStringLiteral("\\(aq"));
    // A double quote delimits arguments on a macro line, and escaped text is put on such lines
    // too, as with command names after .SS and .B.
    out.replace(QLatin1Char('"'), QStringLiteral("\\(dq"));
    // The zero-width \& after each line break, and the one put before the whole text below, keep a
    // leading dot from being read as a request: "a", newline, ".b" becomes "\&a", newline, "\&.b".
    out.replace(QLatin1Char('\n'), QStringLiteral("\n\\&"));
    return QStringLiteral("\\&") + out;
}

QString bold(const QString& text)
{
    // The closing \fR goes to roman, not to the font in use before, so the result should not be
    // placed inside other bold or italic text.
    return QStringLiteral("\\fB%1\\fR").arg(escaped(text));
}

QString italic(const QString& text)
{
    return QStringLiteral("\\fI%1\\fR").arg(escaped(text));
}

// A synopsis with its options bold and the words the user fills in italic: "IN OUT [--onto FILE]".
QString synopsis(const QString& text)
{
    // Group 1 catches options such as -v or --onto, group 2 the capitalised placeholders such as
    // FILE. Brackets, commas, spaces and a lone "-" match neither and stay plain.
    static const QRegularExpression word(QStringLiteral("(--?[a-z][a-z-]*)|([A-Z][A-Z0-9_]*)"));
    QString out;
    // Everything before this position has been written already. For "IN OUT [--onto FILE]" the
    // pieces are italic IN, a space, italic OUT, " [", bold --onto, a space, italic FILE, and "]"
    // from the final return.
    qsizetype at = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            out += escaped(text.mid(at, m.capturedStart() - at));
        // The two groups are alternatives, so an empty group 1 means that group 2 matched.
        out += m.capturedLength(1) ? bold(m.captured(1)) : italic(m.captured(2));
        at = m.capturedEnd();
    }
    return out + (at < text.size() ? escaped(text.mid(at)) : QString());
}

// A labelled paragraph, its label on a line of its own.
QString item(const QString& label, const QString& body)
{
    // Both parts must be finished roff. The label has to stay on one line, since .TP takes just
    // the next line as its tag. Passing both to one arg call fills them in together, so a "%1" or
    // "%2" inside the label is not taken for a place to fill.
    return QStringLiteral(".TP\n%1\n%2\n").arg(label, body);
}

QString example(const QString& command)
{
    // No-fill mode (.nf) keeps the line breaks, so a command text with several lines prints one
    // command per line, indented by .RS until .RE.
    return QStringLiteral(".RS\n.nf\n%1\n.fi\n.RE\n").arg(escaped(command));
}

QString section(const char* title)
{
    // The title is not escaped, so it has to be valid roff as written. A heading must start on a
    // fresh line, which is why each block before one ends in a newline.
    return QStringLiteral(".SH %1\n").arg(QLatin1String(title));
}

QString paragraph(const QString& text)
{
    // The text is taken as roff and not escaped, so callers can use macros in it and must write a
    // dash as \- themselves. The .PP also brings the margin back after the indented bodies of a
    // preceding item list.
    return QStringLiteral(".PP\n%1\n").arg(text);
}

QString options(const QList<OptionHelp>& list)
{
    QString out;
    // The names go through synopsis, which sets the value an option takes apart from the option:
    // "--onto FILE" gets a bold --onto and an italic FILE.
    for (const OptionHelp& o : list)
        out += item(synopsis(o.names), escaped(o.what));
    return out;
}

QString commands()
{
    QString out = section("COMMANDS");
    out += QStringLiteral("Commands run without a window and without a display, print nothing when they succeed, and when they\n"
                          "fail name the file and the reason on standard error and have written nothing.\n"
                          "Wherever a command reads or writes a file whole, a file named\n.B \\-\nis standard input or output.\n");
    // The sections follow the order of commandHelps, so a command added to that table gets its
    // entry here without a change to this function.
    for (const CommandHelp& c : commandHelps()) {
        out += QStringLiteral(".SS %1\n").arg(escaped(c.name));
        // The .br after each synopsis keeps the forms on separate lines; filled text would run
        // them together into one paragraph.
        for (const QString& s : c.synopses)
            out += QStringLiteral(".B zeziv\\-vok %1\n%2\n.br\n").arg(escaped(c.name), synopsis(s));
        out += QStringLiteral(".PP\n%1\n").arg(escaped(c.what));
        // The list holds just the command's own options; the common ones are printed once, under
        // OPTIONS. The .RS and .RE pair indents them below the command and is left out when there
        // are none.
        if (!c.options.isEmpty())
            out += QStringLiteral(".RS\n") + options(c.options) + QStringLiteral(".RE\n");
        out += QStringLiteral(".PP\nExample:\n") + example(c.example);
    }
    return out;
}

QString numbers(const DocumentMember& m)
{
    // Returns plain text, which members escapes together with the description. Underscores in the
    // list's name become spaces for reading.
    if (m.list != ValueList::None)
        return QStringLiteral("an item number of the %1 list, %2 to %3, a number past the list kept as it is")
            .arg(valueListName(m.list).replace(QLatin1Char('_'), QLatin1Char(' ')))
            .arg(m.low)
            .arg(m.high);
    // A member without a list shows its bare range: low 1 and high 5 give "1 to 5".
    return QStringLiteral("%1 to %2").arg(m.low).arg(m.high);
}

QString members(const QList<DocumentMember>& list)
{
    QString out;
    for (const DocumentMember& m : list) {
        // The sentence is escaped before the older name is added, because bold returns markup
        // whose backslashes would otherwise be printed. The newline before that addition only
        // starts a new input line; roff fills it into the same paragraph.
        QString body = escaped(QStringLiteral("%1; %2.").arg(m.description, numbers(m)));
        if (!m.olderName.isEmpty())
            body += QStringLiteral("\nOlder documents call it %1.").arg(bold(m.olderName));
        out += item(bold(m.key), body);
    }
    return out;
}

QString documents()
{
    QString out = section("DOCUMENTS");
    // Written directly as roff, with macros at line starts. The alternating macros join their
    // arguments without spaces, so ".IR zeziv.exe ." prints an italic name with a roman full stop
    // right behind it.
    out += QStringLiteral(
        ".B dump\nand\n.B diff\nwrite, and\n.B apply\ntakes, one JSON object whose members are the parts of\n.IR zeziv.exe .\n"
        "A document holds any of them; what it leaves out stays as it is.\n"
        "Every value may also be given as\n.BR \"{\\(dqfrom\\(dq: OLD, \\(dqto\\(dq: NEW}\" :\n"
        "the file is expected to hold OLD and gets NEW.\n"
        "The JSON Schema of the documents is what\n.B zeziv\\-vok schema\nprints (see\n.BR FILES ).\n");
    out += item(bold(QStringLiteral("$schema")), escaped(QStringLiteral("the schema, as dump names it")));
    out += item(bold(QStringLiteral("format")),
                escaped(QStringLiteral("2; a document without it is one of older releases, whose member names apply takes too")));
    // Two members share this entry, so their labels are joined on one line to form a single tag.
    out += item(bold(QStringLiteral("weapons")) + QStringLiteral(", ") + bold(QStringLiteral("objects")),
                escaped(QStringLiteral("the 40 weapons and the 24 objects: an array in table order (null leaves an entry out) or "
                                       "an object keyed by entry number, \"1\" first; each entry an object of the members below, "
                                       "and \"name\": a weapon's name, which apply stores upper case, or an object's, which apply only checks")));
    out += item(bold(QStringLiteral("constants")), escaped(QStringLiteral("an object of the members below")));
    out += item(bold(QStringLiteral("palette")),
                escaped(QStringLiteral("palette entries keyed by number, \"0\" to \"255\", each [r, g, b] as the executable holds them "
                                       "(0 to 63 in the game)")));
    out += item(bold(QStringLiteral("font")),
                escaped(QStringLiteral("font characters keyed by number, \"0\" to \"249\", each its 8 rows as hex text of 8 palette indices")));
    out += item(bold(QStringLiteral("bytes")),
                escaped(QStringLiteral("an array of {\"offset\": N, \"from\": HEX, \"to\": HEX}: bytes no table names, \"from\" optional")));
    // These three lists come from the core's member tables, so their keys and ranges follow those
    // tables. The entries above are typed by hand and have to be changed along with the document
    // format.
    out += QStringLiteral(".SS Weapon members\n") + members(weaponDocumentMembers());
    out += QStringLiteral(".SS Object members\n") + members(objectDocumentMembers());
    out += QStringLiteral(".SS Constants\n") + members(constantDocumentMembers());
    return out;
}

} // namespace

// Joins the sections in page order, each starting with its own .SH. The title line takes the
// release date and version from build macros, which must be string literals. A new release,
// command, option or member therefore changes the output, and the stored page has to be renewed
// with it.
QByteArray manualPage()
{
    // No hyphenation: the page is full of names and paths that a hyphen would change.
    QString page = QStringLiteral(".TH ZEZIV\\-VOK 1 \"%1\" \"Zeziv vok %2\" \"User Commands\"\n.nh\n")
                       .arg(QStringLiteral(ZEZIV_VOK_RELEASE_DATE), QStringLiteral(ZEZIV_VOK_VERSION));
    // Tools that index manual pages read this section, and expect the name, "\-" and a short
    // description on one line.
    page += section("NAME") + QStringLiteral("zeziv\\-vok \\- edit the data files of the DOS game Zeziv\n");
    // Each form ends in .br to stay on its own line. In ".RI [ FILE ...]" the brackets are roman
    // and FILE italic, printed together as "[FILE...]".
    page += section("SYNOPSIS")
            + QStringLiteral(".B zeziv\\-vok\n.RI [ FILE ...]\n.br\n"
                             ".B zeziv\\-vok\n.I COMMAND\n.RI [ ARGUMENTS ...]\n.br\n"
                             ".B zeziv\\-vok help\n.RI [ COMMAND ]\n.br\n"
                             ".B zeziv\\-vok\n.BR \\-\\-help \" | \" \\-\\-version\n");
    // This prose is roff already and does not pass through escaped. File suffixes stand as macro
    // arguments, as in ".RI ( .chr ),", because a line of text starting with ".chr" would be read
    // as a request.
    page += section("DESCRIPTION")
            + QStringLiteral(
                ".B zeziv\\-vok\nis a toolkit for modders of the game Zeziv.\n"
                "It turns the game's sprite file, levels and powerlevels and the font into ordinary 8\\-bit pictures\n"
                "and back, so that they can be edited in any paint program or through the clipboard;\n"
                "it moves palettes between powerlevels, pictures, palette files and\n.IR zeziv.exe ;\n"
                "it edits the weapon table, the object table and single game constants inside\n.I zeziv.exe\n"
                "field by field, exchanges single weapons as plugin files and all weapons as packs,\n"
                "edits the blood value of\n.IR zeziv.dat ,\nand starts the game.\n"
                "Every byte the user did not change stays as it was: the executable is only patched,\n"
                "and every file the program writes is written whole beside the old one and then moved into place.\n")
            + paragraph(QStringLiteral(
                "Without a command the program opens its launcher, a small strip with a button for each editor.\n"
                "Files named instead of a command open in their editors: a sprite file\n.RI ( .chr ),\n"
                "a level\n.RI ( .lev ),\na font file\n.RI ( .lft )\nand\n.I zeziv.exe\n"
                "(in the weapon, object and constants windows);\na weapon plugin\n.RI ( .lwp )\n"
                "goes into the weapon selected in the weapon window and a weapon pack\n.RI ( .wpk )\n"
                "is installed there, each after its questions, and reaches\n.I zeziv.exe\nwhen the weapons are saved."));
    page += commands();
    // The closing paragraph comes after the option list, so its .PP ends the indentation of the
    // last option.
    page += section("OPTIONS") + QStringLiteral("Every command takes these:\n") + options(commonOptions())
            + paragraph(QStringLiteral(
                "A name that starts with\n.B \\-\ngoes after\n.BR \\-\\- ,\nwhich ends the options.\n"
                "The toolkit, started without a command, takes Qt's own options, for example\n"
                ".B \\-platform\n.I name\nand\n.B \\-style\n.IR name ."));
    // The codes are typed here by hand and have to agree with what runCommandLine returns.
    page += section("EXIT STATUS")
            + item(bold(QStringLiteral("0")), escaped(QStringLiteral("the command did what it was asked")))
            + item(bold(QStringLiteral("1")),
                   escaped(QStringLiteral("it failed: standard error says why, naming the file, and nothing was written")))
            + item(bold(QStringLiteral("2")),
                   escaped(QStringLiteral("the arguments were not understood: standard error says which and how the program is used")));
    page += documents();
    // Commands are given to example as typed in a shell and escaped there, while the sentences
    // between them go to paragraph as roff.
    page += section("EXAMPLES")
            + QStringLiteral("Edit the sprites in a paint program and put them back:\n")
            + example(QStringLiteral("zeziv-vok convert sprites.chr sprites.png\nzeziv-vok convert sprites.png sprites.chr"))
            + paragraph(QStringLiteral("Every level of the folder as a picture in pictures/, in one run:"))
            + example(QStringLiteral("zeziv-vok convert --to png -o pictures *.lev"))
            + paragraph(QStringLiteral("Change a value of the tables by hand:"))
            + example(QStringLiteral("zeziv-vok dump zeziv.exe > tables.json\n\"$EDITOR\" tables.json\nzeziv-vok apply zeziv.exe tables.json"))
            + paragraph(QStringLiteral("What a mod changed, as a document and as a BPS patch, and the patch applied to a fresh copy:"))
            + example(QStringLiteral("zeziv-vok diff zeziv-original.exe zeziv.exe > mod.json\n"
                                     "zeziv-vok diff --bps zeziv-original.exe zeziv.exe mod.bps\n"
                                     "zeziv-vok patch mod.bps zeziv-original.exe zeziv-patched.exe"))
            + paragraph(QStringLiteral("Start a mod, build it into a new game folder, and play it:"))
            + example(QStringLiteral("zeziv-vok mod init my-mod ~/games/zeziv\n"
                                     "zeziv-vok build my-mod ~/games/zeziv ~/games/zeziv-my-mod\n"
                                     "zeziv-vok play my-mod ~/games/zeziv"));
    // The opening text is roff, but labels and descriptions of the items are plain text, escaped
    // by italic and escaped, so paths can be written with ordinary dashes.
    page += section("FILES")
            + QStringLiteral("Keep the game in one folder and start\n.B zeziv\\-vok\nfrom it; the file browser opens in the current folder.\n"
                             "File names are matched without regard to letter case.\n")
            + item(italic(QStringLiteral("zeziv.exe")),
                   escaped(QStringLiteral("the game, holding the weapon, object and constant tables, the palette and the font; "
                                          "the launcher starts the one in the program's folder or else in the current folder")))
            + item(italic(QStringLiteral("zeziv.vokbackup")),
                   escaped(QStringLiteral("the copy of zeziv.exe made beside it before constants are first written into it")))
            + item(italic(QStringLiteral("zeziv.dat")), escaped(QStringLiteral("beside the game: holds the blood value")))
            + item(italic(QStringLiteral("*.chr")), escaped(QStringLiteral("the sprite file: three sheets of small pictures")))
            + item(italic(QStringLiteral("*.lev")),
                   escaped(QStringLiteral("levels and powerlevels: 504 x 350 pixels, a powerlevel followed by a palette of its own")))
            + item(italic(QStringLiteral("*.lft")), escaped(QStringLiteral("a font file")))
            + item(italic(QStringLiteral("*.lwp")) + QStringLiteral(", ") + italic(QStringLiteral("*.wpk")),
                   escaped(QStringLiteral("a weapon plugin, one weapon as text, and a weapon pack, all 40 weapons")))
            + item(italic(QStringLiteral("mod.json")),
                   escaped(QStringLiteral("in a mod folder: its name, version, author and description, the table documents "
                                          "build applies in their order, and the blood value")))
            + item(italic(QStringLiteral("/usr/share/zeziv-vok/document.schema.json")),
                   escaped(QStringLiteral("the JSON Schema of the documents, which dump names in \"$schema\" "
                                          "(under /usr/local for a program installed there)")))
            + item(italic(QStringLiteral("/usr/share/bash-completion/completions/zeziv-vok")),
                   escaped(QStringLiteral("the completion of commands, options and file names in bash")))
            + item(italic(QStringLiteral("/usr/share/zsh/vendor-completions/_zeziv-vok")), escaped(QStringLiteral("the same in zsh")));
    // The \& after the exclamation mark keeps roff from taking it as the end of a sentence and
    // widening the space that follows.
    page += section("STARTING THE GAME")
            + QStringLiteral("The launcher's\n.B ZEZIV !\\&\nbutton starts\n.I zeziv.exe\nin the first of\n.BR dosbox ,\n"
                             ".B dosbox\\-staging\nand\n.B dosbox\\-x\nfound on\n.BR PATH ,\n"
                             "with a configuration of its own that mounts the game's folder and closes DOSBox when the game ends.\n"
                             "When the game or DOSBox cannot be found, a message says which of them is missing.\n");
    page += section("SEE ALSO") + QStringLiteral(".BR dosbox (1)\n");
    return page.toUtf8();
}

} // namespace vok::cli
