#pragma once
// What the picture tests read out of 8-bit images and the indices they draw with.

#include "palette/palette.h"

#include <QByteArray>
#include "palette/picture.h"
#include <QList>
#include <vector>

namespace vok::test {

// The pixel indices of an 8-bit image, row after row, as the game's files store them.
QByteArray indexedRows(const Picture& image);

// Every entry its own colour, the first three and the last given apart.
Palette oddPalette();
// The palette's colours as a colour list, as palette files are read.
QList<Rgb> colourListOf(const Palette& palette);

// Indices whose colour stands at no lower index of the display palette: a draw keeps them.
const std::vector<uchar>& faithfulIndices();

// The picture as a paint program that merges repeated colours saves it: an 8-bit image with one
// entry per colour its pixels show, in a shuffled order with black first (where the display palette
// has black too), each pixel pointing at its colour's entry.
Picture withMergedAndShuffledColours(const Picture& picture, quint32 seed = 1);

// The picture as GIMP's or mtPaint's conversion to our own palette saves it: the table kept, every
// pixel moved to the first index of its colour (181's black to 0).
Picture withRepeatsRenumbered(const Picture& picture);
// The picture as optipng or pngcrush save it: the table cut after the highest index used.
Picture withTableTrimmed(const Picture& picture);

// What paint programs do to a picture of ours before it comes back: renumbered repeats, a trimmed
// table, true colour, a merged and reordered table.
struct PaintProgramChange {
    const char* what;
    Picture (*made)(const Picture&);
};
const std::vector<PaintProgramChange>& paintProgramChanges();

// A 7 x 910 small sprite sheet whose every row has its own palette index ((3 y + 1) % 256).
Picture stripedSpriteSheet();

} // namespace vok::test
