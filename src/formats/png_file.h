#pragma once
// PNG files the program writes: indexed for 8-bit pictures, so that paint programs keep the palette.

#include <QByteArray>
#include <QImage>

namespace vok {

// A PNG of the picture: an 8-bit image as an indexed PNG (colour type 3) with all 256 entries
// of its colour table, any other as a true-colour PNG (colour type 2); no alpha.
QByteArray encodePng(const QImage& image);

} // namespace vok
