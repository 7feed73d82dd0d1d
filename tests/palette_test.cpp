/*
 * Pins down the two built-in palettes and the rules for turning colours into palette indices. The
 * palettes are compared with a table parsed from text, then spot-checked with literal numbers. The
 * remaining tests build tiny pictures, draw or convert them, and read back the resulting indices
 * instead of the colours, because the display palette holds several colours more than once and an
 * equal colour may still be the wrong index. The last test applies the same care to sprite
 * previews, whose rows are recognised by their entry in the palette.
 */
#include "palette/palette.h"
#include "palette/sprite_preview.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vok;

namespace {

// The game's palette, 16 entries a row as "red,green,blue" in decimal.
const char* const kDisplayRows[16] = {
        "0,0,0 108,56,0 108,80,0 164,148,128 0,144,0 60,172,60 252,84,84 168,168,168 84,84,84 84,84,252 84,216,84 84,252,252 120,64,8 128,68,8 136,72,12 144,80,16",
        "152,84,20 160,88,24 172,96,28 76,76,76 84,84,84 92,92,92 100,100,100 108,108,108 116,116,116 124,124,124 132,132,132 140,140,140 148,148,148 156,156,156 60,60,144 80,80,192",
        "104,104,248 136,136,244 180,180,244 108,108,108 144,144,144 180,180,180 216,216,216 32,100,32 44,132,44 60,172,60 104,188,104 164,212,164 108,108,108 144,144,144 180,180,180 216,216,216",
        "168,168,248 208,208,244 252,252,244 60,80,0 88,112,0 116,144,0 148,176,0 120,72,52 156,120,88 196,168,124 236,216,160 156,120,88 196,168,124 236,216,160 200,100,0 160,80,0",
        "72,72,72 108,108,108 144,144,144 180,180,180 216,216,216 252,252,252 196,196,196 144,144,144 152,60,0 180,100,0 208,140,0 236,180,0 168,84,0 216,0,0 188,0,0 164,0,0",
        "200,0,0 172,0,0 216,0,0 188,0,0 164,0,0 216,0,0 188,0,0 164,0,0 80,80,192 104,104,248 136,136,244 80,80,192 104,104,248 136,136,244 148,136,0 136,124,0",
        "124,112,0 116,100,0 132,92,40 160,132,70 188,176,104 216,220,136 248,248,188 244,244,252 252,0,0 248,24,4 248,52,8 248,80,16 248,108,20 248,136,24 248,164,32 248,192,36",
        "248,220,40 244,232,60 244,244,80 244,244,112 244,244,148 240,240,180 240,240,212 240,240,248 44,132,44 60,172,60 104,188,104 44,132,44 60,172,60 104,188,104 248,60,60 244,124,124",
        "244,188,188 104,104,248 136,136,244 180,180,244 136,136,244 60,172,60 104,188,104 164,212,164 104,188,104 148,136,0 136,116,0 124,96,0 112,76,0 100,56,0 88,40,0 104,104,136",
        "144,144,192 188,188,248 200,200,244 220,220,244 40,112,40 44,132,44 52,152,52 60,172,60 252,200,200 244,164,164 248,92,92 244,76,76 244,60,60 244,76,76 244,92,92 244,164,164",
        "84,40,0 88,40,0 92,44,0 96,48,0 60,28,0 64,28,0 68,32,0 72,36,0 252,252,252 220,220,220 188,188,188 156,156,156 124,124,124 156,156,156 188,188,188 220,220,220",
        "108,76,44 124,84,48 140,96,56 156,108,64 172,120,72 0,0,0 40,36,8 80,76,20 120,116,28 160,152,40 200,192,48 244,232,60 0,0,0 0,0,0 0,0,0 0,0,0",
        "0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0",
        "0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0",
        "0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 252,0,0 252,36,0 252,72,0 252,108,0 252,144,0 252,180,0",
        "252,216,0 252,252,0 168,240,0 84,232,0 0,224,0 252,0,0 232,4,20 216,12,44 196,20,68 180,24,88 160,32,112 144,40,136 124,44,156 108,52,180 88,60,204 72,68,228",
};

// Turns the text rows into a palette, entry i of a row going to index 16 * row + i; 160,132,70 is
// the fourth entry of row 6 and so becomes index 99. A row of the wrong length is reported, but
// the loop takes 16 entries at most, so a surplus one cannot spill into the next row.
Palette displayTableFromRows()
{
    Palette palette{};
    for (int row = 0; row < 16; ++row) {
        const QStringList entries = QString::fromLatin1(kDisplayRows[row]).split(QLatin1Char(' '));
        EXPECT_EQ(entries.size(), 16) << "row " << row;
        for (int i = 0; i < entries.size() && i < 16; ++i) {
            const QStringList c = entries[i].split(QLatin1Char(','));
            // value() gives an empty string for a component that is absent, which converts to 0,
            // so a damaged entry shows up as a wrong colour instead of an index out of range.
            palette[16 * row + i] = rgb(c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt());
        }
    }
    return palette;
}

// The entries where two palettes differ, as "index: got / wanted".
QStringList differences(const Palette& got, const Palette& wanted)
{
    // Collecting the differences first lets one failure show each wrong entry together with both
    // colours, in hexadecimal.
    QStringList out;
    for (int i = 0; i < 256; ++i)
        if (got[i] != wanted[i])
            out << QStringLiteral("%1: %2 / %3").arg(i).arg(got[i], 8, 16).arg(wanted[i], 8, 16);
    return out;
}

} // namespace

