/*
 * Holds two built-in 256-colour palettes, converts palettes to and from colour tables and 6-bit
 * stored bytes, and fits pictures to a palette. Drawing and reducing look colours up through the
 * shared NearestColour search, while re-fitting an already indexed picture uses the plain scan in
 * nearestIndex once per old index. Several colours stand at more than one index, so the code
 * compares colours rather than indices and, where it can, leaves a pixel on the index it has.
 * Colours are made opaque before they are compared, so that alpha cannot make equal ones differ.
 */
#include "palette/palette.h"

#include "palette/nearest_colour.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vok {

namespace {

// The position of a colour is its index, so entries must not be moved, inserted or merged, even
// the repeated ones: black stands at 0 and again at 181 and later.
const Palette kDisplay = {
    rgb(0, 0, 0), rgb(108, 56, 0), rgb(108, 80, 0), rgb(164, 148, 128),
    rgb(0, 144, 0), rgb(60, 172, 60), rgb(252, 84, 84), rgb(168, 168, 168),
    rgb(84, 84, 84), rgb(84, 84, 252), rgb(84, 216, 84), rgb(84, 252, 252),
    rgb(120, 64, 8), rgb(128, 68, 8), rgb(136, 72, 12), rgb(144, 80, 16),
    rgb(152, 84, 20), rgb(160, 88, 24), rgb(172, 96, 28), rgb(76, 76, 76),
    rgb(84, 84, 84), rgb(92, 92, 92), rgb(100, 100, 100), rgb(108, 108, 108),
    rgb(116, 116, 116), rgb(124, 124, 124), rgb(132, 132, 132), rgb(140, 140, 140),
    rgb(148, 148, 148), rgb(156, 156, 156), rgb(60, 60, 144), rgb(80, 80, 192),
    rgb(104, 104, 248), rgb(136, 136, 244), rgb(180, 180, 244), rgb(108, 108, 108),
    rgb(144, 144, 144), rgb(180, 180, 180), rgb(216, 216, 216), rgb(32, 100, 32),
    rgb(44, 132, 44), rgb(60, 172, 60), rgb(104, 188, 104), rgb(164, 212, 164),
    rgb(108, 108, 108), rgb(144, 144, 144), rgb(180, 180, 180), rgb(216, 216, 216),
    rgb(168, 168, 248), rgb(208, 208, 244), rgb(252, 252, 244), rgb(60, 80, 0),
    rgb(88, 112, 0), rgb(116, 144, 0), rgb(148, 176, 0), rgb(120, 72, 52),
    rgb(156, 120, 88), rgb(196, 168, 124), rgb(236, 216, 160), rgb(156, 120, 88),
    rgb(196, 168, 124), rgb(236, 216, 160), rgb(200, 100, 0), rgb(160, 80, 0),
    rgb(72, 72, 72), rgb(108, 108, 108), rgb(144, 144, 144), rgb(180, 180, 180),
    rgb(216, 216, 216), rgb(252, 252, 252), rgb(196, 196, 196), rgb(144, 144, 144),
    rgb(152, 60, 0), rgb(180, 100, 0), rgb(208, 140, 0), rgb(236, 180, 0),
    rgb(168, 84, 0), rgb(216, 0, 0), rgb(188, 0, 0), rgb(164, 0, 0),
    rgb(200, 0, 0), rgb(172, 0, 0), rgb(216, 0, 0), rgb(188, 0, 0),
    rgb(164, 0, 0), rgb(216, 0, 0), rgb(188, 0, 0), rgb(164, 0, 0),
    rgb(80, 80, 192), rgb(104, 104, 248), rgb(136, 136, 244), rgb(80, 80, 192),
    rgb(104, 104, 248), rgb(136, 136, 244), rgb(148, 136, 0), rgb(136, 124, 0),
    rgb(124, 112, 0), rgb(116, 100, 0), rgb(132, 92, 40), rgb(160, 132, 70),
    rgb(188, 176, 104), rgb(216, 220, 136), rgb(248, 248, 188), rgb(244, 244, 252),
    rgb(252, 0, 0), rgb(248, 24, 4), rgb(248, 52, 8), rgb(248, 80, 16),
    rgb(248, 108, 20), rgb(248, 136, 24), rgb(248, 164, 32), rgb(248, 192, 36),
    rgb(248, 220, 40), rgb(244, 232, 60), rgb(244, 244, 80), rgb(244, 244, 112),
    rgb(244, 244, 148), rgb(240, 240, 180), rgb(240, 240, 212), rgb(240, 240, 248),
    rgb(44, 132, 44), rgb(60, 172, 60), rgb(104, 188, 104), rgb(44, 132, 44),
    rgb(60, 172, 60), rgb(104, 188, 104), rgb(248, 60, 60), rgb(244, 124, 124),
    rgb(244, 188, 188), rgb(104, 104, 248), rgb(136, 136, 244), rgb(180, 180, 244),
    rgb(136, 136, 244), rgb(60, 172, 60), rgb(104, 188, 104), rgb(164, 212, 164),
    rgb(104, 188, 104), rgb(148, 136, 0), rgb(136, 116, 0), rgb(124, 96, 0),
    rgb(112, 76, 0), rgb(100, 56, 0), rgb(88, 40, 0), rgb(104, 104, 136),
    rgb(144, 144, 192), rgb(188, 188, 248), rgb(200, 200, 244), rgb(220, 220, 244),
    rgb(40, 112, 40), rgb(44, 132, 44), rgb(52, 152, 52), rgb(60, 172, 60),
    rgb(252, 200, 200), rgb(244, 164, 164), rgb(248, 92, 92), rgb(244, 76, 76),
    rgb(244, 60, 60), rgb(244, 76, 76), rgb(244, 92, 92), rgb(244, 164, 164),
    rgb(84, 40, 0), rgb(88, 40, 0), rgb(92, 44, 0), rgb(96, 48, 0),
    rgb(60, 28, 0), rgb(64, 28, 0), rgb(68, 32, 0), rgb(72, 36, 0),
    rgb(252, 252, 252), rgb(220, 220, 220), rgb(188, 188, 188), rgb(156, 156, 156),
    rgb(124, 124, 124), rgb(156, 156, 156), rgb(188, 188, 188), rgb(220, 220, 220),
    rgb(108, 76, 44), rgb(124, 84, 48), rgb(140, 96, 56), rgb(156, 108, 64),
    rgb(172, 120, 72), rgb(0, 0, 0), rgb(40, 36, 8), rgb(80, 76, 20),
    rgb(120, 116, 28), rgb(160, 152, 40), rgb(200, 192, 48), rgb(244, 232, 60),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(0, 0, 0), rgb(252, 0, 0), rgb(252, 36, 0),
    rgb(252, 72, 0), rgb(252, 108, 0), rgb(252, 144, 0), rgb(252, 180, 0),
    rgb(252, 216, 0), rgb(252, 252, 0), rgb(168, 240, 0), rgb(84, 232, 0),
    rgb(0, 224, 0), rgb(252, 0, 0), rgb(232, 4, 20), rgb(216, 12, 44),
    rgb(196, 20, 68), rgb(180, 24, 88), rgb(160, 32, 112), rgb(144, 40, 136),
    rgb(124, 44, 156), rgb(108, 52, 180), rgb(88, 60, 204), rgb(72, 68, 228),};

// Starts from the display palette and overwrites the listed entries, so a change to any other
// display entry shows up here too. Index 0 becomes the brown of index 1, which leaves 181 as the
// lowest black.
Palette makeSwatch()
{
    // The swatch carrier differs from the display palette at exactly these entries.
    struct Change { int index; Rgb colour; };
    static const Change changes[] = {
        {0, rgb(108, 56, 0)},      {39, rgb(32, 100, 28)},    {40, rgb(44, 132, 40)},
        {41, rgb(60, 172, 52)},    {42, rgb(104, 188, 100)},  {43, rgb(164, 212, 160)},
        {99, rgb(160, 132, 72)},   {120, rgb(44, 132, 40)},   {121, rgb(60, 172, 52)},
        {122, rgb(104, 188, 100)}, {123, rgb(44, 132, 40)},   {124, rgb(60, 172, 52)},
        {125, rgb(104, 188, 100)}, {133, rgb(60, 172, 52)},   {134, rgb(104, 188, 100)},
        {135, rgb(164, 212, 160)}, {136, rgb(104, 188, 100)}, {168, rgb(156, 156, 156)},
        {169, rgb(188, 188, 188)}, {170, rgb(252, 252, 252)}, {171, rgb(220, 220, 220)},
        {172, rgb(188, 188, 188)}, {174, rgb(124, 124, 124)},
    };
    Palette p = kDisplay;
    for (const Change& c : changes)
        p[c.index] = c.colour;
    return p;
}

// Forces alpha to 255 so that == and sorting see red, green and blue alone: 0x00FC0000 and
// 0xFFFC0000 become the same value.
inline Rgb opaque(Rgb c) { return c | 0xFF000000u; }

// Which indices the w x h block of an 8-bit image at (x, y) holds.
std::array<bool, 256> usedIndices(const Picture& image, int x, int y, int w, int h)
{
    // One flag per possible byte value, so any pixel can index it without a test. The block itself
    // is not checked: callers pass one already clipped to the image, in the image's own
    // coordinates.
    std::array<bool, 256> used{};
    for (int row = y; row < y + h; ++row) {
        const uchar* in = image.constScanLine(row) + x;
        for (int i = 0; i < w; ++i)
            used[in[i]] = true;
    }
    return used;
}

// Whether the source table shows the destination's colour at every used index and at every other
// index where the destination shows a colour of a used one.
bool indicesMeanTheSame(const QList<Rgb>& dest, const QList<Rgb>& source, const std::array<bool, 256>& used)
{
    // An index past the end of either table counts as different, so a used index that one table
    // lacks makes the whole answer false.
    const auto same = [&](int i) {
        return i < dest.size() && i < source.size() && opaque(dest[i]) == opaque(source[i]);
    };
    std::vector<Rgb> colours;
    for (int i = 0; i < 256; ++i) {
        if (!used[i])
            continue;
        if (!same(i))
            return false;
        colours.push_back(opaque(dest[i]));
    }
    // The second pass catches repeated colours the source table has lost. If only index 0 is used
    // and both tables show black there, but the destination also has black at 181 and the source
    // shows something else at 181, the picture's 0 may stand for either black, so its indices
    // can't be taken literally.
    for (int j = 0; j < dest.size() && j < 256; ++j)
        if (!same(j) && std::find(colours.begin(), colours.end(), opaque(dest[j])) != colours.end())
            return false;
    return true;
}

} // namespace

