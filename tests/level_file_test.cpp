/*
 * Writes level, powerlevel and executable palette files into a temporary folder and checks their
 * bytes, sizes and errors against literal offsets. The layout under test is 504 x 350 = 176400
 * pixel bytes, then for a powerlevel the 10-byte marker and 768 palette bytes, 177178 in total.
 * Pictures and palettes built by the helpers below go out through the save or encode functions and
 * come back through the read or decode functions. Stored palette levels are components divided by
 * 4, so expected palettes pass through roundedDown first.
 */
#include "formats/level_file.h"

#include "files/errors.h"
#include "support/fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace vok;
using vok::test::TempFolder;

namespace {

Picture patternLevel(int seed = 0)
{
    Picture image = makeIndexedImage(kLevelWidth, kLevelHeight);
    // Steps of 7 across and 13 down, modulo 256, give neighbouring pixels different values, so a
    // read that is shifted by a pixel or a row shows up as a mismatch.
    for (int y = 0; y < kLevelHeight; ++y)
        for (int x = 0; x < kLevelWidth; ++x)
            image.scanLine(y)[x] = uchar(x * 7 + y * 13 + seed);
    return image;
}

// Every component differs from its neighbours and most are not multiples of 4.
Palette oddPalette()
{
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = rgb(i, 255 - i, (i * 37) & 0xFF);
    return p;
}

Rgb roundedDown(Rgb c)
{
    // Clearing the two low bits gives what a component becomes after storage as a level: 255 turns
    // into 252 and 3 into 0.
    return rgb(redOf(c) & ~3, greenOf(c) & ~3, blueOf(c) & ~3);
}

bool samePixels(const Picture& a, const Picture& b)
{
    // Compares the index bytes of the 504 visible pixels in each row; colour tables take no part,
    // so two pictures with different palettes can still count as the same.
    for (int y = 0; y < kLevelHeight; ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), kLevelWidth) != 0)
            return false;
    return true;
}

} // namespace

TEST(LevelFile, PlainLevelIsThePixelBlockAndReadsBackIdentical)
{
    TempFolder dir;
    const Picture level = patternLevel(3);
    saveLevelFile(dir.path("a.lev"), level);

    const QByteArray bytes = dir.read("a.lev");
    ASSERT_EQ(bytes.size(), kPixelBlockSize);
    // 504 * 349 + 503 = 176399 is the last byte of the block. The next check takes byte 504, the
    // first pixel of the second row, so together they fix rows stored top to bottom with no
    // padding between them.
    EXPECT_EQ(uchar(bytes[504 * 349 + 503]), level.pixelIndex(503, 349));
    EXPECT_EQ(uchar(bytes[504 * 1 + 0]), level.pixelIndex(0, 1));

    Picture back = makeIndexedImage(kLevelWidth, kLevelHeight);
    readLevelPixels(bytes, back);
    EXPECT_TRUE(samePixels(back, level));
}

TEST(LevelFile, PowerlevelKeepsPixelsAndRoundsPaletteDownToMultiplesOf4)
{
    TempFolder dir;
    const Picture level = patternLevel(11);
    const Palette palette = oddPalette();
    savePowerlevelFile(dir.path("p.lev"), level, buildPaletteStrip(palette));

    const QByteArray bytes = dir.read("p.lev");
    ASSERT_EQ(bytes.size(), kPowerlevelSize);
    // The marker fills bytes 176400 to 176409, which puts the first palette byte at 176410.
    EXPECT_EQ(bytes.mid(176400, 10), QByteArray("POWERLEVEL"));
    ASSERT_TRUE(isPowerlevelSize(bytes.size()));

    Picture back = makeIndexedImage(kLevelWidth, kLevelHeight);
    readLevelPixels(bytes, back);
    EXPECT_TRUE(samePixels(back, level));

    const Palette read = powerlevelTrailerPalette(bytes);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(read[i], roundedDown(palette[i])) << "entry " << i;

    // Once rounded, a palette survives a second round trip unchanged.
    EXPECT_EQ(decodePaletteBlock(encodePaletteBlock(buildPaletteStrip(read))), read);
}