TEST(Palette, BothTablesHoldTheGameColoursEntryByEntry)
{
    const Palette display = displayTableFromRows();
    EXPECT_EQ(differences(displayPalette(), display), QStringList{}) << "display palette";

    // The swatch palette is the display palette but for these entries.
    Palette swatch = display;
    // Entry 173 is missing from the run 168 to 174 because it is (156, 156, 156) in both palettes;
    // the entries around it hold the same greys in another order.
    const struct { int index; Rgb colour; } swatchOnly[] = {
        {0, rgb(108, 56, 0)},     {39, rgb(32, 100, 28)},    {40, rgb(44, 132, 40)},    {41, rgb(60, 172, 52)},
        {42, rgb(104, 188, 100)}, {43, rgb(164, 212, 160)},  {99, rgb(160, 132, 72)},   {120, rgb(44, 132, 40)},
        {121, rgb(60, 172, 52)},  {122, rgb(104, 188, 100)}, {123, rgb(44, 132, 40)},   {124, rgb(60, 172, 52)},
        {125, rgb(104, 188, 100)}, {133, rgb(60, 172, 52)},  {134, rgb(104, 188, 100)}, {135, rgb(164, 212, 160)},
        {136, rgb(104, 188, 100)}, {168, rgb(156, 156, 156)}, {169, rgb(188, 188, 188)}, {170, rgb(252, 252, 252)},
        {171, rgb(220, 220, 220)}, {172, rgb(188, 188, 188)}, {174, rgb(124, 124, 124)},
    };
    for (const auto& e : swatchOnly)
        swatch[e.index] = e.colour;
    EXPECT_EQ(differences(swatchPalette(), swatch), QStringList{}) << "swatch palette";
}

