#include "palette/sprite_preview.h"

#include "palette/palette.h"

#include <algorithm>

namespace vok {

int smallSpriteOffset(const QImage& smallSprites, qint64 k)
{
    // Sprites whose rows all lie outside the sheet: sprite -1 still shows row 0, and
    // height / pitch + 1 starts past the last row even where the division rounds down.
    const qint64 aboveTheSheet = -2;
    const qint64 belowTheSheet = smallSprites.height() / kSmallSpritePitch + 1;
    const qint64 near = std::clamp<qint64>(k, aboveTheSheet, belowTheSheet);
    return int(-kSmallSpritePitch * near - 1);
}

QImage smallSpritePreview(const QImage& smallSprites, qint64 k)
{
    QImage preview(kSmallSpritePitch, kSmallSpritePitch, QImage::Format_RGB32);
    preview.fill(Qt::white);
    drawImage(preview, smallSprites, 0, smallSpriteOffset(smallSprites, k));
    return preview;
}

QImage enlargedPreview(const QImage& preview)
{
    return preview.scaled(preview.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace vok