const Palette& displayPalette()
{
    return kDisplay;
}

const Palette& swatchPalette()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; C++ makes this initialisation safe when several threads arrive at once.
    static const Palette swatch = makeSwatch();
    return swatch;
}

// Reads the swatch palette, not the display one: index 0 gives the brown (108, 56, 0), not black.
// An index outside 0..255 gives white instead of reading past the palette.
Rgb paletteIndexColour(int index)
{
    if (index < 0 || index > 255)
        return rgb(255, 255, 255);
    return swatchPalette()[index];
}

QList<Rgb> toColorTable(const Palette& palette)
{
    return QList<Rgb>(palette.begin(), palette.end());
}

// A table shorter than 256 leaves the rest to `fill`: with 200 colours, entries 200 to 255 come
// from it. Colours past the 256th are dropped, and those taken over are made opaque.
Palette fromColorTable(const QList<Rgb>& table, const Palette& fill)
{
    Palette p = fill;
    for (qsizetype i = 0; i < 256 && i < table.size(); ++i)
        p[i] = opaque(table[i]);
    return p;
}

// Pictures in other formats count as well if they carry a colour table. An indexed picture with an
// empty table ends up with `fill` unchanged.
Palette paletteOf(const Picture& image, const Palette& fill)
{
    return image.format() == Picture::Format_Indexed8 || image.colorCount() > 0
               ? fromColorTable(image.colorTable(), fill)
               : fill;
}