// These numbers are written out instead of being parsed, so a slip in reading the text rows cannot
// hide here. Index 187, for example, is row 11, entry 11.
TEST(Palette, DisplayEntriesAtRowStartsAndOddOnes)
{
    const Palette& p = displayPalette();
    const struct { int index; Rgb colour; } cases[] = {
        {0, rgb(0, 0, 0)},         {1, rgb(108, 56, 0)},      {16, rgb(152, 84, 20)},
        {31, rgb(80, 80, 192)},    {99, rgb(160, 132, 70)},   {143, rgb(104, 104, 136)},
        {168, rgb(252, 252, 252)}, {181, rgb(0, 0, 0)},       {187, rgb(244, 232, 60)},
        {234, rgb(252, 0, 0)},     {240, rgb(252, 216, 0)},   {255, rgb(72, 68, 228)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p[c.index], c.colour) << "entry " << c.index;
}

TEST(Palette, SwatchDiffersAtExactlyTheTwentyThreeEntries)
{
    const std::set<int> differing = {0, 39, 40, 41, 42, 43, 99, 120, 121, 122, 123, 124,
                                     125, 133, 134, 135, 136, 168, 169, 170, 171, 172, 174};
    // Works in both directions: a listed entry must differ and an unlisted one must be equal, so
    // an accidental change to either palette is caught wherever it falls.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(displayPalette()[i] != swatchPalette()[i], differing.count(i) == 1) << "entry " << i;
    EXPECT_EQ(swatchPalette()[0], rgb(108, 56, 0));
    EXPECT_EQ(swatchPalette()[170], rgb(252, 252, 252));
    // Looking up a colour by index goes through the swatch palette: index 0 gives (108, 56, 0),
    // not the display palette's black.
    EXPECT_EQ(paletteIndexColour(0), rgb(108, 56, 0));
}

// Stored components are a quarter of the displayed ones: 63 becomes 252, and both 252 and 255 go
// back to 63 because the division drops the remainder. Converting a palette to stored form
// therefore loses whatever is not a multiple of 4.
TEST(Palette, StoredConversion)
{
    EXPECT_EQ(storedToDisplay(63), 252);
    EXPECT_EQ(displayToStored(252), 63);
    EXPECT_EQ(displayToStored(255), 63);
    EXPECT_EQ(storedToDisplay(64), 0); // low 8 bits of 256

    const QByteArray stored = paletteToStored(displayPalette());
    // 256 entries of three bytes each.
    ASSERT_EQ(stored.size(), 768);
    const Palette back = paletteFromStored(stored);
    // 70 / 4 is 17, and 17 * 4 is 68; the other two components, 160 and 132, are multiples of 4
    // and come back as they were.
    EXPECT_EQ(back[99], rgb(160, 132, 68)); // 70 is no multiple of 4 and rounds down
    EXPECT_EQ(back[255], displayPalette()[255]);
}

// An exact match is the nearest possible, and among equal distances the lowest index wins. The
// result for a repeated colour is thus always its first index, which is why drawing needs further
// rules to keep a later one.
TEST(Palette, NearestColourPrefersExactThenLowestIndex)
{
    const Palette& p = displayPalette();
    EXPECT_EQ(nearestIndex(p, rgb(60, 172, 60)), 5);    // also at 41, 121, 124, 133, 151
    EXPECT_EQ(nearestIndex(p, rgb(0, 0, 0)), 0);        // also at 181 and 188..233
    EXPECT_EQ(nearestIndex(p, rgb(160, 132, 70)), 99);  // the one entry that is no multiple of 4
    EXPECT_EQ(nearestIndex(p, rgb(253, 253, 253)), 69); // 252,252,252 first stands at 69
}

// Many indices share a colour, and replacing one by another would change the file without changing
// what is seen. The cases follow the order of the choices: the source's own index, then the index
// already in the pixel, then the nearest entry.
TEST(Palette, DrawingKeepsEveryIndexThatAlreadyShowsTheColour)
{
    // The display palette holds black at 0, 181 and 188..233, (60, 172, 60) at 5, 41, 121, 124,
    // 133 and 151, and (252, 0, 0) at 104 and 245. An 8-bit source whose palette puts green at 3
    // and black at 100 (the display palette has neither colour there).
    Palette other = displayPalette();
    // With these two changes, source indices 3 and 100 show colours that the destination has
    // elsewhere, so keeping the index itself would draw a wrong colour.
    other[3] = rgb(60, 172, 60);
    other[100] = rgb(0, 0, 0);
    Picture trueColour(1, 1, Picture::Format_ARGB32);
    struct Case { const char* what; int sourceIndex; Rgb colour; int before; int after; };
    // Source 100 is black, but index 100 of the destination is not. Over 190, already black, the
    // pixel stays 190; over 5, a green, it becomes 0, the first black. Likewise (250, 1, 1) over
    // 245 moves to 104: 245 holds (252, 0, 0), which is near but not equal, so it earns no
    // protection.
    const Case cases[] = {
        // an 8-bit source's own index, where the destination holds its colour there
        {"own index", 181, 0, 7, 181},
        {"own index before the pixel's", 188, 0, 233, 188},
        {"own green", 41, 0, 151, 41},
        // else the pixel's index, where it shows the drawn colour
        {"pixel keeps black", 100, 0, 190, 190},
        {"pixel keeps green", 3, 0, 124, 124},
        {"true colour black", -1, rgb(0, 0, 0), 212, 212},
        {"alpha is ignored", -1, rgba(60, 172, 60, 0), 124, 124},
        // else the nearest entry, the lowest among equals
        {"nearest black", 100, 0, 5, 0},
        {"nearest green", 3, 0, 7, 5},
        {"only an exact colour keeps the pixel", -1, rgb(250, 1, 1), 245, 104},
        {"nearest replaces another colour", -1, rgb(250, 1, 1), 0, 104},
    };
    for (const Case& c : cases) {
        Picture dest = makeIndexedImage(1, 1);
        dest.setPixel(0, 0, uint(c.before));
        Picture source;
        // A source index of -1 marks a case that draws a true-colour pixel instead of an indexed
        // one.
        if (c.sourceIndex >= 0) {
            source = makeIndexedImage(1, 1, other);
            source.setPixel(0, 0, uint(c.sourceIndex));
        } else {
            source = trueColour;
            source.setPixel(0, 0, c.colour);
        }
        drawImage(dest, source, 0, 0);
        EXPECT_EQ(dest.pixelIndex(0, 0), c.after) << c.what;
    }
}

// An index is evidence of which duplicate was meant only if the source's table still tells the
// duplicates apart. After a merge or a reordering it may not, and the pixel's present index then
// counts for more. The cases also compare the two orders, which differ when the pixel already
// shows the colour being drawn.
TEST(Palette, AnEightBitSourceKeepsItsIndicesOnlyUnderTheDestinationsTable)
{
    // A table a paint program merged: the display palette's first 8 entries, black at 181 and
    // 188..233 folded into 0; one it reordered: the display palette with 38 and 1 swapped, so that
    // (216, 216, 216) stands at 1 and at 47 and 68 as before.
    const QList<Rgb> merged(displayPalette().begin(), displayPalette().begin() + 8);
    QList<Rgb> reordered = toColorTable(displayPalette());
    // The swap puts grey at index 1 and (108, 56, 0) at 38, while the destination keeps them the
    // other way round. Source index 1 must therefore end at a grey: 47 if the pixel holds that
    // already, otherwise 38, the first one.
    reordered.swapItemsAt(1, 38);
    constexpr DrawnIndices kPicture = DrawnIndices::PictureFirst, kExisting = DrawnIndices::ExistingFirst;
    // The order defaults to PictureFirst, so the cases that name none use it.
    struct Case { const char* what; QList<Rgb> table; int sourceIndex; int before; int after; DrawnIndices order = kPicture; };
    // Black at 0 over 190 shows the two orders: PictureFirst writes 0, ExistingFirst leaves 190
    // because it is black too. Over 5, a green, both take the source's 181. In the merged table 0
    // is the one black left, so it cannot say which black was meant, and a pixel at 181 stays.
    const Case cases[] = {
        {"our own table: a repainted index is taken", toColorTable(displayPalette()), 181, 5, 181},
        {"our own table: black at 0 over black", toColorTable(displayPalette()), 0, 190, 0},
        {"over a file: black at 0 keeps the file's black", toColorTable(displayPalette()), 0, 190, 190, kExisting},
        {"over a file: a repainted index is taken", toColorTable(displayPalette()), 181, 5, 181, kExisting},
        {"over a file: the same index stays", toColorTable(displayPalette()), 7, 7, 7, kExisting},
        {"merged: black at 0 keeps the pixel's black", merged, 0, 181, 181},
        {"merged: black at 0 over another colour", merged, 0, 5, 0},
        {"reordered: grey at 1 keeps the pixel's grey", reordered, 1, 47, 47},
        {"reordered: an index whose colour stands only where it did is taken", reordered, 9, 5, 9},
        {"reordered: grey over another colour is the first grey", reordered, 1, 9, 38},
        {"reordered over a file: grey over another colour is the first grey", reordered, 1, 9, 38, kExisting},
    };
    for (const Case& c : cases) {
        Picture dest = makeIndexedImage(1, 1);
        dest.setPixel(0, 0, uint(c.before));
        // Built without the display palette, since the table under test may have just 8 entries.
        Picture source(1, 1, Picture::Format_Indexed8);
        source.setColorTable(c.table);
        source.setPixel(0, 0, uint(c.sourceIndex));
        drawImage(dest, source, 0, 0, c.order);
        EXPECT_EQ(dest.pixelIndex(0, 0), c.after) << c.what;
    }
}

// The question is whether the palette contains each colour the pixels show, regardless of the
// index at which it stands in the picture's own table.
TEST(Palette, APaletteHoldsAPicturesColoursWhateverItsTable)
{
    Picture indexed = makeIndexedImage(2, 1);
    indexed.setPixel(1, 0, 99); // (160, 132, 70), at no other index
    QList<Rgb> reordered = toColorTable(displayPalette());
    // Reversing moves entry i to 255 - i, so the pixel with index 99 now shows what was entry 156,
    // (244, 60, 60). The missing (160, 132, 70) is no longer visible, and the palette without it
    // suffices.
    std::reverse(reordered.begin(), reordered.end());
    Picture trueColour(2, 1, Picture::Format_RGB32);
    trueColour.fill(rgb(60, 172, 60));
    Palette withoutRed = displayPalette();
    withoutRed[99] = rgb(1, 2, 3);
    EXPECT_TRUE(paletteHoldsColoursOf(displayPalette(), indexed));
    EXPECT_FALSE(paletteHoldsColoursOf(withoutRed, indexed));
    indexed.setColorTable(reordered);
    EXPECT_TRUE(paletteHoldsColoursOf(displayPalette(), indexed));
    EXPECT_TRUE(paletteHoldsColoursOf(withoutRed, indexed)) << "only the colours its pixels show count";
    EXPECT_TRUE(paletteHoldsColoursOf(displayPalette(), trueColour));
    // One pixel that is off by 1 in one component is enough for a refusal; a near colour does not
    // count.
    trueColour.setPixel(1, 0, rgb(61, 172, 60));
    EXPECT_FALSE(paletteHoldsColoursOf(displayPalette(), trueColour));
}

// A table with fewer than 256 entries must be searched only as far as it goes. Treating the absent
// entries as black would attract dark colours to indices that have no colour.
TEST(Palette, ShortColourTableIsMatchedOnlyAgainstItsEntries)
{
    // {white, grey}: entries 2..255 do not exist, not even as black.
    Picture dest(3, 1, Picture::Format_Indexed8);
    dest.setColorTable({rgb(255, 255, 255), rgb(128, 128, 128)});
    dest.fill(0);
    dest.setPixel(2, 0, 7); // an index past the table does not count as black
    Picture dark(3, 1, Picture::Format_RGB32);
    // Of the two entries, grey at 128 is nearer to 10 than white at 255, so 1 is expected in each
    // pixel, including the one that started at 7.
    dark.fill(rgb(10, 10, 10));
    drawImage(dest, dark, 0, 0);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dest.pixelIndex(x, 0), 1) << x;

    // An 8-bit source index past the short table is matched by colour, never kept.
    Picture indexed = makeIndexedImage(1, 1);
    indexed.setPixel(0, 0, 181);
    drawImage(dest, indexed, 0, 0);
    EXPECT_EQ(dest.pixelIndex(0, 0), 1);
    // Entry 69 is (252, 252, 252), 3 away from the table's white in each component, so it goes to
    // index 0.
    indexed.setPixel(0, 0, 69); // white
    drawImage(dest, indexed, 0, 0);
    EXPECT_EQ(dest.pixelIndex(0, 0), 0);
}