TEST(LevelFile, OnlyTheSizeMakesAPowerlevel)
{
    QByteArray wrongMarker(kPowerlevelSize, char(5));
    // The replacement text is ten characters long like the marker, so the size stays 177178 and
    // the size test still accepts the array.
    wrongMarker.replace(176400, 10, "NOTAMARKER");
    wrongMarker[wrongMarker.size() - 768] = char(10); // entry 0 red level 10
    EXPECT_TRUE(isPowerlevelSize(wrongMarker.size()));
    // Levels are multiplied by 4: red 10 gives 40, and the fill value 5 gives 20 for green and
    // blue.
    EXPECT_EQ(powerlevelTrailerPalette(wrongMarker)[0], rgb(40, 20, 20));

    EXPECT_FALSE(isPowerlevelSize(kPowerlevelSize + 1));
    EXPECT_FALSE(isPowerlevelSize(kPowerlevelSize - 1));
    EXPECT_FALSE(isPowerlevelSize(kPixelBlockSize));

    // A longer file still gives its first 176,400 bytes as pixels.
    QByteArray longer(kPowerlevelSize + 1, char(9));
    longer[kPixelBlockSize - 1] = char(77);
    // Byte 176400 is the first one past the pixels. Its 78 must not reach the picture, whose last
    // pixel has to be the 77 from byte 176399.
    longer[kPixelBlockSize] = char(78);
    Picture image = makeIndexedImage(kLevelWidth, kLevelHeight);
    readLevelPixels(longer, image);
    EXPECT_EQ(image.pixelIndex(503, 349), 77);
    EXPECT_EQ(image.pixelIndex(0, 0), 9);
}

TEST(LevelFile, ShortFileFillsAsFarAsItGoes)
{
    Picture image = patternLevel(1);
    const Picture before = image;
    const QByteArray bytes(504 * 2 + 10, char(200)); // two rows and ten pixels of the third
    readLevelPixels(bytes, image);
    // The 1018 bytes end at offset 1017, which is pixel (9, 2). Pixel (10, 2) is the first one
    // left alone and keeps its pattern value 70 + 26 + 1 = 97.
    EXPECT_EQ(image.pixelIndex(503, 1), 200);
    EXPECT_EQ(image.pixelIndex(9, 2), 200);
    EXPECT_EQ(image.pixelIndex(10, 2), before.pixelIndex(10, 2));
    EXPECT_EQ(image.pixelIndex(0, 349), before.pixelIndex(0, 349));
}

TEST(LevelFile, PaletteLevelConversion)
{
    struct Case { uchar level; int component; };
    // Decoding multiplies by 4 and keeps the low eight bits, so levels above 63 wrap instead of
    // saturating: 64 gives 256, stored as 0, and 255 gives 1020, stored as 252.
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{63, 252}, Case{64, 0}, Case{65, 4}, Case{255, 252}}) {
        QByteArray block(768, '\0');
        block[0] = char(c.level);
        EXPECT_EQ(redOf(decodePaletteBlock(block)[0]), c.component) << "level " << int(c.level);
    }

    Palette p{};
    p[7] = rgb(255, 128, 3);
    const QByteArray encoded = encodePaletteBlock(buildPaletteStrip(p));
    ASSERT_EQ(encoded.size(), 768);
    // Entry 7 starts at byte 7 * 3 = 21, and 255, 128 and 3 divided by 4 are 63, 32 and 0. The
    // explicit length 3 is needed because the text ends in a zero byte.
    EXPECT_EQ(encoded.mid(21, 3), QByteArray("\x3f\x20\x00", 3));
}

TEST(LevelFile, PaletteStripHoldsIndexXAtPixelX)
{
    const Picture strip = buildPaletteStrip(oddPalette());
    ASSERT_EQ(strip.size(), QSize(256, 1));
    ASSERT_EQ(strip.format(), Picture::Format_Indexed8);
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(strip.pixelIndex(x, 0), x);
    // The strip carries the colours in its colour table unrounded; rounding comes with the
    // encoding into a 768-byte block.
    EXPECT_EQ(stripPalette(strip), oddPalette());
}

