#pragma once
// PNG files: read through libspng within the bitmap limits, so that no file can make the decoder inflate
// more than its rows; written indexed for 8-bit pictures, so that paint programs keep the palette.

#include <QByteArray>
#include "palette/picture.h"
#include <QString>

#include <cstddef>

namespace vok {

// The zlib level of true-colour PNGs (written through libspng, which picks their row filters).
constexpr int kPngCompressionLevel = 6;
// libdeflate's level for indexed PNGs: 7 brings a drawn level within 2.1 % of `optipng -o2` (6 leaves
// it 3.8 % over) in 1.4 times level 6's time, where 8 takes twice and 9 six times as long. Filtered
// rows longer than deflate's 32 KiB window go at 6: on the few kinds of bytes a filter leaves (a
// dithered gradient) 7 searches so many equal strings that it takes three times as long for 2 % less
// (tests/benchmarks/png_sizes.sh).
constexpr int kIndexedPngDeflateLevel = 7;
constexpr int kLongFilteredPngDeflateLevel = 6;
constexpr size_t kDeflateWindow = 32768;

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