TEST(Palette, DrawingAtNegativeOffsetCoversOnlyShiftedRows)
{
    // A 44 x 2790 picture drawn at (0, -1760) onto a 7 x 910 sheet: source rows 1760..2669.
    Picture source = makeIndexedImage(44, 2790);
    for (int y = 0; y < 2790; ++y)
        for (int x = 0; x < 44; ++x)
            source.setPixel(x, y, y >= 1760 && y < 1770 ? 10 : 9);
    // With 20 rows in the destination, destination row y takes source row y + 1760, so rows 1760
    // to 1779 are used. The first ten hold entry 10 and the rest 9, which would expose a shift by
    // even one row.
    Picture dest = makeIndexedImage(7, 20);
    // 77 is used nowhere in the source, so a pixel that was not drawn would stand out.
    dest.fill(77);
    drawImage(dest, source, 0, -1760);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(dest.pixelIndex(x, y), y < 10 ? 10 : 9) << x << "," << y;

    // Only the part that overlaps changes.
    Picture small = makeIndexedImage(3, 3);
    small.fill(4);
    Picture target = makeIndexedImage(5, 5);
    target.fill(7);
    // Source row 2 is the one that lands inside, at y = 0, and of its three columns the last would
    // be at x = 5, past the edge. Two pixels change, at x = 3 and x = 4.
    drawImage(target, small, 3, -2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.pixelIndex(x, y), (x >= 3 && y == 0) ? 4 : 7) << x << "," << y;
}

