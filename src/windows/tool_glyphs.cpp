#include "windows/tool_glyphs.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace vok {

namespace {

// The level window's folder and disk fill the glyph; the font window's leave room at the bottom
// right for the mark of what they open or save.
const QRect kLevelFolder(1, 5, 12, 8);
const QRect kFontFolder(0, 5, 11, 8);
const QRect kLevelDisk(1, 1, 13, 13);
const QRect kFontDisk(0, 1, 12, 12);
const QRect kCornerMark(8, 8, 8, 8);
const QRect kPaletteGlyphCells(1, 1, 10, 10);

// A folder whose body fills `body`, its tab above the body's left end.
void drawFolder(QPainter& p, const QRect& body)
{
    p.setPen(QColor(120, 80, 0));
    p.setBrush(QColor(236, 196, 72));
    p.drawRect(body);
    p.drawRect(body.left(), body.top() - 2, body.width() / 2 - 1, 2);
}

// A disk filling `body`: a white label along its top, a grey shutter along its bottom.
void drawDisk(QPainter& p, const QRect& body)
{
    p.setPen(QColor(16, 16, 64));
    p.setBrush(QColor(60, 60, 180));
    p.drawRect(body);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(body.left() + 3, body.top() + 1, body.width() - 6, 4);
    p.setBrush(QColor(168, 168, 168));
    p.drawRect(body.left() + 3, body.top() + 8, body.width() - 6, body.height() - 8);
}

// A chip with three pins a side, filling the glyph: zeziv.exe on the level window's palette bar.
void drawChip(QPainter& p)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(3, 3, 9, 9);
    for (int i = 0; i < 3; ++i) {
        p.drawLine(1, 5 + 2 * i, 2, 5 + 2 * i);
        p.drawLine(13, 5 + 2 * i, 14, 5 + 2 * i);
    }
}

// A small chip in the bottom right corner: zeziv.exe on the font window's buttons.
void drawChipMark(QPainter& p)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(9, 8, 5, 6);
    for (int i = 0; i < 3; ++i) {
        p.drawPoint(8, 9 + 2 * i);
        p.drawPoint(15, 9 + 2 * i);
    }
}

// A white "A" on black, the font file's mark.
void drawLetterMark(QPainter& p)
{
    p.fillRect(QRect(8, 7, 8, 9), Qt::black);
    p.setPen(Qt::white);
    p.drawLine(9, 15, 11, 9);
    p.drawLine(12, 9, 14, 15);
    p.drawLine(10, 13, 13, 13);
    p.drawPoint(11, 8);
    p.drawPoint(12, 8);
}

// Sky over grass over earth: a level.
void drawLandscape(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(84, 84, 252));
    p.drawRect(r);
    p.setBrush(QColor(120, 64, 8));
    p.drawRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2);
    p.setBrush(QColor(60, 172, 60));
    p.drawRect(r.left(), r.top() + r.height() / 2, r.width(), 1);
}

void drawArrow(QPainter& p, int x, int y, bool down)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    // Head across the middle, tip at the bottom (into the palette) or at the top (out of it).
    const QPoint tip = down ? QPoint(x + 3, y + 6) : QPoint(x + 3, y);
    const QPoint pts[] = {tip, QPoint(x, y + 3), QPoint(x + 6, y + 3)};
    p.drawPolygon(pts, 3);
    p.drawRect(x + 2, down ? y : y + 3, 3, 3);
}

// Two overlapping white sheets.
void drawCopy(QPainter& p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 8, 10);
    p.drawRect(6, 4, 8, 10);
}

// A clipboard with a white sheet and its clip.
void drawPaste(QPainter& p)
{
    p.setPen(QColor(80, 48, 0));
    p.setBrush(QColor(196, 140, 60));
    p.drawRect(2, 2, 11, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 5, 7, 8);
    p.setBrush(QColor(168, 168, 168));
    p.drawRect(5, 1, 5, 2);
}

// Four colour cells, red, yellow, green and blue, in a black frame filling `r`.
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

// The sprite window's folder, disk and clipboard, and its two corner marks.
const QColor kSpriteOutline(40, 40, 40);

