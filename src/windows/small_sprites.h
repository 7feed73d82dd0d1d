#pragma once
// The small sprite sheet that the weapon, object and constants windows draw previews from:
// the sprite window's `part2`, in whatever state it is.

#include <QImage>

namespace vok {

// The sprite window registers its sheet here, and withdraws it when it goes away (only the
// sheet still registered is withdrawn).
void setSmallSpriteSheet(const QImage* part2);
void withdrawSmallSpriteSheet(const QImage* part2);

// The registered sheet as it stands; without a sprite window, an all-zero 7 x 910 sheet.
QImage currentSmallSpriteSheet();

// The 21 x 21 preview of small sprite k of the current sheet.
QImage currentSmallSpritePreview(qint64 k);

} // namespace vok