// The first pixel has no exact entry and takes the nearest, the second is found exactly at 9. The
// result carries the complete display palette as its table, not just the colours in use.
TEST(Palette, TrueColourPictureIsReducedToNearestEntries)
{
    Picture picture(2, 1, Picture::Format_RGB32);
    picture.setPixel(0, 0, rgb(250, 1, 1));
    picture.setPixel(1, 0, rgb(84, 84, 252));
    const Picture reduced = reduceToGamePalette(picture);
    ASSERT_EQ(reduced.format(), Picture::Format_Indexed8);
    EXPECT_EQ(reduced.pixelIndex(0, 0), 104); // 252,0,0 first stands at 104
    EXPECT_EQ(reduced.pixelIndex(1, 0), 9);
    EXPECT_EQ(reduced.colorTable(), toColorTable(displayPalette()));
}

TEST(Palette, ShortColourTableNeverFallsOnAMissingBlackEntry)
{
    // Black is nearer the red than the white, and the table has no entry past 1 to fall on.
    Picture dest(2, 1, Picture::Format_Indexed8);
    // Measured from black, the red is 200 away in one component, while white is 255 away in all
    // three, so index 1 is right. The pale pixel drawn beside it goes to white.
    dest.setColorTable({rgb(255, 255, 255), rgb(200, 0, 0)});
    dest.fill(0);
    Picture picture(2, 1, Picture::Format_RGB32);
    picture.setPixel(0, 0, rgb(0, 0, 0));
    picture.setPixel(1, 0, rgb(250, 240, 240));
    drawImage(dest, picture, 0, 0);
    EXPECT_EQ(dest.pixelIndex(0, 0), 1);
    EXPECT_EQ(dest.pixelIndex(1, 0), 0);

    Picture indexed = makeIndexedImage(1, 1);
    indexed.setPixel(0, 0, 181); // black
    // Puts both pixels back to white, so the 1 found afterwards can only come from the second
    // draw, which starts at x = 1.
    dest.fill(0);
    drawImage(dest, indexed, 1, 0);
    EXPECT_EQ(dest.pixelIndex(1, 0), 1);
}

