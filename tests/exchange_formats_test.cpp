// The registered picture and palette formats: what each name chooses, what each writes, and that a
// format put into the list reaches the dialogs, the save names, --help and the command line.

#include "cli/command_line.h"
#include "cli/commands.h"
#include "files/errors.h"
#include "files/files.h"
#include "formats/bitmap_file.h"
#include "formats/exchange_formats.h"
#include "palette/palette.h"
#include "support/fixtures.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <set>

using namespace vok;
using vok::test::colourListOf;
using vok::test::indexedRows;
using vok::test::oddPalette;

namespace {

// Runs f and turns what it throws into text, so a test can compare the whole message in one line.
// Only Error and UsageError are caught; an exception of another type goes on to the test
// framework. When nothing is thrown the marker text comes back, so an expected refusal that never
// came fails with a readable difference.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    } catch (const cli::UsageError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// A picture format of the tests' own: a bitmap behind a mark of its own, so that what it wrote is
// known to have come from it.
const QByteArray kTargaMark = "TEST-TGA";

// Checks the mark before decoding, so a plain bitmap named .tga is refused here. The mark is cut
// off by its own length, 8 bytes, and what is left must be a complete bitmap as writeTestTarga put
// it there.
Picture readTestTarga(const QString& path)
{
    const QByteArray bytes = readWholeFile(path);
    if (!bytes.startsWith(kTargaMark))
        throw Error(path + QStringLiteral(": no test picture"));
    return decodeBitmap(bytes.mid(kTargaMark.size()));
}

void writeTestTarga(const QString& path, const Picture& picture)
{
    saveFileAtomically(path, kTargaMark + encodeBitmap(picture));
}

// Only the two picture functions are set; the colour functions keep their defaults. Two extensions
// are given so that the tests can see both turn up in filters and help.
const ExchangeFormat kTestTarga{
    .name = QStringLiteral("test Targa"),
    .extensions = {QStringLiteral(".tga"), QStringLiteral(".tpic")},
    .content = ExchangeContent::Picture,
    .readPicture = readTestTarga,
    .writePicture = writeTestTarga,
};

// A palette format that is only read: every file holds the same three colours.
const ExchangeFormat kReadOnlyColourTable{
    .name = QStringLiteral("test colour table"),
    .extensions = {QStringLiteral(".act")},
    .content = ExchangeContent::Colours,
    .readColours = [](const QString& path) {
        // The bytes read are dropped: the colours returned do not depend on the content.
        readWholeFile(path);
        return QList<Rgb>{rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)};
    },
};

} // namespace

TEST(ExchangeFormats, EveryExtensionChoosesItsFormatInAnyLetterCase)
{
    std::set<QString> seen;
    for (const ExchangeFormat* format : exchangeFormats()) {
        // The inner loop expects the same answer for Read and for Write, which holds only while
        // each registered format does both.
        EXPECT_TRUE(format->reads() && format->writes()) << format->name.toStdString();
        // Without an extension the loop below would run zero times and the format would pass
        // unchecked.
        ASSERT_FALSE(format->extensions.isEmpty()) << format->name.toStdString();
        for (const QString& extension : format->extensions) {
            // insert() reports false in second when the extension is already in the set, which
            // means two formats would compete for one name.
            EXPECT_TRUE(seen.insert(extension).second) << extension.toStdString() << " is claimed twice";
            EXPECT_EQ(extension, extension.toLower());
            // The folder "dir.v2" has a dot of its own, so a lookup that cut at the first dot of
            // the path would miss the format.
            for (const QString& name : {QStringLiteral("dir.v2/shot") + extension, QStringLiteral("SHOT") + extension.toUpper()}) {
                EXPECT_EQ(exchangeFormatOf(name), format) << name.toStdString();
                for (const FileAccess access : {FileAccess::Read, FileAccess::Write}) {
                    EXPECT_EQ(isPictureFileName(name, access), format->holdsPicture()) << name.toStdString();
                    EXPECT_EQ(isPaletteFileName(name, access), !format->holdsPicture()) << name.toStdString();
                }
            }
        }
    }
    // Compares addresses: the default has to be the registered object itself, since an equal copy
    // would not be found.
    EXPECT_TRUE(exchangeFormats().contains(&defaultPictureFormat()));
    // Near misses: an ending before the last one, an extension without its dot, and one that
    // belongs to the folder and not to the file.
    for (const char* name : {"shot.gif", "shot", "shot.bmp.txt", "bmp", "dir.png/shot"})
        EXPECT_EQ(exchangeFormatOf(QString::fromLatin1(name)), nullptr) << name;
}

