/*
 * Reads pixel indices out of 8-bit pictures and makes the palettes and altered pictures that the
 * tests compare. The three with... functions each return a new picture with the indices or the
 * colour table rearranged, while the colours shown are meant to stay. paintProgramChanges puts
 * them, with a conversion to true colour, in one list that a test can loop over.
 */
#include "support/pictures.h"

#include "palette/palette.h"

#include <QRandomGenerator>

#include <algorithm>

namespace vok::test {

QByteArray indexedRows(const Picture& image)
{
    QByteArray bytes;
    // Copies just the width of each row, so padding at the end of a scan line stays out.
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return bytes;
}

Palette oddPalette()
{
    Palette p{};
    // The first component alone differs for every i, so no colour repeats: entry 0 is (255, 0, 0),
    // entry 1 (254, 3, 101).
    for (int i = 0; i < 256; ++i)
        p[i] = rgb(255 - i, (i * 3) & 0xFF, (i * 101) & 0xFF);
    return p;
}

QList<Rgb> colourListOf(const Palette& palette)
{
    return QList<Rgb>(palette.begin(), palette.end());
}

const std::vector<uchar>& faithfulIndices()
{
    static const std::vector<uchar> indices = [] {
        std::vector<uchar> list;
        for (int i = 0; i < 256; ++i) {
            // Of a colour that stands at several indices, only the one nearestIndex answers with
            // passes.
            if (nearestIndex(displayPalette(), displayPalette()[i]) == i)
                list.push_back(uchar(i));
        }
        return list;
    }();
    return indices;
}

Picture withMergedAndShuffledColours(const Picture& picture, quint32 seed)
{
    QList<Rgb> colours;
    // Alpha is forced to opaque here and in the lookup below, or indexOf would miss. The picture
    // may show at most 256 colours, as an index is one byte.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!colours.contains(picture.pixel(x, y) | 0xFF000000u))
                colours << (picture.pixel(x, y) | 0xFF000000u);
    QRandomGenerator random(seed);
    // Shuffles from the end, swapping each entry with one at 0 to i; the same seed gives the same
    // order.
    for (qsizetype i = colours.size() - 1; i > 0; --i)
        colours.swapItemsAt(i, random.bounded(int(i) + 1));
    const qsizetype black = colours.indexOf(rgb(0, 0, 0));
    // Covers both other cases: -1 when no pixel is black, 0 when black is already first.
    if (black > 0)
        colours.swapItemsAt(0, black);
    Picture merged(picture.size(), Picture::Format_Indexed8);
    merged.setColorTable(colours);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            merged.setPixel(x, y, uint(colours.indexOf(picture.pixel(x, y) | 0xFF000000u)));
    return merged;
}

Picture withRepeatsRenumbered(const Picture& picture)
{
    Picture renumbered = picture.convertToFormat(Picture::Format_Indexed8);
    const QList<Rgb> table = renumbered.colorTable();
    for (int y = 0; y < renumbered.height(); ++y) {
        uchar* row = renumbered.scanLine(y);
        // indexOf finds the first equal colour: in a table A, B, A, index 2 becomes 0.
        for (int x = 0; x < renumbered.width(); ++x)
            row[x] = uchar(table.indexOf(table[row[x]]));
    }
    return renumbered;
}

Picture withTableTrimmed(const Picture& picture)
{
    Picture trimmed = picture.convertToFormat(Picture::Format_Indexed8);
    // Starting at 0 keeps at least one entry; a highest index of 5 keeps six.
    int highest = 0;
    for (int y = 0; y < trimmed.height(); ++y)
        for (int x = 0; x < trimmed.width(); ++x)
            highest = std::max(highest, trimmed.pixelIndex(x, y));
    trimmed.setColorTable(trimmed.colorTable().mid(0, highest + 1));
    return trimmed;
}

Picture stripedSpriteSheet()
{
    Picture sheet = makeIndexedImage(7, 910);
    // Row 0 gets 1, row 85 gets 0 and row 86 gets 3; an index comes back only after 256 rows.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, uint((y * 3 + 1) % 256));
    return sheet;
}

const std::vector<PaintProgramChange>& paintProgramChanges()
{
    // The lambdas fit the plain function pointer, which could not carry the default seed.
    static const std::vector<PaintProgramChange> changes = {
        {"renumbered repeats", [](const Picture& p) { return withRepeatsRenumbered(p); }},
        {"trimmed table", [](const Picture& p) { return withTableTrimmed(p); }},
        {"true colour", [](const Picture& p) { return p.convertToFormat(Picture::Format_RGB32); }},
        {"merged and reordered table", [](const Picture& p) { return withMergedAndShuffledColours(p); }},
    };
    return changes;
}

} // namespace vok::test
