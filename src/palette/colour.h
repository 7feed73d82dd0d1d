#pragma once
// The core's colour: 0xAARRGGBB in one 32-bit word, the layout of a true-colour picture's pixels,
// of colour tables and of what the desktop's QRgb holds, so that both cross the border unchanged.

#include <QtGlobal>

namespace vok {

using Rgb = quint32;

constexpr Rgb rgb(int red, int green, int blue)
{
    return 0xFF000000u | (Rgb(red & 0xFF) << 16) | (Rgb(green & 0xFF) << 8) | Rgb(blue & 0xFF);
}
constexpr Rgb rgba(int red, int green, int blue, int alpha)
{
    return (Rgb(alpha & 0xFF) << 24) | (Rgb(red & 0xFF) << 16) | (Rgb(green & 0xFF) << 8) | Rgb(blue & 0xFF);
}
constexpr int redOf(Rgb colour) { return int((colour >> 16) & 0xFF); }
constexpr int greenOf(Rgb colour) { return int((colour >> 8) & 0xFF); }
constexpr int blueOf(Rgb colour) { return int(colour & 0xFF); }
constexpr int alphaOf(Rgb colour) { return int(colour >> 24); }

} // namespace vok
