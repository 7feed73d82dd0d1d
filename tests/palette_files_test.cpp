/*
 * Checks the GIMP and JASC palette formats in three ways: text written here must have an exact
 * layout and read back to the same colours, looser text from other programs must be accepted, and
 * malformed text must be refused with the right line number. Parsers return a list of the colours
 * found, which may be shorter than 256. The file functions sit on top of them, choosing the format
 * from the file's extension and adding the path to errors.
 */
#include "formats/exchange_formats.h"
#include "formats/gimp_palette_file.h"
#include "formats/jasc_palette_file.h"
#include "formats/palette_files.h"
#include "palette/palette.h"
#include "files/errors.h"
#include "support/fixtures.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::colourListOf;
using vok::test::oddPalette;

TEST(PaletteFiles, WrittenFilesReadBackAndLookAsPaintProgramsExpect)
{
    const QByteArray gpl = formatGimpPalette(oddPalette(), QStringLiteral("level one"));
    EXPECT_TRUE(gpl.startsWith("GIMP Palette\nName: level one\nColumns: 16\n255   0   0\tIndex 0\n254   3 101\tIndex 1\n"));
    EXPECT_TRUE(gpl.endsWith("  0 253 155\tIndex 255\n"));
    // Three header lines and one for each of the 256 entries, each with its line end, the last
    // included.
    EXPECT_EQ(gpl.count('\n'), 3 + 256);
    EXPECT_EQ(parseGimpPalette(gpl), colourListOf(oddPalette()));

    const QByteArray pal = formatJascPalette(oddPalette());
    EXPECT_TRUE(pal.startsWith("JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n254 3 101\r\n"));
    EXPECT_TRUE(pal.endsWith("\r\n0 253 155\r\n"));
    EXPECT_EQ(pal.count('\n'), 3 + 256);
    EXPECT_EQ(parseJascPalette(pal), colourListOf(oddPalette()));

    test::TempFolder dir;
    // The upper-case name shows that the extension is matched without regard to case. Where x.gpl
    // and X.GPL are the same file, the second write replaces the first, so the check for the name
    // X below holds there too.
    for (const char* name : {"x.gpl", "X.GPL", "x.pal"}) {
        const QString path = dir.path(QString::fromLatin1(name));
        writePaletteFile(path, oddPalette());
        EXPECT_EQ(readPaletteFile(path), colourListOf(oddPalette())) << name;
    }
    EXPECT_TRUE(dir.read(QStringLiteral("X.GPL")).startsWith("GIMP Palette\nName: X\n"));
}

TEST(PaletteFiles, WhatOtherProgramsWriteIsRead)
{
    struct Case { const char* what; QByteArray gimp; QList<Rgb> colours; };
    const Case gimp[] = {
        {"comments, blanks, CR LF and names", "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\nColumns: 4\r\n#\r\n# made elsewhere\r\n\r\n"
                                              "  1   2   3\tDark one\r\n 10\t20 30 two words\r\n",
         {rgb(1, 2, 3), rgb(10, 20, 30)}},
        {"no name, no columns, no last line end", "GIMP Palette\n255 255 255", {rgb(255, 255, 255)}},
        {"no colours", "GIMP Palette\nName: empty\n", {}},
    };
    for (const Case& c : gimp)
        EXPECT_EQ(parseGimpPalette(c.gimp), c.colours) << c.what;

    // Bare LF line ends, a fourth number after the colour and blank lines after the last colour
    // are accepted; the fourth number is dropped.
    EXPECT_EQ(parseJascPalette("JASC-PAL\n0100\n2\n1 2 3\n4 5 6 255\n\n"), (QList<Rgb>{rgb(1, 2, 3), rgb(4, 5, 6)}));
}

TEST(PaletteFiles, MalformedTextNamesItsLine)
{
    QByteArray tooMany = "GIMP Palette\n";
    for (int i = 0; i < 257; ++i)
        tooMany += "0 0 0\n";
    struct Case { const char* what; bool gimp; QByteArray text; int line; };
    const Case cases[] = {
        {"empty", true, "", 1},
        {"no GIMP header", true, "GIMP palette\n1 2 3\n", 1},
        {"a component over 255", true, "GIMP Palette\nName: x\n1 2 3\n1 256 3\n", 4},
        {"two components", true, "GIMP Palette\n\n1 2\n", 3},
        {"a negative component", true, "GIMP Palette\n-1 2 3\n", 2},
        {"a word for a component", true, "GIMP Palette\nred 2 3\n", 2},
        {"bad columns", true, "GIMP Palette\nName: x\nColumns: many\n", 3},
        {"a name after the colours", true, "GIMP Palette\n1 2 3\nName: late\n", 3},
        {"257 colours", true, tooMany, 258},
        {"no JASC header", false, "JASC\n0100\n1\n1 2 3\n", 1},
        {"another version", false, "JASC-PAL\n0200\n1\n1 2 3\n", 2},
        {"no count", false, "JASC-PAL\n0100\n", 3},
        {"count over 256", false, "JASC-PAL\n0100\n257\n", 3},
        {"fewer colours than counted", false, "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n", 6},
        {"more colours than counted", false, "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n", 5},
        {"a bad colour", false, "JASC-PAL\n0100\n2\n1 2 3\n4 5 300\n", 5},
    };
    for (const Case& c : cases) {
        try {
            // Both parsers throw the same error type, so one handler serves both; a text that is
            // wrongly accepted falls through to the failure below.
            c.gimp ? parseGimpPalette(c.text) : parseJascPalette(c.text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PaletteSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.message().toStdString();
        }
    }

    test::TempFolder dir;
    const QString path = dir.write(QStringLiteral("broken.pal"), "JASC-PAL\n0100\n1\n1 2\n");
    try {
        readPaletteFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        // At file level the message gains the path in front of the line number, so the user can
        // tell which file is meant.
        EXPECT_EQ(e.message(), path + QStringLiteral(", line 4: expected red, green and blue, each 0 to 255"));
    }
    EXPECT_THROW(readPaletteFile(dir.path(QStringLiteral("missing.gpl"))), OpenError);
}