TEST(ExchangeFormats, EachNameWritesItsOwnFormatAndReadsItBack)
{
    test::TempFolder dir;
    Picture picture = makeIndexedImage(5, 3, oddPalette());
    // Gives the 15 pixels different values, 0 to 28 in the first row and 80 to 108 in the last, so
    // swapped rows or columns cannot go unnoticed.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.scanLine(y)[x] = uchar(40 * y + 7 * x);
    struct Case { const char* name; QByteArray start; };
    const Case cases[] = {
        {"a.bmp", "BM"},
        {"a.PNG", "\x89PNG\r\n\x1a\n"},
        {"a.gpl", "GIMP Palette\nName: a\n"},
        {"a.pal", "JASC-PAL\r\n0100\r\n256\r\n"},
        {"a.gif", "BM"}, // any other name of a picture is a bitmap, as every save always was
    };
    for (const Case& c : cases) {
        const QString path = dir.path(QString::fromLatin1(c.name));
        // The name alone picks the branch; "a.gif" is no palette name and therefore goes through
        // writePicture.
        if (isPaletteFileName(path, FileAccess::Write)) {
            writePaletteFile(path, oddPalette());
            EXPECT_EQ(readPaletteFile(path), colourListOf(oddPalette())) << c.name;
        } else {
            writePicture(path, picture);
            const Picture back = readPicture(path);
            EXPECT_EQ(back.colorTable(), picture.colorTable()) << c.name;
            EXPECT_EQ(indexedRows(back), indexedRows(picture)) << c.name;
        }
        // The round trip cannot prove the format, because readPicture goes by content and would
        // also accept a bitmap stored as "a.PNG". The first bytes settle it.
        EXPECT_TRUE(dir.read(QString::fromLatin1(c.name)).startsWith(c.start)) << c.name;
    }
    // Pictures are read by their content, whatever the name claims.
    QFile::rename(dir.path(QStringLiteral("a.PNG")), dir.path(QStringLiteral("png-really.bmp")));
    EXPECT_EQ(indexedRows(readPicture(dir.path(QStringLiteral("png-really.bmp")))), indexedRows(picture));

    const QString noPalette = QStringLiteral(" is no palette file: its name ends neither in .gpl nor in .pal");
    const QString bmp = dir.path(QStringLiteral("a.bmp")), txt = dir.path(QStringLiteral("a.txt"));
    // a.bmp exists and holds a good picture, yet it is refused for its name.
    EXPECT_EQ(errorOf([&] { readPaletteFile(bmp); }), bmp + noPalette);
    EXPECT_EQ(errorOf([&] { writePaletteFile(txt, oddPalette()); }), txt + noPalette);
    // The refusal must come before the file is created, or an empty a.txt would be left behind.
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("a.txt"))));
}

TEST(ExchangeFormats, FiltersSaveNamesAndTextsAreBuiltFromTheList)
{
    for (const FileAccess access : {FileAccess::Read, FileAccess::Write}) {
        // The filter alternates labels and patterns, separated by bars. It names .bmp first while
        // extensionList starts with .png, so the two orders are pinned separately.
        EXPECT_EQ(pictureDialogFilter(access), QStringLiteral("Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"));
        EXPECT_EQ(paletteDialogFilter(access), QStringLiteral("Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal|*.bmp|*.bmp|All files|*"));
        EXPECT_EQ(extensionList(ExchangeContent::Picture, access), QStringLiteral(".png, .bmp"));
        EXPECT_EQ(extensionList(ExchangeContent::Colours, access, QStringLiteral(" or ")), QStringLiteral(".gpl or .pal"));
    }
    // For each chosen name, what a picture save and a palette save make of it. An ending the save
    // cannot use is replaced by .bmp, so "colours.gpl" stays for a palette but becomes
    // "colours.bmp" for a picture. A bitmap ending comes out in lower case, whereas "loud.PNG"
    // keeps its letters.
    struct Case { const char* chosen; const char* picture; const char* palette; };
    const Case cases[] = {
        {"typed", "typed.bmp", "typed.bmp"},
        {"other.gif", "other.bmp", "other.bmp"},
        {"upper.BMP", "upper.bmp", "upper.bmp"},
        {"shot.png", "shot.png", "shot.png"},
        {"loud.PNG", "loud.PNG", "loud.PNG"},
        {"colours.gpl", "colours.bmp", "colours.gpl"},
        {"COLOURS.PAL", "COLOURS.bmp", "COLOURS.PAL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureSaveName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.picture)) << c.chosen;
        EXPECT_EQ(paletteSaveName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.palette)) << c.chosen;
    }
}

