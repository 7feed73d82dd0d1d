#pragma once
// GIMP palettes (.gpl), as GIMP, mtPaint and grafx2 read and write them.

#include "palette/palette.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vok {

// The colours of a GIMP palette text, in file order, at most 256. Throws PaletteSyntaxError.
// "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments and blank lines, then
// "red green blue [name]" lines.
QList<Rgb> parseGimpPalette(const QByteArray& text);
// "GIMP Palette", "Name: <name>", "Columns: 16", then 256 lines "red green blue<TAB>Index i".
QByteArray formatGimpPalette(const Palette& palette, const QString& name);

} // namespace vok
