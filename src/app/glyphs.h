#pragma once
// The launcher's button pictures, drawn in code: one for the normal and one for the pressed state.

#include <QImage>

namespace vok {

enum class LauncherGlyph { Sprites, Levels, Font, Weapons, Objects };

// 32 x 32; the top-left pixel's colour is the transparent key.
QImage launcherGlyph(LauncherGlyph which, bool pressed);

// The window-minimise symbol for the launcher's small button.
QImage minimiseGlyph();

} // namespace vok