// Refitting changes indices so that the colours stay. Both colours used here occur once in the
// palette, so each has a single correct new index.
TEST(Palette, RefitKeepsColoursTheNewPaletteHolds)
{
    Palette shifted = displayPalette();
    std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end()); // entry i is old entry i + 1
    Picture image = makeIndexedImage(2, 1);
    image.setPixel(0, 0, 9);   // 84,84,252: now at index 8
    image.setPixel(1, 0, 255); // 72,68,228: now at index 254
    // Swapping the colour table alone would leave index 9 showing the old entry 10; the pixels
    // must be renumbered along with it.
    refitToPalette(image, shifted);
    EXPECT_EQ(image.pixelIndex(0, 0), 8);
    EXPECT_EQ(image.pixelIndex(1, 0), 254);
    EXPECT_EQ(image.colorTable(), toColorTable(shifted));
}

// Row 7k + 1 is the first shown, so k = 5 covers sheet rows 36 to 42. The product needs 64 bits:
// for k = 613566757, 7k + 1 is 4294967300, which cut to 32 bits would be 4 and would draw real
// rows of the sheet.
TEST(SpritePreview, ShowsRowsSevenKPlusOneToSevenKPlusSeven)
{
    Picture sheet = makeIndexedImage(7, 910);
    for (int y = 0; y < 910; ++y)
        for (int x = 0; x < 7; ++x)
            sheet.setPixel(x, y, y % 200); // each row its own entry, so rows are told apart
    const Picture preview = smallSpritePreview(sheet, 5);
    ASSERT_EQ(preview.size(), QSize(7, 7));
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(preview.pixel(3, row), displayPalette()[36 + row]) << row;
    // Past the sheet's last row the preview keeps its white background.
    EXPECT_EQ(smallSpritePreview(sheet, 129).pixel(0, 6), rgb(255, 255, 255));
    // Enlarging multiplies both sides by three.
    EXPECT_EQ(enlargedPreview(preview).size(), QSize(21, 21));
    // Typed numbers far off the sheet draw nothing; 7k + 1 would wrap around in int.
    for (qint64 k : {qint64(613566757), qint64(-613566757), qint64(1) << 40})
        EXPECT_EQ(smallSpritePreview(sheet, k).pixel(3, 3), rgb(255, 255, 255)) << k;
}
