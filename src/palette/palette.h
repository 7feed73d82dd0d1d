#pragma once
// The game's 256-colour palettes and the 8-bit images every editor shares. An 8-bit image is a
// Picture::Format_Indexed8 with its own 256-entry colour table.

#include "palette/colour.h"
#include "palette/picture.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace vok {

using Palette = std::array<Rgb, 256>;

// The palette of every 8-bit working image and exported picture.
const Palette& displayPalette();
// The palette colour swatches are shown with; differs from the display palette at 23 entries.
const Palette& swatchPalette();

// Colour of palette index i as a swatch shows it; indices outside 0..255 show white.
Rgb paletteIndexColour(int index);

QList<Rgb> toColorTable(const Palette& palette);
// The first 256 entries of a colour table; entries it lacks are taken from `fill`.
Palette fromColorTable(const QList<Rgb>& table, const Palette& fill);
// The palette of an image: its colour table, or for a true-colour picture `fill` whole.
Palette paletteOf(const Picture& image, const Palette& fill);

// Stored 6-bit components: stored to display is v * 4 (low 8 bits kept), display to stored
// is c >> 2 (low 6 bits kept).
int storedToDisplay(int stored);
int displayToStored(int component);
// 768 bytes, red-green-blue per entry, entry 0 first.
Palette paletteFromStored(const QByteArray& stored);
QByteArray paletteToStored(const Palette& palette);

// Index of the entry nearest to `colour` (smallest squared RGB distance; an exactly equal
// entry always wins; among equally near entries the lowest index).
int nearestIndex(const Palette& palette, Rgb colour);

// A w x h 8-bit image with the display palette, all pixels 0.
Picture makeIndexedImage(int width, int height);
Picture makeIndexedImage(int width, int height, const Palette& palette);

// Which index an 8-bit destination keeps where the picture's colour table is its own.
enum class DrawnIndices {
    // The picture's own index: a copy between our images, or a picture onto nothing of a file's.
    PictureFirst,
    // The index the pixel has where that entry shows the picture's colour there: a picture drawn
    // over a file's content, whatever a paint program did to its table.
    ExistingFirst,
};

// Draws `source` onto `dest` with its top-left pixel at (x, y); either may be negative and the
// source is clipped to the destination. A true-colour destination gets the source colours. An
// 8-bit destination gets for each covered pixel an entry of its own colour table (only the
// entries it has) nearest to the source colour, so that nothing unchanged moves: where an indexed
// source's table is the destination's (at every index it uses and every index showing one of
// those colours), its own index, or with ExistingFirst the index the pixel already has where that
// entry shows the same colour; else the index the pixel already has where its entry holds exactly
// that colour, else nearestIndex. Alpha is ignored.
void drawImage(Picture& dest, const Picture& source, int x, int y,
               DrawnIndices order = DrawnIndices::PictureFirst);
// Whether every colour `picture` shows (of an 8-bit one, those of the indices it uses) stands in
// `palette`; alpha is ignored.
bool paletteHoldsColoursOf(const Palette& palette, const Picture& picture);

// Any picture reduced to an 8-bit image of the same size with the display palette.
Picture reduceToGamePalette(const Picture& picture);

// Gives an 8-bit image another palette, each pixel taking the nearest colour of the new
// palette to its colour before; a pixel whose entry keeps its colour keeps its index.
void refitToPalette(Picture& image, const Palette& palette);

} // namespace vok
