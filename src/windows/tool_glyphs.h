#pragma once
// Pictures drawn alike on the 16 x 16 toolbar buttons of the level and font windows.

#include <QRect>

class QPainter;

namespace vok {

// Two overlapping white sheets.
void drawCopyGlyph(QPainter& p);
// A clipboard with a white sheet and its clip.
void drawPasteGlyph(QPainter& p);
// Four colour cells, red, yellow, green and blue, in a black frame filling `cells`.
void drawPaletteCells(QPainter& p, const QRect& cells);

} // namespace vok
