#include "palette/palette.h"
#include "palette/sprite_preview.h"

#include <gtest/gtest.h>

using namespace vok;

TEST(Palette, DisplayEntriesAtRowStartsAndOddOnes)
{
    const Palette& p = displayPalette();
    const struct { int index; QRgb colour; } cases[] = {
        {0, qRgb(0, 0, 0)},         {1, qRgb(108, 56, 0)},      {16, qRgb(152, 84, 20)},
        {31, qRgb(80, 80, 192)},    {99, qRgb(160, 132, 70)},   {143, qRgb(104, 104, 136)},
        {168, qRgb(252, 252, 252)}, {181, qRgb(0, 0, 0)},       {187, qRgb(244, 232, 60)},
        {234, qRgb(252, 0, 0)},     {240, qRgb(252, 216, 0)},   {255, qRgb(72, 68, 228)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p[c.index], c.colour) << "entry " << c.index;
}

TEST(Palette, SwatchDiffersAtExactlyTheTwentyThreeEntries)
{
    const std::set<int> differing = {0, 39, 40, 41, 42, 43, 99, 120, 121, 122, 123, 124,
                                     125, 133, 134, 135, 136, 168, 169, 170, 171, 172, 174};
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(displayPalette()[i] != swatchPalette()[i], differing.count(i) == 1) << "entry " << i;
    EXPECT_EQ(swatchPalette()[0], qRgb(108, 56, 0));
    EXPECT_EQ(swatchPalette()[170], qRgb(252, 252, 252));
    EXPECT_EQ(paletteIndexColour(0), QColor(108, 56, 0));
}

TEST(Palette, StoredConversion)
{
    EXPECT_EQ(storedToDisplay(63), 252);
    EXPECT_EQ(displayToStored(252), 63);
    EXPECT_EQ(displayToStored(255), 63);
    EXPECT_EQ(storedToDisplay(64), 0); // low 8 bits of 256

    const QByteArray stored = paletteToStored(displayPalette());
    ASSERT_EQ(stored.size(), 768);
    const Palette back = paletteFromStored(stored);
    EXPECT_EQ(back[99], qRgb(160, 132, 68)); // 70 is no multiple of 4 and rounds down
    EXPECT_EQ(back[255], displayPalette()[255]);
}

TEST(Palette, NearestColourPrefersExactThenLowestIndex)
{
    const Palette& p = displayPalette();
    EXPECT_EQ(nearestIndex(p, qRgb(60, 172, 60)), 5);    // also at 41, 121, 124, 133, 151
    EXPECT_EQ(nearestIndex(p, qRgb(0, 0, 0)), 0);        // also at 181 and 188..233
    EXPECT_EQ(nearestIndex(p, qRgb(160, 132, 70)), 99);  // the one entry that is no multiple of 4
    EXPECT_EQ(nearestIndex(p, qRgb(253, 253, 253)), 69); // 252,252,252 first stands at 69
}

TEST(Palette, DrawingIndexedPictureMapsDuplicatesToFirstEqualEntry)
{
    QImage source = makeIndexedImage(4, 1);
    source.setPixel(0, 0, 181);
    source.setPixel(1, 0, 41);
    source.setPixel(2, 0, 99);
    source.setPixel(3, 0, 200);
    QImage dest = makeIndexedImage(4, 1);
    drawImage(dest, source, 0, 0);
    EXPECT_EQ(dest.pixelIndex(0, 0), 0);
    EXPECT_EQ(dest.pixelIndex(1, 0), 5);
    EXPECT_EQ(dest.pixelIndex(2, 0), 99);
    EXPECT_EQ(dest.pixelIndex(3, 0), 0);
}

TEST(Palette, DrawingAtNegativeOffsetCoversOnlyShiftedRows)
{
    // A 44 x 2790 picture drawn at (0, -1760) onto a 7 x 910 sheet: source rows 1760..2669.
    QImage source = makeIndexedImage(44, 2790);
    for (int y = 0; y < 2790; ++y)
        for (int x = 0; x < 44; ++x)
            source.setPixel(x, y, y >= 1760 && y < 1770 ? 10 : 9);
    QImage dest = makeIndexedImage(7, 20);
    dest.fill(77);
    drawImage(dest, source, 0, -1760);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(dest.pixelIndex(x, y), y < 10 ? 10 : 9) << x << "," << y;

    // Only the part that overlaps changes.
    QImage small = makeIndexedImage(3, 3);
    small.fill(4);
    QImage target = makeIndexedImage(5, 5);
    target.fill(7);
    drawImage(target, small, 3, -2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.pixelIndex(x, y), (x >= 3 && y == 0) ? 4 : 7) << x << "," << y;
}

TEST(Palette, TrueColourPictureIsReducedToNearestEntries)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(250, 1, 1));
    picture.setPixel(1, 0, qRgb(84, 84, 252));
    const QImage reduced = reduceToGamePalette(picture);
    ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
    EXPECT_EQ(reduced.pixelIndex(0, 0), 104); // 252,0,0 first stands at 104
    EXPECT_EQ(reduced.pixelIndex(1, 0), 9);
    EXPECT_EQ(reduced.colorTable(), toColorTable(displayPalette()));
}