// Stored components run from 0 to 63, so the brightest shown is 63 * 4 = 252, not 255. The mask
// keeps a larger value within a byte by wrapping: 64 gives 0.
int storedToDisplay(int stored)
{
    return (stored * 4) & 0xFF;
}

// Drops the low two bits, so only multiples of 4 survive a round trip through storedToDisplay: 252
// gives 63 and returns as 252, but the 70 in display entry 99 gives 17 and returns as 68.
int displayToStored(int component)
{
    return (component >> 2) & 0x3F;
}

Palette paletteFromStored(const QByteArray& stored)
{
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        // Bytes missing from short data read as 0: with 100 bytes, entry 33 gets its red from byte
        // 99 and zero for green and blue. The uchar cast keeps bytes of 128 and more from turning
        // negative where char is signed.
        auto at = [&](int k) { return 3 * i + k < stored.size() ? uchar(stored[3 * i + k]) : 0; };
        p[i] = rgb(storedToDisplay(at(0)), storedToDisplay(at(1)), storedToDisplay(at(2)));
    }
    return p;
}

QByteArray paletteToStored(const Palette& palette)
{
    // 256 entries of three bytes, red, green, blue, each 0..63: the layout paletteFromStored
    // reads.
    QByteArray out(768, '\0');
    for (int i = 0; i < 256; ++i) {
        out[3 * i] = char(displayToStored(redOf(palette[i])));
        out[3 * i + 1] = char(displayToStored(greenOf(palette[i])));
        out[3 * i + 2] = char(displayToStored(blueOf(palette[i])));
    }
    return out;
}

