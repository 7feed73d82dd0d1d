#pragma once
// The desktop's border with the core's pictures: QImage for what Qt shows, copies and reads, the
// core's Picture for everything else.

#include "palette/picture.h"

#include <QImage>

namespace vok {

// The same pixels as a QImage: an 8-bit picture as Format_Indexed8 with its colour table, the
// others in their own format.
QImage toQImage(const Picture& picture);
// A QImage of any format as the core's: 8-bit and 1-bit ones as an 8-bit picture with their
// colour table, 24-bit and grey ones as they are, every other as Format_RGB32 (alpha dropped).
Picture toPicture(const QImage& image);

} // namespace vok
