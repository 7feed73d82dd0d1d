#include "palette/sprite_preview.h"

#include "palette/palette.h"

namespace vok {

QImage smallSpritePreview(const QImage& part2, int k)
{
    QImage preview(kSmallSpritePitch, kSmallSpritePitch, QImage::Format_RGB32);
    preview.fill(Qt::white);
    drawImage(preview, part2, 0, -kSmallSpritePitch * k - 1);
    return preview;
}

QImage enlargedPreview(const QImage& preview)
{
    return preview.scaled(preview.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace vok