// Tries the entries in order, with the same tie rule as NearestColour but nothing to build first,
// which suits a handful of lookups rather than one per pixel.
int nearestIndex(const Palette& palette, Rgb colour)
{
    const int r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 256; ++i) {
        const int dr = redOf(palette[i]) - r, dg = greenOf(palette[i]) - g, db = blueOf(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries, so black in the
        // display palette gives 0, not 181. Stopping at distance 0 can't change that, since no
        // later entry could be nearer.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

Picture makeIndexedImage(int width, int height)
{
    return makeIndexedImage(width, height, displayPalette());
}

Picture makeIndexedImage(int width, int height, const Palette& palette)
{
    Picture image(width, height, Picture::Format_Indexed8);
    image.setColorTable(toColorTable(palette));
    // Sets every pixel to index 0, so drawImage, which looks at the index already there, starts
    // from a known value.
    image.fill(0);
    return image;
}

// Takes one of four ways: indices copied or merged where both tables agree, indices translated
// through a 256-entry map where they don't, true colour matched to an indexed destination, or
// colours written pixel by pixel to a true-colour one.
void drawImage(Picture& dest, const Picture& source, int x, int y, DrawnIndices order)
{
    if (dest.isNull() || source.isNull())
        return;
    // Clips to both pictures; from here on, destination column dx is source column dx - x. With x
    // = -3, x0 is 0 and drawing starts at source column 3. Every row pointer below relies on this
    // range, as none is checked again.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dest.width(), x + source.width());
    const int y1 = std::min(dest.height(), y + source.height());
    if (x0 >= x1 || y0 >= y1)
        return;

    if (dest.format() == Picture::Format_Indexed8) {
        // Only the entries the destination's table really has take part.
        if (dest.colorCount() == 0)
            return;
        const auto search = NearestColour::forTable(dest.colorTable());

        if (source.format() == Picture::Format_Indexed8) {
            const Picture& src = source;
            // A source index means an entry of the destination only where the picture's colour table
            // is the destination's: at every index the drawn part uses, and at every other index
            // that shows one of those colours, so that a table a paint program merged (181's black
            // folded into 0) or reordered makes the picture one of colours.
            const QList<Rgb> table = src.colorTable();
            // The used indices are taken from the visible part alone, in source coordinates, so
            // differing colours used only outside it don't stop the indices being taken over.
            if (indicesMeanTheSame(dest.colorTable(), table, usedIndices(src, x0 - x, y0 - y, x1 - x0, y1 - y0))) {
                // Here the picture's indices win even where the destination already shows the same
                // colour at another index, so whole rows can be copied.
                if (order == DrawnIndices::PictureFirst) {
                    for (int dy = y0; dy < y1; ++dy)
                        std::memcpy(dest.scanLine(dy) + x0, src.constScanLine(dy - y) + (x0 - x), size_t(x1 - x0));
                    return;
                }
                // A repeated colour renumbered (181's black painted as 0) keeps the file's index.
                std::array<Rgb, 256> shows{};
                // Indices past the end of the table count as opaque black, as in the translating
                // branch and in paletteHoldsColoursOf.
                for (int i = 0; i < 256; ++i)
                    shows[i] = opaque(i < table.size() ? table[i] : rgb(0, 0, 0));
                for (int dy = y0; dy < y1; ++dy) {
                    const uchar* in = src.constScanLine(dy - y);
                    uchar* out = dest.scanLine(dy);
                    for (int dx = x0; dx < x1; ++dx) {
                        const uchar s = in[dx - x];
                        // Writes only where the colour would change: a destination pixel at 181
                        // stays 181 when the source draws black as 0, and a pixel of another
                        // colour takes the source's index.
                        if (out[dx] != s && !search->holds(out[dx], shows[s]))
                            out[dx] = s;
                    }
                }
                return;
            }
            std::array<Rgb, 256> colour{};
            std::array<uchar, 256> nearest{};
            for (int i = 0; i < 256; ++i) {
                colour[i] = opaque(i < table.size() ? table[i] : rgb(0, 0, 0));
                // One search per index rather than per pixel: at most 256 lookups, however large
                // the picture.
                nearest[i] = uchar(search->nearest(colour[i]));
            }
            for (int dy = y0; dy < y1; ++dy) {
                const uchar* in = src.constScanLine(dy - y);
                uchar* out = dest.scanLine(dy);
                for (int dx = x0; dx < x1; ++dx) {
                    const uchar s = in[dx - x];
                    if (!search->holds(out[dx], colour[s])) // the pixel's own index shows it already
                        out[dx] = nearest[s];
                }
            }
            return;
        }
        // The conversion gives four bytes per pixel, which the offset (x0 - x) * 4 and mapRows'
        // input rely on.
        const Picture src = source.convertToFormat(Picture::Format_RGB32);
        // A pixel keeps its own index where that entry shows exactly the drawn colour.
        search->mapRows(src.constScanLine(y0 - y) + (x0 - x) * 4, src.bytesPerLine(), dest.scanLine(y0) + x0,
                        dest.bytesPerLine(), x1 - x0, y1 - y0, 0, NearestColour::Existing::KeepExact);
        return;
    }

    // A true-colour destination keeps its own pixel format (a 24-bit picture stays 24-bit).
    const Picture src = source.convertToFormat(Picture::Format_RGB32);
    for (int dy = y0; dy < y1; ++dy) {
        const Rgb* in = reinterpret_cast<const Rgb*>(src.constScanLine(dy - y)) + (x0 - x);
        for (int dx = x0; dx < x1; ++dx)
            dest.setPixel(dx, dy, in[dx - x0]);
    }
}

// Asks for exact matches, not near ones. In an indexed picture only the indices its pixels use
// count, so an unused table entry can't make the answer false; a null picture has no colours and
// gives true.
bool paletteHoldsColoursOf(const Palette& palette, const Picture& picture)
{
    if (picture.isNull())
        return true;
    std::vector<Rgb> held(palette.begin(), palette.end());
    for (Rgb& c : held)
        c = opaque(c);
    // binary_search needs sorted input, and the sort must follow the step that makes the colours
    // opaque, since changing alpha afterwards could break the order.
    std::sort(held.begin(), held.end());
    const auto holds = [&](Rgb c) { return std::binary_search(held.begin(), held.end(), opaque(c)); };
    if (picture.format() == Picture::Format_Indexed8) {
        const Picture& src = picture;
        const std::array<bool, 256> used = usedIndices(src, 0, 0, src.width(), src.height());
        const QList<Rgb> table = src.colorTable();
        for (int i = 0; i < 256; ++i)
            if (used[i] && !holds(i < table.size() ? table[i] : rgb(0, 0, 0)))
                return false;
        return true;
    }
    const Picture src = picture.convertToFormat(Picture::Format_RGB32);
    Rgb last = 0;
    bool lastHeld = false;
    for (int row = 0; row < src.height(); ++row) {
        const Rgb* in = reinterpret_cast<const Rgb*>(src.constScanLine(row));
        for (int i = 0; i < src.width(); ++i) {
            // A run of equal pixels costs one search. lastHeld starts false, so the first pixel is
            // looked up whatever its colour.
            if (lastHeld && opaque(in[i]) == last)
                continue;
            last = opaque(in[i]);
            lastHeld = holds(last);
            if (!lastHeld)
                return false;
        }
    }
    return true;
}

Picture reduceToGamePalette(const Picture& picture)
{
    if (picture.isNull() || picture.format() == Picture::Format_Indexed8) {
        // Indexed pictures go through drawImage, which can keep their indices where the tables
        // agree; mapping by colour would turn each 181 into 0.
        Picture image = makeIndexedImage(picture.width(), picture.height());
        drawImage(image, picture, 0, 0);
        return image;
    }
    // Drawn onto a new image all of index 0, where no lower index shows entry 0's colour, keeping
    // an index would never choose other than the nearest entry: every pixel is mapped straight,
    // so the new image needs no filling first.
    Picture image(picture.width(), picture.height(), Picture::Format_Indexed8);
    // Creating the picture can fail, for instance for want of memory; the null picture is handed
    // back before its pixels are touched.
    if (image.isNull())
        return image;
    // Must come before the search is fetched, which takes its entries from the image's own table.
    image.setColorTable(toColorTable(displayPalette()));
    const Picture src = picture.convertToFormat(Picture::Format_RGB32);
    NearestColour::forTable(image.colorTable())
        ->mapRows(src.constBits(), src.bytesPerLine(), image.bits(), image.bytesPerLine(), image.width(),
                  image.height());
    return image;
}

void refitToPalette(Picture& image, const Palette& palette)
{
    if (image.format() != Picture::Format_Indexed8) {
        Picture fitted = makeIndexedImage(image.width(), image.height(), palette);
        drawImage(fitted, image, 0, 0);
        image = fitted;
        return;
    }
    // Each pixel's colour comes from the old palette, so one match per old index suffices.
    const Palette old = fromColorTable(image.colorTable(), Palette{});
    // Old index to new index, filled before any pixel changes. Old entries past the end of the
    // table count as black.
    std::array<uchar, 256> map{};
    // Where the new palette keeps an entry's colour, that entry is a nearest one: keeping the index
    // leaves pixels of colours that stand at several indices as they were.
    for (int i = 0; i < 256; ++i)
        map[i] = uchar(opaque(palette[i]) == opaque(old[i]) ? i : nearestIndex(palette, old[i]));
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = map[row[x]];
    }
    // The remapped indices mean the right colours only with the new table, so the two changes
    // belong together; `old` was read before either.
    image.setColorTable(toColorTable(palette));
}

} // namespace vok
