#include "palette/sprite_preview.h"

#include "palette/palette.h"

#include <algorithm>

namespace vok {

int smallSpriteOffset(const QImage& part2, qint64 k)
{
    const qint64 near = std::clamp<qint64>(k, -2, part2.height() / kSmallSpritePitch + 1);
    return int(-kSmallSpritePitch * near - 1);
}

QImage smallSpritePreview(const QImage& part2, qint64 k)
{
    QImage preview(kSmallSpritePitch, kSmallSpritePitch, QImage::Format_RGB32);
    preview.fill(Qt::white);
    drawImage(preview, part2, 0, smallSpriteOffset(part2, k));
    return preview;
}

QImage enlargedPreview(const QImage& preview)
{
    return preview.scaled(preview.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace vok
