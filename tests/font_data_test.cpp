/*
 * Checks how an 8 x 2000 pixel font strip is read from and written to a font file and an
 * executable, and how it is laid out as a picture. The file tests build a known block of bytes and
 * compare what arrives on the other side. Readers fill a buffer that the caller keeps, so where a
 * file ends too soon the pixels of an earlier read remain, and the short-read tests depend on the
 * order of their reads. A failed or refused write must leave the old file unchanged.
 */
#include "formats/font_data.h"

#include "palette/palette.h"
#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"
#include "support/pictures.h"

#include <QPoint>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vok;
using vok::test::faithfulIndices;
using vok::test::indexedRows;

namespace {

// A 16,000-byte block of faithful indices, different at every row and column.
QByteArray faithfulBlock(int seed)
{
    // One pixel to the right moves 7 places on in the list of indices and one row down moves 8 * 7
    // + 3 = 59, wrapping at the end, so a shifted row shows up in a comparison. The seed sets the
    // starting place.
    const auto& f = faithfulIndices();
    QByteArray block(kFontBlockSize, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(f[(i * 7 + i / 8 * 3 + seed) % f.size()]);
    return block;
}

Picture stripOf(const QByteArray& block)
{
    Picture strip = makeIndexedImage(kFontWidth, kFontRows);
    fillFontReadBuffer(strip, block);
    return strip;
}

QByteArray fontFile(const QByteArray& block)
{
    // 8 header bytes, 16000 pixels and 1 trailer byte make 16009. Cutting the result to 8 + n
    // bytes leaves n font bytes, which the short-read test uses.
    return QByteArray(8, '\0') + block + QByteArray(1, '\0');
}

} // namespace

TEST(FontFile, WrittenFileHoldsHeaderRowsAndTrailerAndReadsBack)
{
    test::TempFolder dir;
    const QByteArray block = faithfulBlock(1);
    const QString path = dir.path("font.lft");
    writeFontFile(path, stripOf(block));

    const QByteArray written = dir.read("font.lft");
    ASSERT_EQ(written.size(), kFontFileSize);
    // The raw bytes are checked before reading back, since a writer and a reader wrong in the same
    // way would still agree.
    EXPECT_EQ(written, fontFile(block));

    Picture buffer = makeFontReadBuffer();
    const Picture strip = readFontFile(path, buffer);
    EXPECT_EQ(strip.size(), QSize(8, 2000));
    EXPECT_EQ(strip.format(), Picture::Format_Indexed8);
    EXPECT_EQ(paletteOf(strip, {}), displayPalette());
    EXPECT_EQ(indexedRows(strip), block);
}

TEST(FontFile, HeaderAndTrailerAreNotLookedAt)
{
    test::TempFolder dir;
    const QByteArray block = faithfulBlock(2);
    const QByteArray variants[] = {
        QByteArray("RIVEZAZO") + block + QByteArray(1, '\x55'), // header and trailer not zero
        QByteArray(8, '\0') + block,                            // no trailer: 16,008 bytes
        QByteArray(8, '\xFF') + block + QByteArray("more bytes after the trailer"),
    };
    for (const QByteArray& bytes : variants) {
        // A fresh buffer for each variant: a read that did nothing would then show the default
        // font, not the block left by the variant before.
        Picture buffer = makeFontReadBuffer();
        EXPECT_EQ(indexedRows(readFontFile(dir.write("f.lft", bytes), buffer)), block) << bytes.size();
    }
}

TEST(FontFile, ShortFileFillsAsFarAsItGoesAndTheRestKeepsTheBuffer)
{
    test::TempFolder dir;
    const QByteArray first = faithfulBlock(3);
    const QByteArray second = faithfulBlock(4);
    Picture buffer = makeFontReadBuffer();

    // A first short read: past its end the default font shows.
    const qsizetype cut = 1000 * 8 + 3; // part way into row 1000
    Picture strip = readFontFile(dir.write("a.lft", fontFile(first).left(8 + cut)), buffer);
    QByteArray expected = first.left(cut) + indexedRows(defaultFontStrip()).mid(cut);
    EXPECT_EQ(indexedRows(strip), expected);

    // A full read, then one of only the header and 16 bytes: the rest is the full read's.
    readFontFile(dir.write("b.lft", fontFile(second)), buffer);
    strip = readFontFile(dir.write("c.lft", fontFile(first).left(8 + 16)), buffer);
    // 16 bytes are the first two rows. From the third row on the font of the full read must still
    // be there, not the default one.
    EXPECT_EQ(indexedRows(strip), first.left(16) + second.mid(16));

    // Header only, or less: nothing is read, no error.
    for (int size : {0, 5, 8})
        EXPECT_EQ(indexedRows(readFontFile(dir.write("d.lft", QByteArray(size, '\1')), buffer)), first.left(16) + second.mid(16));
}

TEST(FontFile, MissingFileIsAnOpenErrorAndLeavesTheBuffer)
{
    test::TempFolder dir;
    Picture buffer = makeFontReadBuffer();
    const QByteArray before = indexedRows(buffer);
    try {
        readFontFile(dir.path("none.lft"), buffer);
        FAIL() << "no error";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open file " + dir.path("none.lft")));
    }
    EXPECT_EQ(indexedRows(buffer), before);
}

TEST(FontFile, FailedOrRefusedWriteLeavesTheOldFile)
{
    test::TempFolder dir;
    const QByteArray old = fontFile(faithfulBlock(5));
    const QString path = dir.write("font.lft", old);
    {
        // The file needs 16009 bytes, so the write breaks off. The limit ends with this block, and
        // the refusals below are due to the empty strip alone.
        test::FileSizeLimit limit(4000);
        EXPECT_THROW(writeFontFile(path, stripOf(faithfulBlock(6))), InOutError);
    }
    EXPECT_EQ(dir.read("font.lft"), old);

    // A strip that holds no font (nothing read yet) is not written as a font file.
    EXPECT_THROW(writeFontFile(path, Picture()), Error);
    EXPECT_EQ(dir.read("font.lft"), old);
    EXPECT_THROW(writeFontFile(dir.path("new.lft"), Picture()), Error);
    EXPECT_FALSE(fileExists(dir.path("new.lft")));
}

TEST(ExeFont, ReadsTheBlockAtItsOffsetKeepingEveryIndex)
{
    test::TempFolder dir;
    const QByteArray exe = test::syntheticExeBytes();
    Picture buffer = makeFontReadBuffer();
    const Picture strip = readExeFont(dir.write("zeziv.exe", exe), buffer);
    ASSERT_EQ(strip.size(), QSize(8, 2000));

    // Every byte is drawn into the strip, and a colour held at several indices keeps the one it had.
    const QByteArray block = exe.mid(kExeFontOffset, kFontBlockSize);
    // The comparison says nothing about repeated colours unless the block holds one, so this first
    // makes sure that index 181 occurs in it.
    ASSERT_GT(block.count(char(181)), 0); // black, also at 0
    EXPECT_EQ(indexedRows(strip), block);
    EXPECT_EQ(indexedRows(buffer), block); // the buffer itself holds the bytes as read
}

TEST(ExeFont, ShortExecutableFillsAsFarAsItGoesAndMissingOneLeavesTheBuffer)
{
    test::TempFolder dir;
    const QByteArray first = faithfulBlock(9);
    const QByteArray second = faithfulBlock(10);
    const QByteArray head = test::syntheticExeBytes(kExeFontOffset);
    Picture buffer = makeFontReadBuffer();

    EXPECT_THROW(readExeFont(dir.path("missing.exe"), buffer), OpenError);
    EXPECT_EQ(indexedRows(buffer), indexedRows(defaultFontStrip()));

    // Ending part way into row 1000 on a first read: past the end the default font shows.
    const qsizetype cut = 1000 * 8 + 3;
    Picture strip = readExeFont(dir.write("a-zeziv.exe", head + first.left(cut)), buffer);
    EXPECT_EQ(indexedRows(strip), first.left(cut) + indexedRows(defaultFontStrip()).mid(cut));

    // After a full read, one byte short of the block's end, and ending before the block at all.
    readExeFont(dir.write("b-zeziv.exe", head + second + QByteArray(10, '\0')), buffer);
    strip = readExeFont(dir.write("c-zeziv.exe", head + first.left(kFontBlockSize - 1)), buffer);
    EXPECT_EQ(indexedRows(strip), first.left(kFontBlockSize - 1) + second.right(1));
    // An empty file, one that ends a byte before the font and one that ends just where it would
    // begin. None holds a font byte, so the strip stays the same through all three.
    for (const qsizetype size : {qsizetype(0), qsizetype(kExeFontOffset - 1), qsizetype(kExeFontOffset)}) {
        strip = readExeFont(dir.write("d-zeziv.exe", head.left(size)), buffer);
        EXPECT_EQ(indexedRows(strip), first.left(kFontBlockSize - 1) + second.right(1)) << size;
    }
}

TEST(ExeFont, WritingChangesExactlyTheFontBlock)
{
    test::TempFolder dir;
    const QByteArray block = faithfulBlock(7);
    // A file that ends right after the block is long enough too.
    for (const qsizetype size : {test::kSyntheticExeSize, qsizetype(132773)}) {
        const QByteArray exe = test::syntheticExeBytes(size);
        const QString path = dir.write("zeziv.exe", exe);
        writeExeFont(path, stripOf(block));

        const QByteArray after = dir.read("zeziv.exe");
        ASSERT_EQ(after.size(), exe.size());
        // 116773 + 16000 = 132773, so these are the bytes before, in and after the font block. In
        // the shorter of the two files the last part is empty.
        EXPECT_EQ(after.left(116773), exe.left(116773)) << size;
        EXPECT_EQ(after.mid(116773, 16000), block) << size;
        EXPECT_EQ(after.mid(132773), exe.mid(132773)) << size;
    }
}

TEST(ExeFont, WriteNeverCreatesOrGrowsTheFileAndRefusesAnEmptyStrip)
{
    test::TempFolder dir;
    const Picture strip = stripOf(faithfulBlock(8));
    EXPECT_THROW(writeExeFont(dir.path("zeziv.exe"), strip), OpenError);
    EXPECT_FALSE(fileExists(dir.path("zeziv.exe")));

    // One byte less than the 132773 that the font block needs, so a write that went ahead would
    // make the file longer.
    const QByteArray shortExe = test::syntheticExeBytes(132772);
    dir.write("short.exe", shortExe);
    EXPECT_THROW(writeExeFont(dir.path("short.exe"), strip), InOutError);
    EXPECT_EQ(dir.read("short.exe"), shortExe);

    const QByteArray exe = test::syntheticExeBytes();
    dir.write("full.exe", exe);
    EXPECT_THROW(writeExeFont(dir.path("full.exe"), Picture()), Error);
    EXPECT_EQ(dir.read("full.exe"), exe);
}

TEST(FontPicture, ShowsFifteenColumnsOfSixteenCells)
{
    // A picture column is 8 pixels wide and stands for 16 cells of 8 rows, 128 strip rows. So
    // (119, 125) lies in column 14 at x = 7, and its strip row is 14 * 128 + 125 = 1917.
    EXPECT_EQ(stripPixelShownAt(119, 125), QPoint(7, 1917));
    EXPECT_EQ(stripPixelShownAt(8, 0), QPoint(0, 128));
    EXPECT_EQ(stripPixelShownAt(0, 0), QPoint(0, 0));

    struct Row { int row; bool shown; };
    // A column shows only the first 126 of its 128 rows, which hides 126 and 127 and again 1918
    // and 1919. The 15 columns end at 15 * 128 = 1920, so no row from there on is shown.
    for (const Row r : {Row{0, true}, Row{125, true}, Row{126, false}, Row{127, false}, Row{128, true},
                        Row{1917, true}, Row{1918, false}, Row{1919, false}, Row{1920, false}, Row{1999, false}})
        EXPECT_EQ(pictureShowsStripRow(r.row), r.shown) << r.row;

    const Picture strip = stripOf(faithfulBlock(9));
    Picture picture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
    picture.fill(200);
    stripToPicture(strip, picture);
    for (int py = 0; py < picture.height(); ++py) {
        for (int px = 0; px < picture.width(); ++px) {
            const QPoint s = stripPixelShownAt(px, py);
            ASSERT_EQ(picture.pixelIndex(px, py), strip.pixelIndex(s.x(), s.y())) << px << "," << py;
        }
    }
}

TEST(FontPicture, PictureToStripRestoresShownRowsAndKeepsTheOthers)
{
    const Picture original = stripOf(faithfulBlock(10));
    Picture picture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
    stripToPicture(original, picture);

    Picture strip = stripOf(faithfulBlock(11)); // a different font to be overwritten
    const Picture other = strip.copy();
    pictureToStrip(picture, strip);
    for (int r = 0; r < kFontRows; ++r) {
        // Rows that the picture shows must now hold the original font. The hidden ones were never
        // in the picture and must keep the pixels that strip had before the call.
        const Picture& expected = pictureShowsStripRow(r) ? original : other;
        ASSERT_EQ(0, std::memcmp(strip.constScanLine(r), expected.constScanLine(r), 8)) << r;
    }

    // No font read yet: the picture has nowhere to go.
    Picture empty;
    pictureToStrip(picture, empty);
    EXPECT_TRUE(empty.isNull());
}

TEST(DefaultFont, PrintableAsciiInTheCellsOfTheirCodes)
{
    const Picture strip = defaultFontStrip();
    ASSERT_EQ(strip.size(), QSize(8, 2000));
    EXPECT_EQ(paletteOf(strip, {}), displayPalette());
    // Counts the set pixels of one cell, strip rows cell * 8 to cell * 8 + 7, and checks on the
    // way that no index but 0 and 69 is used.
    auto inked = [&](int cell) {
        int n = 0;
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < 8; ++x) {
                const int v = strip.pixelIndex(x, cell * 8 + r);
                EXPECT_TRUE(v == 0 || v == 69) << cell;
                n += v != 0;
            }
        return n;
    };
    for (int cell = 0; cell < kFontCells; ++cell) {
        // Codes 33 to 126, which are 94 characters; the other cells must be blank.
        const bool printable = cell > 32 && cell < 127; // 32 is the blank
        EXPECT_EQ(inked(cell) > 0, printable) << cell;
    }

    Picture picture = makeIndexedImage(kFontPictureWidth, kFontPictureHeight);
    stripToPicture(strip, picture);
    EXPECT_EQ(defaultFontPicture(), picture);
    // The short-read tests count on this: a new buffer holds the default font until a file
    // overwrites it.
    EXPECT_EQ(makeFontReadBuffer(), strip);
}