TEST(ExchangeFormats, AFormatPutIntoTheListReachesDialogsNamesHelpAndCommands)
{
    // Taken before the registration, to show at the end that the help text returns to exactly
    // this.
    const QString helpBefore = cli::helpText();
    test::TempFolder dir;
    const QString gpl = dir.path(QStringLiteral("in.gpl"));
    writePaletteFile(gpl, oddPalette());
    {
        // The format is listed only while this object lives, so it needs a name: an unnamed
        // temporary would be gone before the next line.
        const ExchangeFormatRegistration targa(kTestTarga);
        EXPECT_EQ(pictureDialogFilter(FileAccess::Write), QStringLiteral("Pictures|*.bmp;*.png;*.tga;*.tpic|*.bmp|*.bmp|All files|*"));
        EXPECT_EQ(pictureSaveName(QStringLiteral("x.TPIC")), QStringLiteral("x.TPIC"));
        EXPECT_EQ(paletteSaveName(QStringLiteral("x.tga")), QStringLiteral("x.tga"));

        const QString help = cli::helpText();
        EXPECT_TRUE(help.contains(QStringLiteral("into a picture (.png, .bmp, .tga, .tpic), and")));
        EXPECT_TRUE(help.contains(QStringLiteral("the font picture (.png, .bmp, .tga, .tpic)\n")));
        // The target name is acceptable while the test format is registered, so the complaint is
        // about the source, and its list of pictures includes the new extensions.
        EXPECT_EQ(errorOf([&] { cli::convertFont(QStringLiteral("in.txt"), QStringLiteral("out.tga")); }),
                  QStringLiteral("in.txt: the font comes from zeziv.exe, a font file (.lft) or a picture (.png, .bmp, .tga, .tpic)"));

        // Written by its writer, read back by its reader.
        const QString strip = dir.path(QStringLiteral("strip.tga"));
        // The palette travels from .gpl through the test picture to .pal. The mark is checked
        // halfway, because matching colours at the end would not show which writer made the strip.
        cli::convertPalette(gpl, strip);
        EXPECT_TRUE(dir.read(QStringLiteral("strip.tga")).startsWith(kTargaMark));
        const QString back = dir.path(QStringLiteral("back.pal"));
        cli::convertPalette(strip, back);
        EXPECT_EQ(readPaletteFile(back), colourListOf(oddPalette()));
    }
    // The scope has closed and the registration with it, so the name is unknown again.
    EXPECT_EQ(exchangeFormatOf(QStringLiteral("x.tga")), nullptr);
    EXPECT_EQ(cli::helpText(), helpBefore);
}

TEST(ExchangeFormats, AFormatThatOnlyReadsIsOfferedOnlyForReading)
{
    test::TempFolder dir;
    const QString act = dir.write(QStringLiteral("in.act"), "three colours");
    // Declared after dir and alive to the end of the test, so each check below sees the format.
    const ExchangeFormatRegistration colourTable(kReadOnlyColourTable);

    EXPECT_EQ(paletteDialogFilter(FileAccess::Read), QStringLiteral("Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal;*.act|*.bmp|*.bmp|All files|*"));
    EXPECT_EQ(paletteDialogFilter(FileAccess::Write), QStringLiteral("Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal|*.bmp|*.bmp|All files|*"));
    EXPECT_TRUE(isPaletteFileName(act, FileAccess::Read));
    EXPECT_FALSE(isPaletteFileName(act, FileAccess::Write));
    // For saving, .act counts as an unusable ending and is replaced, just as .gif is.
    EXPECT_EQ(paletteSaveName(QStringLiteral("out.act")), QStringLiteral("out.bmp"));
    EXPECT_TRUE(cli::helpText().contains(
        QStringLiteral("a picture, .gpl, .pal or .act into zeziv.exe, .gpl, .pal or a picture\n")));

    // A known format without a writer gets a message with its name, unlike an unknown ending,
    // which is called no palette file.
    EXPECT_EQ(errorOf([&] { writePaletteFile(dir.path(QStringLiteral("out.act")), oddPalette()); }),
              dir.path(QStringLiteral("out.act")) + QStringLiteral(": the program reads test colour table files but does not write them"));
    // This test creates no in.gpl; the expected message concerns the target, so the target name
    // has to be judged before the source is read.
    EXPECT_EQ(errorOf([&] { cli::convertPalette(QStringLiteral("in.gpl"), QStringLiteral("out.act")); }),
              QStringLiteral("out.act: the palette goes into zeziv.exe, a palette file (.gpl, .pal) or a picture (.png, .bmp)"));
    EXPECT_EQ(errorOf([&] { cli::convertPalette(QStringLiteral("in.txt"), QStringLiteral("out.pal")); }),
              QStringLiteral("in.txt: the palette comes from zeziv.exe, a powerlevel (.lev), a picture (.png, .bmp) "
                             "or a palette file (.gpl, .pal, .act)"));
    const QString pal = dir.path(QStringLiteral("out.pal"));
    cli::convertPalette(act, pal);
    // Only the three colours the reader supplies are compared; the written palette may hold more
    // entries, and their values are left open.
    EXPECT_EQ(readPaletteFile(pal).mid(0, 3), (QList<Rgb>{rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)}));
}
