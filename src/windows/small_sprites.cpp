/*
 * Hands out the current small sheet by value, blank when none is set, and turns one sprite into an
 * enlarged QImage.
 */
#include "windows/small_sprites.h"

#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "platform/qimage_pictures.h"

namespace vok {

Picture SmallSpriteSource::sheet() const
{
    return sheet_ ? *sheet_ : makeIndexedImage(7, 910);
}

QImage SmallSpriteSource::preview(qint64 k) const
{
    return toQImage(enlargedPreview(smallSpritePreview(sheet(), k)));
}

} // namespace vok