TEST(LevelFile, ExePaletteChangesExactlyItsBlock)
{
    TempFolder dir;
    const QByteArray original = vok::test::syntheticExeBytes();
    const QString exe = dir.write("zeziv.exe", original);

    writeExePalette(exe, buildPaletteStrip(oddPalette()));
    const QByteArray after = dir.read("zeziv.exe");
    ASSERT_EQ(after.size(), original.size());
    // The block covers bytes 132774 to 133541, so the comparison after it resumes at 132774 + 768
    // = 133542.
    EXPECT_EQ(after.left(132774), original.left(132774));
    EXPECT_EQ(after.mid(133542), original.mid(133542));
    EXPECT_EQ(after.mid(132774, 768), encodePaletteBlock(buildPaletteStrip(oddPalette())));

    const Palette read = readExePalette(exe);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(read[i], roundedDown(oddPalette()[i]));
}

TEST(LevelFile, ExePaletteRefusesShortOrMissingFiles)
{
    TempFolder dir;
    // 133542 bytes is the smallest size that holds the whole palette block; the next case is one
    // byte less.
    const QByteArray justFits = vok::test::syntheticExeBytes(133542);
    EXPECT_NO_THROW(readExePalette(dir.write("fits.exe", justFits)));

    const QByteArray tooShort = vok::test::syntheticExeBytes(133541);
    const QString shortExe = dir.write("short.exe", tooShort);
    try {
        readExePalette(shortExe);
        // FAIL ends the test here; without it a read that throws nothing would pass unnoticed.
        FAIL() << "a short executable was read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("too short"))) << e.message().toStdString();
    }
    EXPECT_THROW(writeExePalette(shortExe, buildPaletteStrip(oddPalette())), Error);
    // The refusal has to come before any byte is written, so the short file keeps its content.
    EXPECT_EQ(dir.read("short.exe"), tooShort);

    EXPECT_THROW(readExePalette(dir.path("none.exe")), OpenError);
    EXPECT_THROW(writeExePalette(dir.path("none.exe"), buildPaletteStrip(oddPalette())), Error);
    EXPECT_FALSE(QFile::exists(dir.path("none.exe")));
}

TEST(LevelFile, PartsAreTheStartAndTheEndOfAFileOfAnySize)
{
    TempFolder dir;
    // The tail is 10 + 768 = 778 bytes. Files up to that size come back whole in both parts, while
    // at 779 the end part drops the first byte.
    for (const qint64 size : {qint64(0), qint64(500), qint64(778), qint64(779), kPixelBlockSize, kPowerlevelSize}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = vok::test::syntheticExeBytes(size);
        const LevelFileParts parts = readLevelFileParts(dir.write("l.lev", bytes));
        EXPECT_EQ(parts.size, size);
        EXPECT_TRUE(parts.start == bytes.left(kPixelBlockSize));
        EXPECT_TRUE(parts.end == bytes.right(kPowerlevelMarkerSize + kPaletteBlockSize));
    }
    EXPECT_THROW(readLevelFileParts(dir.path("none.lev")), OpenError);
}

TEST(LevelFile, TrailerNeedsTheMarkerAndPaletteBlock)
{
    try {
        powerlevelTrailerPalette(QByteArray(777, '\0'));
        FAIL() << "a 777-byte file gave a palette";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
    }
    try {
        // With a name given, the message is prefixed by it, and the line break inside the name is
        // shown as a backslash and an n so the message stays on one line.
        powerlevelTrailerPalette(QByteArray(777, '\0'), QStringLiteral("/levels/tiny\n.lev"));
        FAIL() << "a 777-byte file gave a palette";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("/levels/tiny\\n.lev: Stream read error")) << "the file named, as messages show names";
    }
    // 778 zero bytes are enough although they hold no marker text: the length is what counts here.
    EXPECT_NO_THROW(powerlevelTrailerPalette(QByteArray(778, '\0')));
}

TEST(LevelFile, FailedWriteStopsTheSaveAndKeepsTheOldFile)
{
    // A device that refuses to write.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(writeLevelPixels(readOnly, patternLevel()), InOutError);

    TempFolder dir;
    const QByteArray old(1234, 'x');
    const QString path = dir.write("old.lev", old);
    {
        test::FileSizeLimit limit(50000); // the pixel block cannot be written whole
        EXPECT_THROW(savePowerlevelFile(path, patternLevel(), buildPaletteStrip(oddPalette())), Error);
        EXPECT_THROW(saveLevelFile(path, patternLevel()), Error);
    }
    EXPECT_EQ(dir.read("old.lev"), old);
    // The folder must list the old file alone, so a failed save may not leave a partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::Files), QStringList{"old.lev"});
}
