#include "windows/tool_glyphs.h"

#include <QColor>
#include <QPainter>

namespace vok {

void drawCopyGlyph(QPainter& p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 8, 10);
    p.drawRect(6, 4, 8, 10);
}

void drawPasteGlyph(QPainter& p)
{
    p.setPen(QColor(80, 48, 0));
    p.setBrush(QColor(196, 140, 60));
    p.drawRect(2, 2, 11, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 5, 7, 8);
    p.setBrush(QColor(168, 168, 168));
    p.drawRect(5, 1, 5, 2);
}

void drawPaletteCells(QPainter& p, const QRect& r)
{
    const QColor cells[] = {QColor(252, 0, 0), QColor(252, 216, 0), QColor(0, 224, 0), QColor(84, 84, 252)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(r.left() + (i % 2) * r.width() / 2, r.top() + (i / 2) * r.height() / 2,
                         r.width() / 2, r.height() / 2),
                   cells[i]);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace vok
