#include "windows/small_sprites.h"

#include "palette/palette.h"
#include "palette/sprite_preview.h"

namespace vok {

namespace {
const QImage* registered = nullptr;
}

void setSmallSpriteSheet(const QImage* part2)
{
    registered = part2;
}

void withdrawSmallSpriteSheet(const QImage* part2)
{
    if (registered == part2)
        registered = nullptr;
}

QImage currentSmallSpriteSheet()
{
    return registered ? *registered : makeIndexedImage(7, 910);
}

QImage currentSmallSpritePreview(qint64 k)
{
    return enlargedPreview(smallSpritePreview(currentSmallSpriteSheet(), k));
}

} // namespace vok
