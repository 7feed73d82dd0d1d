#include "support/pictures.h"

#include "palette/palette.h"
#include "windows/small_sprites.h"

namespace vok::test {

QByteArray indexedRows(const QImage& image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    return bytes;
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

StripedSpriteSheet::StripedSpriteSheet() : sheet_(makeIndexedImage(7, 910))
{
    for (int y = 0; y < sheet_.height(); ++y)
        for (int x = 0; x < sheet_.width(); ++x)
            sheet_.setPixel(x, y, uint((y * 3 + 1) % 256));
    setSmallSpriteSheet(&sheet_);
}

StripedSpriteSheet::~StripedSpriteSheet()
{
    setSmallSpriteSheet(nullptr);
}

} // namespace vok::test
