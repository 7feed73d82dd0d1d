/*
 * Reduces 8-bit pictures to their index bytes and makes palettes and pictures that tell indices
 * and colours apart. The display palette repeats some colours, so a colour alone need not lead
 * back to its index.
 */
#include "support/pictures.h"

#include "palette/palette.h"

#include <QRandomGenerator>

namespace vok::test {

QByteArray indexedRows(const QImage& image)
{
    QByteArray bytes;
    // Scan lines are padded to a multiple of four bytes, so a row 7 wide takes 8; only the width
    // is copied.
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return bytes;
}

Palette oddPalette()
{
    Palette p{};
    // Red alone keeps the entries distinct: entry 0 is (255, 0, 0), entry 1 is (254, 3, 101).
    for (int i = 0; i < 256; ++i)
        p[i] = qRgb(255 - i, (i * 3) & 0xFF, (i * 101) & 0xFF);
    return p;
}

QList<QRgb> colourListOf(const Palette& palette)
{
    return QList<QRgb>(palette.begin(), palette.end());
}

const std::vector<uchar>& faithfulIndices()
{
    static const std::vector<uchar> indices = [] {
        std::vector<uchar> list;
        for (int i = 0; i < 256; ++i) {
            // Looking up one colour gives one index, so of several entries sharing a colour at
            // most one is kept.
            if (nearestIndex(displayPalette(), displayPalette()[i]) == i)
                list.push_back(uchar(i));
        }
        return list;
    }();
    return indices;
}

QImage withMergedAndShuffledColours(const QImage& picture, quint32 seed)
{
    QList<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!colours.contains(picture.pixel(x, y) | 0xFF000000u))
                colours << (picture.pixel(x, y) | 0xFF000000u);
    QRandomGenerator random(seed);
    // Fisher-Yates shuffle: bounded() excludes its argument, so the + 1 lets an entry stay where
    // it is.
    for (qsizetype i = colours.size() - 1; i > 0; --i)
        colours.swapItemsAt(i, random.bounded(int(i) + 1));
    const qsizetype black = colours.indexOf(qRgb(0, 0, 0));
    // Black at -1 is absent and at 0 already first; neither needs a swap.
    if (black > 0)
        colours.swapItemsAt(0, black);
    QImage merged(picture.size(), QImage::Format_Indexed8);
    merged.setColorTable(colours);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            merged.setPixel(x, y, uint(colours.indexOf(picture.pixel(x, y) | 0xFF000000u)));
    return merged;
}

QImage stripedSpriteSheet()
{
    QImage sheet = makeIndexedImage(7, 910);
    // Row 0 gets index 1, row 85 wraps to 0 and row 256 is back at 1.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, uint((y * 3 + 1) % 256));
    return sheet;
}

} // namespace vok::test