void drawSpriteFolder(QPainter& p)
{
    p.setPen(kSpriteOutline);
    p.setBrush(QColor(236, 200, 80));
    p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(5, 4), QPoint(6, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
}

void drawSpriteDisk(QPainter& p)
{
    p.setPen(kSpriteOutline);
    p.setBrush(QColor(60, 80, 160));
    p.drawRect(1, 1, 13, 13);
    p.fillRect(4, 2, 7, 4, QColor(240, 240, 240));
    p.fillRect(4, 9, 7, 5, QColor(200, 200, 200));
}

void drawSpriteCopy(QPainter& p)
{
    p.setPen(kSpriteOutline);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(1, 1, 8, 10);
    p.drawRect(6, 4, 8, 10);
    p.drawLine(8, 7, 12, 7);
    p.drawLine(8, 9, 12, 9);
    p.drawLine(8, 11, 12, 11);
}

void drawSpritePaste(QPainter& p)
{
    p.setPen(kSpriteOutline);
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(2, 2, 11, 13);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(4, 4, 7, 9);
    p.fillRect(5, 1, 5, 3, QColor(120, 120, 120));
}

// A little landscape: the bitmap commands.
void drawSpriteBitmapMark(QPainter& p)
{
    p.fillRect(8, 8, 7, 7, QColor(120, 190, 250));
    p.fillRect(8, 12, 7, 3, QColor(40, 150, 40));
    p.fillRect(9, 9, 2, 2, QColor(250, 220, 0));
    p.setPen(kSpriteOutline);
    p.setBrush(Qt::NoBrush);
    p.drawRect(7, 7, 8, 8);
}

// Three sprite cells: the sprite file commands.
void drawSpriteCellsMark(QPainter& p)
{
    p.fillRect(9, 9, 2, 2, QColor(216, 0, 0));
    p.fillRect(12, 9, 2, 2, QColor(60, 172, 60));
    p.fillRect(9, 12, 2, 2, QColor(84, 84, 252));
}

void drawGlyph(QPainter& p, ToolGlyph which)
{
    switch (which) {
    case ToolGlyph::OpenLevel:
        drawFolder(p, kLevelFolder);
        drawLandscape(p, QRect(8, 8, 7, 7));
        break;
    case ToolGlyph::SaveLevel:
        drawDisk(p, kLevelDisk);
        break;
    case ToolGlyph::OpenLevelBitmap:
        drawFolder(p, kLevelFolder);
        drawPaletteCells(p, kCornerMark);
        break;
    case ToolGlyph::SaveLevelBitmap:
        drawDisk(p, kLevelDisk);
        drawPaletteCells(p, kCornerMark);
        break;
    case ToolGlyph::LoadPalette:
        drawPaletteCells(p, kPaletteGlyphCells);
        drawArrow(p, 9, 9, true);
        break;
    case ToolGlyph::SavePalette:
        drawPaletteCells(p, kPaletteGlyphCells);
        drawArrow(p, 9, 9, false);
        break;
    case ToolGlyph::PaletteFromExe:
        drawChip(p);
        drawArrow(p, 9, 9, true);
        break;
    case ToolGlyph::PaletteToExe:
        drawChip(p);
        drawArrow(p, 9, 9, false);
        break;
    case ToolGlyph::OpenFontExe:
        drawFolder(p, kFontFolder);
        drawChipMark(p);
        break;
    case ToolGlyph::SaveFontExe:
        drawDisk(p, kFontDisk);
        drawChipMark(p);
        break;
    case ToolGlyph::OpenFontBitmap:
        drawFolder(p, kFontFolder);
        drawPaletteCells(p, kCornerMark);
        break;
    case ToolGlyph::SaveFontBitmap:
        drawDisk(p, kFontDisk);
        drawPaletteCells(p, kCornerMark);
        break;
    case ToolGlyph::ImportFontFile:
        drawFolder(p, kFontFolder);
        drawLetterMark(p);
        break;
    case ToolGlyph::ExportFontFile:
        drawDisk(p, kFontDisk);
        drawLetterMark(p);
        break;
    case ToolGlyph::Copy:
        drawCopy(p);
        break;
    case ToolGlyph::Paste:
        drawPaste(p);
        break;
    case ToolGlyph::OpenSpriteFile:
        drawSpriteFolder(p);
        drawSpriteCellsMark(p);
        break;
    case ToolGlyph::SaveSpriteFile:
        drawSpriteDisk(p);
        drawSpriteCellsMark(p);
        break;
    case ToolGlyph::OpenSpriteBitmap:
        drawSpriteFolder(p);
        drawSpriteBitmapMark(p);
        break;
    case ToolGlyph::SaveSpriteBitmap:
        drawSpriteDisk(p);
        drawSpriteBitmapMark(p);
        break;
    case ToolGlyph::CopySprites:
        drawSpriteCopy(p);
        break;
    case ToolGlyph::PasteSprites:
        drawSpritePaste(p);
        break;
    }
}

} // namespace

QIcon toolGlyph(ToolGlyph which)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawGlyph(p, which);
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace vok
