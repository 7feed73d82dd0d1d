#pragma once
// JASC-PAL palettes (.pal), as Paint Shop Pro wrote them and many paint programs still read them.

#include "palette/palette.h"

#include <QByteArray>
#include <QList>

namespace vok {

// The colours of a JASC-PAL text, in file order, at most 256. Throws PaletteSyntaxError.
// "JASC-PAL", "0100", the number of colours, then one "red green blue" line each.
QList<Rgb> parseJascPalette(const QByteArray& text);
// "JASC-PAL", "0100", "256", then 256 lines "red green blue", with CR LF line ends.
QByteArray formatJascPalette(const Palette& palette);

} // namespace vok
