#pragma once
// Pictures and palette files as the commands take and give them, chosen by extension (letter
// case ignored).

#include "palette/palette.h"

#include <QImage>
#include <QString>

namespace vok::cli {

// ".png" or ".bmp".
bool isPictureFile(const QString& path);
// The picture as it is (8-bit with its colour table, or true colour). Throws Error naming the
// file and the reason.
QImage readPicture(const QString& path);
// An 8-bit picture is written with its palette: indexed PNG or 8-bit BMP. Written whole and moved
// into place.
void writePicture(const QString& path, const QImage& image);

// A palette file a paint program reads: ".gpl" (GIMP) or ".pal" (JASC-PAL).
bool isPaletteFile(const QString& path);
// Entries the file lacks are taken from `fill`. Throws Error naming the file (and the line).
Palette readPaletteFile(const QString& path, const Palette& fill);
void writePaletteFile(const QString& path, const Palette& palette);

} // namespace vok::cli
