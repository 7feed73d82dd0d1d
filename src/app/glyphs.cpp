/*
 * Paints the launcher's pictures into new images, so no picture files are needed. launcherGlyph
 * fills an image with the key colour, picks the accent from the pressed state and hands its
 * painter to one of five drawing functions. Those paint shapes over the key colour and leave the
 * corners alone, so the top-left pixel still holds the key. minimiseGlyph works apart from them
 * and uses real transparency.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace vok {

namespace {

const QColor kKey(255, 0, 255);

void drawSprites(QPainter& p, const QColor& accent)
{
    // A little worm: body segments and an eye.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 180, 0));
    // The segments start at x 4, 9, 14 and 19 and are 9 wide, so neighbours overlap; the odd ones
    // sit 3 pixels higher, at y 13 instead of 16.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRect(4 + i * 5, 16 - (i % 2) * 3, 9, 9));
    p.setBrush(accent);
    p.drawEllipse(QRect(21, 6, 9, 9));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(24, 8, 4, 4));
    p.setBrush(Qt::black);
    p.drawRect(26, 9, 2, 2);
}

void drawLevels(QPainter& p, const QColor& accent)
{
    // Dirt hills under a sky.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(84, 84, 252));
    p.drawRect(2, 4, 28, 24);
    // The outline runs up the left edge, over two curves that meet at (18, 16), and down the right
    // edge.
    QPainterPath hills;
    hills.moveTo(2, 28);
    hills.lineTo(2, 18);
    hills.cubicTo(8, 10, 12, 22, 18, 16);
    hills.cubicTo(22, 12, 26, 14, 30, 19);
    hills.lineTo(30, 28);
    hills.closeSubpath();
    p.setBrush(QColor(120, 64, 8));
    p.drawPath(hills);
    p.setBrush(accent);
    p.drawRect(2, 26, 28, 2);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen makes an outline one pixel larger than its given size, so 27 x 23 frames the
    // 28 x 24 sky exactly.
    p.drawRect(2, 4, 27, 23);
}

void drawFont(QPainter& p, const QColor& accent)
{
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // A blocky "A" of 3 x 3 pixel cells, as the game's font is pixel art.
    const char* rows[] = {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X"};
    // Five columns and six rows, 4 pixels apart, span x 5 to 24 and y 4 to 27, which ends just
    // above the bar at y 28.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            if (rows[y][x] == 'X')
                p.drawRect(5 + x * 4, 4 + y * 4, 4, 4);
    p.setBrush(QColor(72, 72, 72));
    p.drawRect(4, 28, 24, 2);
}

void drawWeapons(QPainter& p, const QColor& accent)
{
    // A bazooka with a flying shell.
    p.setPen(Qt::black);
    p.setBrush(QColor(60, 80, 0));
    p.drawRect(3, 18, 18, 6);
    p.drawRect(8, 24, 3, 4);
    p.setBrush(accent);
    p.drawEllipse(QRect(23, 8, 6, 6));
    p.setPen(QPen(QColor(248, 164, 32), 2));
    p.drawLine(21, 17, 24, 13);
}

void drawObjects(QPainter& p, const QColor& accent)
{
    // A bouncing grenade with its splinters.
    p.setPen(Qt::black);
    p.setBrush(QColor(44, 132, 44));
    p.drawEllipse(QRect(8, 10, 14, 16));
    p.setBrush(QColor(108, 108, 108));
    p.drawRect(13, 6, 5, 4);
    p.setPen(QPen(accent, 2));
    p.drawPoint(4, 6);
    p.drawPoint(27, 8);
    p.drawPoint(26, 24);
    p.drawPoint(4, 24);
}

} // namespace

QImage launcherGlyph(LauncherGlyph which, bool pressed)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(kKey);
    // Antialiasing stays off, as is the default: edges blended with the key colour would no longer
    // match it and would stay visible.
    QPainter p(&image);
    // The pressed picture lights up its accent colour.
    const QColor accent = pressed ? QColor(252, 252, 0) : QColor(216, 0, 0);
    switch (which) {
    case LauncherGlyph::Sprites: drawSprites(p, accent); break;
    case LauncherGlyph::Levels: drawLevels(p, accent); break;
    case LauncherGlyph::Font: drawFont(p, accent); break;
    case LauncherGlyph::Weapons: drawWeapons(p, accent); break;
    case LauncherGlyph::Objects: drawObjects(p, accent); break;
    }
    return image;
}

QImage minimiseGlyph()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(1, 7, 7, 2), Qt::black);
    return image;
}

} // namespace vok
