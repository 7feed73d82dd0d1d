#pragma once
// The rows of a PNG's pixel data before deflate: each row led by the byte naming its filter and stored
// as that filter leaves it, and the choice of filter for a picture. Works on row bytes alone, so that
// any picture type can hand its rows over.

#include <QByteArray>

#include <cstddef>

namespace vok {

// PNG's row filters, numbered as the filter byte names them.
enum class PngFilter : unsigned char { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// `height` rows of `rowBytes` bytes each, one after the other, as a picture holds them unfiltered;
// `pixelBytes`: the bytes of one pixel, how far left Sub, Average and Paeth look.
struct PngRows {
    const unsigned char* bytes;
    size_t rowBytes;
    int height;
    size_t pixelBytes = 1;
};

// The rows as a PNG's pixel data holds them, every row stored with `filter`.
QByteArray filteredPngRows(const PngRows& rows, PngFilter filter);

// The filter every row of these rows is best stored with: None, Sub or Up. A palette picture
// deflates best unfiltered, its flat areas as runs and its repeats as copies of the rows above, unless
// its indices climb in steps (a colour ramp, a dithered gradient, the palette strip), where deflate
// has to spell out nearly every byte and a filter leaves runs of one small difference, or a few small
// ones. Sub or Up is chosen when the bytes it leaves to spell out (counted in one row of eight) take
// fewer than half the bits of the unfiltered ones, so that a picture costs one compression. Paeth and
// Average are not tried: on palette indices they tie with Sub or Up at best and deflate worse.
PngFilter pngFilterFor(const PngRows& rows);

} // namespace vok
