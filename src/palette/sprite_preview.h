#pragma once
// The small sprite preview the sprite, weapon, object and constants windows share.

#include "palette/picture.h"

namespace vok {

// Pitch of the small sprite sheet: sprite k's picture is rows 7k + 1 to 7k + 7.
constexpr int kSmallSpritePitch = 7;

// Where the small sprite sheet is drawn to show sprite k: y = -7k - 1. Any number may be typed
// for k; one far outside the sheet is held just outside it first, which draws the same nothing
// and cannot overflow.
int smallSpriteOffset(const Picture& smallSprites, qint64 k);

// A 7 x 7 true-colour picture of sprite k of the small sprite sheet (drawn at smallSpriteOffset);
// rows outside the sheet stay white. Shown stretched to 21 x 21.
Picture smallSpritePreview(const Picture& smallSprites, qint64 k);

// The preview enlarged three times, as the 21 x 21 view shows it.
Picture enlargedPreview(const Picture& preview);

} // namespace vok
