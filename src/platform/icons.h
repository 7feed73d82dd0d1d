#pragma once
// The program's own icon, built into it: the same pictures the desktop entry installs.

#include <QIcon>

namespace vok {

// The icon in each size from 16 to 256 pixels.
QIcon applicationIcon();

} // namespace vok