TEST(Palette, ShortColourTableIsMatchedOnlyAgainstItsEntries)
{
    // Black is nearer the red than the white, and the table has no entry past 1 to fall on.
    QImage dest(2, 1, QImage::Format_Indexed8);
    dest.setColorTable({qRgb(255, 255, 255), qRgb(200, 0, 0)});
    dest.fill(0);
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(250, 240, 240));
    drawImage(dest, picture, 0, 0);
    EXPECT_EQ(dest.pixelIndex(0, 0), 1);
    EXPECT_EQ(dest.pixelIndex(1, 0), 0);

    QImage indexed = makeIndexedImage(1, 1);
    indexed.setPixel(0, 0, 181); // black
    dest.fill(0);
    drawImage(dest, indexed, 1, 0);
    EXPECT_EQ(dest.pixelIndex(1, 0), 1);
}

TEST(Palette, RefitKeepsColoursTheNewPaletteHolds)
{
    Palette shifted = displayPalette();
    std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end()); // entry i is old entry i + 1
    QImage image = makeIndexedImage(2, 1);
    image.setPixel(0, 0, 9);   // 84,84,252: now at index 8
    image.setPixel(1, 0, 255); // 72,68,228: now at index 254
    refitToPalette(image, shifted);
    EXPECT_EQ(image.pixelIndex(0, 0), 8);
    EXPECT_EQ(image.pixelIndex(1, 0), 254);
    EXPECT_EQ(image.colorTable(), toColorTable(shifted));
}

TEST(SpritePreview, ShowsRowsSevenKPlusOneToSevenKPlusSeven)
{
    QImage sheet = makeIndexedImage(7, 910);
    for (int y = 0; y < 910; ++y)
        for (int x = 0; x < 7; ++x)
            sheet.setPixel(x, y, y % 200); // each row its own entry, so rows are told apart
    const QImage preview = smallSpritePreview(sheet, 5);
    ASSERT_EQ(preview.size(), QSize(7, 7));
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(preview.pixel(3, row), displayPalette()[36 + row]) << row;
    // Past the sheet's last row the preview keeps its white background.
    EXPECT_EQ(smallSpritePreview(sheet, 129).pixel(0, 6), qRgb(255, 255, 255));
    EXPECT_EQ(enlargedPreview(preview).size(), QSize(21, 21));
    // Typed numbers far off the sheet draw nothing; 7k + 1 would wrap around in int.
    for (qint64 k : {qint64(613566757), qint64(-613566757), qint64(1) << 40})
        EXPECT_EQ(smallSpritePreview(sheet, k).pixel(3, 3), qRgb(255, 255, 255)) << k;
}
