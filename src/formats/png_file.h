#pragma once
// PNG files: read through libspng within the bitmap limits, so that no file can make the decoder inflate
// more than its rows; written indexed for 8-bit pictures, so that paint programs keep the palette.

#include <QByteArray>
#include "palette/picture.h"
#include <QString>

namespace vok {

// The deflate level of every PNG written (libdeflate's for indexed pictures, zlib's for true colour):
// level 6 keeps a sprite sheet within 4 % of the smallest; below it the sheet grows by a third and
// more (tests/benchmarks/png_write_benchmark.cpp, tests/benchmarks/png_sizes.sh).
constexpr int kPngCompressionLevel = 6;

// A PNG of the picture: an 8-bit image as an indexed PNG (colour type 3) with all 256 entries
// of its colour table, any other as a true-colour PNG (colour type 2); no alpha.
QByteArray encodePng(const Picture& image);

bool looksLikePng(const QByteArray& bytes);

// A PNG as it is, with alpha dropped: an indexed file becomes an 8-bit image with its palette, an
// 8-bit grey file a Format_Grayscale8 image, every other a Format_RGB888 one. Throws an Error that
// starts with `name` and says why: over the bitmap size limit, cut off ("PNG pixel data ends after
// row 12 of 350"), or broken, in libspng's words. With a valid `within`, only the top-left part of
// at most that size: rows are inflated down to its last one and no further, and of each only its
// width is kept (an interlaced file is decoded whole first).
Picture decodePng(const QByteArray& bytes, const QString& name, QSize within = {});

} // namespace vok
