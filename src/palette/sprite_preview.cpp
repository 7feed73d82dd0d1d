#include "palette/sprite_preview.h"

#include "palette/palette.h"

#include <algorithm>
#include <cstring>

namespace vok {

int smallSpriteOffset(const Picture& smallSprites, qint64 k)
{
    // Sprites whose rows all lie outside the sheet: sprite -1 still shows row 0, and
    // height / pitch + 1 starts past the last row even where the division rounds down.
    const qint64 aboveTheSheet = -2;
    const qint64 belowTheSheet = smallSprites.height() / kSmallSpritePitch + 1;
    const qint64 near = std::clamp<qint64>(k, aboveTheSheet, belowTheSheet);
    return int(-kSmallSpritePitch * near - 1);
}

Picture smallSpritePreview(const Picture& smallSprites, qint64 k)
{
    Picture preview(kSmallSpritePitch, kSmallSpritePitch, Picture::Format_RGB32);
    preview.fill(rgb(255, 255, 255));
    drawImage(preview, smallSprites, 0, smallSpriteOffset(smallSprites, k));
    return preview;
}

Picture enlargedPreview(const Picture& preview)
{
    Picture enlarged(preview.width() * 3, preview.height() * 3, preview.format());
    enlarged.setColorTable(preview.colorTable());
    const qsizetype pixelBytes = preview.depth() / 8;
    for (int y = 0; y < enlarged.height(); ++y) {
        const uchar* in = preview.constScanLine(y / 3);
        uchar* out = enlarged.scanLine(y);
        for (int x = 0; x < enlarged.width(); ++x)
            std::memcpy(out + x * pixelBytes, in + (x / 3) * pixelBytes, size_t(pixelBytes));
    }
    return enlarged;
}

} // namespace vok
