#include "support/pictures.h"

#include "palette/palette.h"

namespace vok::test {

QByteArray indexedRows(const QImage& image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return bytes;
}

Palette oddPalette()
{
    Palette p{};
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
            if (nearestIndex(displayPalette(), displayPalette()[i]) == i)
                list.push_back(uchar(i));
        }
        return list;
    }();
    return indices;
}

QImage stripedSpriteSheet()
{
    QImage sheet = makeIndexedImage(7, 910);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, uint((y * 3 + 1) % 256));
    return sheet;
}

} // namespace vok::test
