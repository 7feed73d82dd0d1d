#pragma once
// The small sprite preview the sprite, weapon, object and constants windows share.

#include <QImage>

namespace vok {

// Pitch of the small sprite sheet: sprite k's picture is rows 7k + 1 to 7k + 7.
constexpr int kSmallSpritePitch = 7;

// A 7 x 7 true-colour picture of sprite k of `part2` (the sheet drawn at (0, -7k - 1));
// rows below the sheet's end stay white. Shown stretched to 21 x 21.
QImage smallSpritePreview(const QImage& part2, int k);

// The preview enlarged three times, as the 21 x 21 view shows it.
QImage enlargedPreview(const QImage& preview);

} // namespace vok
