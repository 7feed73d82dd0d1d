#include "widgets/trackbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vok {

namespace {

// A rectangle as (left, top, right, bottom), right and bottom exclusive: a one-pixel outline in
// `pen` around a fill of `brush`.
void rectangle(QPainter& p, int l, int t, int r, int b, const QColor& pen, const QColor& brush)
{
    if (r <= l || b <= t)
        return;
    p.fillRect(QRect(l, t, r - l, b - t), brush);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
}

} // namespace

Trackbar::Trackbar(QWidget* parent) : Trackbar(Qt::Horizontal, parent) {}

Trackbar::Trackbar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setTickInterval(1);
    restyle();
}

void Trackbar::restyle()
{
    if (tickStyle_ == WithoutTicks)
        setTickPosition(QSlider::NoTicks);
    else
        setTickPosition(tickMarks_ == MarksBoth ? TicksBothSides : tickMarks_ == MarksTopLeft ? TicksAbove : TicksBelow);
    repaint();
}

void Trackbar::setDrawStyle(DrawStyle style)
{
    drawStyle_ = style;
    restyle();
}

Trackbar::Colours Trackbar::colours() const
{
    const vok::ControlColours c = vok::controlColours(*this, own_);
    // Thumb and track without colours of their own take the palette's face, not the own one.
    const QColor paletteFace = vok::controlColours(*this).face;
    return {c.face, ownThumb_.isValid() ? ownThumb_ : paletteFace, ownTrack_.isValid() ? ownTrack_ : paletteFace,
            c.light, c.shadow, c.border};
}

QColor Trackbar::color() const { return colours().face; }
QColor Trackbar::thumbColor() const { return colours().thumb; }
QColor Trackbar::trackColor() const { return colours().track; }
QColor Trackbar::colorLight() const { return colours().light; }
QColor Trackbar::colorShadow() const { return colours().shadow; }
QColor Trackbar::borderColor() const { return colours().border; }

void Trackbar::setColor(const QColor& c)
{
    own_.face = c;
    repaint();
}

void Trackbar::setThumbColor(const QColor& c)
{
    ownThumb_ = c;
    repaint();
}

void Trackbar::setTrackColor(const QColor& c)
{
    ownTrack_ = c;
    repaint();
}

void Trackbar::setColorLight(const QColor& c)
{
    own_.light = c;
    repaint();
}

void Trackbar::setColorShadow(const QColor& c)
{
    own_.shadow = c;
    repaint();
}

void Trackbar::setBorderColor(const QColor& c)
{
    own_.border = c;
    repaint();
}

void Trackbar::setGlyph(const QImage& glyph)
{
    glyph_ = glyph.copy();
    update();
}

void Trackbar::setDrawFocusRect(bool on)
{
    drawFocusRect_ = on;
    restyle();
}

void Trackbar::setTickMarks(TickMarkSide marks)
{
    tickMarks_ = marks;
    restyle();
}

void Trackbar::setTickStyle(TickMarkStyle style)
{
    tickStyle_ = style;
    restyle();
}

QRect Trackbar::channelRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect Trackbar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void Trackbar::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (drawStyle_ == Normal)
        return;
    QPainter p(this);
    // Everything the slider drew, ticks included, goes under our own background.
    const Colours c = colours();
    QColor brush = c.face;
    p.fillRect(rect(), c.face);
    paintChannel(p, c, brush);
    paintThumb(p, c, brush);
    if (drawStyle_ == Flat && drawFocusRect_ && hasFocus()) {
        // A dotted rectangle around the client area, in the colour that stands out of the
        // background (the styles' own focus frames show only after keyboard navigation).
        const QColor face = c.face.toRgb();
        QPen dots(QColor(255 - face.red(), 255 - face.green(), 255 - face.blue()), 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!glyph_.isNull()) {
        // The glyph's background (its top left colour) takes the thumb's colour.
        QImage glyph = glyph_.convertToFormat(QImage::Format_ARGB32);
        const QRgb background = glyph.pixel(0, 0);
        for (int y = 0; y < glyph.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
            for (int x = 0; x < glyph.width(); ++x)
                if (line[x] == background)
                    line[x] = c.thumb.rgba();
        }
        p.drawImage(thumbRect(), glyph);
    }
}

void Trackbar::paintChannel(QPainter& p, const Colours& colours, QColor& brush)
{
    const QRect c = channelRect();
    const int l = c.left(), t = c.top(), r = c.right() + 1, b = c.bottom() + 1;
    if (drawStyle_ == Special) {
        rectangle(p, l, t, r, b, colours.border, brush);
        rectangle(p, l + 1, t + 1, r - 1, b - 1, colours.shadow, brush);
        rectangle(p, l + 2, t + 2, r - 1, b - 1, colours.light, brush);
        brush = colours.track;
        rectangle(p, l + 2, t + 2, r - 2, b - 2, colours.track, brush);
    } else {
        rectangle(p, l, t, r - 1, b, colours.shadow, brush);
        rectangle(p, l + 1, t + 1, r - 1, b, colours.light, brush);
        brush = colours.track;
        rectangle(p, l + 1, t + 1, r - 2, b - 1, colours.track, brush);
    }
}

void Trackbar::paintThumb(QPainter& p, const Colours& colours, QColor& brush)
{
    if (tickMarks_ != MarksBoth) {
        paintPointedThumb(p, colours);
        return;
    }
    const QRect h = thumbRect();
    const int l = h.left(), t = h.top(), r = h.right() + 1, b = h.bottom() + 1;
    if (drawStyle_ == Special) {
        rectangle(p, l, t, r, b, colours.border, brush);
        rectangle(p, l + 1, t + 1, r - 1, b - 1, colours.light, brush);
        rectangle(p, l + 2, t + 2, r - 1, b - 1, colours.shadow, brush);
        brush = colours.thumb;
        rectangle(p, l + 2, t + 2, r - 2, b - 2, colours.thumb, brush);
    } else {
        rectangle(p, l, t, r - 1, b, colours.light, brush);
        rectangle(p, l + 1, t + 1, r - 1, b, colours.shadow, brush);
        brush = colours.thumb;
        rectangle(p, l + 1, t + 1, r - 2, b - 1, colours.thumb, brush);
    }
}

void Trackbar::paintPointedThumb(QPainter& p, const Colours& colours)
{
    const QRect whole = thumbRect();
    p.fillRect(whole, colours.thumb);
    p.setBrush(Qt::NoBrush);
    const bool horizontal = orientation() == Qt::Horizontal;
    const bool towardEnd = tickMarks_ == MarksBottomRight; // down or right
    // The outline of the five-sided thumb inside `h`, split into the edges that face up or left
    // (light) and the edges that face down or right (shadow).
    auto outline = [&](const QRect& h, const QColor& light, const QColor& shadow) {
        const int l = h.left(), t = h.top(), r = h.right(), b = h.bottom();
        QPolygon lit, dark;
        if (horizontal) {
            const int mid = (l + r) / 2, slant = (r - l) / 2;
            if (towardEnd) { // pointing down
                lit << QPoint(l, b - slant) << QPoint(l, t) << QPoint(r, t);
                dark << QPoint(r, t) << QPoint(r, b - slant) << QPoint(mid, b) << QPoint(l, b - slant);
            } else { // pointing up
                lit << QPoint(l, b) << QPoint(l, t + slant) << QPoint(mid, t) << QPoint(r, t + slant);
                dark << QPoint(r, t + slant) << QPoint(r, b) << QPoint(l, b);
            }
        } else {
            const int mid = (t + b) / 2, slant = (b - t) / 2;
            if (towardEnd) { // pointing right
                lit << QPoint(r - slant, t) << QPoint(l, t) << QPoint(l, b);
                dark << QPoint(l, b) << QPoint(r - slant, b) << QPoint(r, mid) << QPoint(r - slant, t);
            } else { // pointing left
                lit << QPoint(r, t) << QPoint(l + slant, t) << QPoint(l, mid) << QPoint(l + slant, b);
                dark << QPoint(l + slant, b) << QPoint(r, b) << QPoint(r, t);
            }
        }
        p.setPen(light);
        p.drawPolyline(lit);
        p.setPen(shadow);
        p.drawPolyline(dark);
    };
    if (drawStyle_ == Special) {
        outline(whole, colours.border, colours.border);
        outline(whole.adjusted(1, 1, -1, -1), colours.light, colours.shadow);
    } else {
        outline(whole, colours.light, colours.shadow);
    }
}

void Trackbar::mousePressEvent(QMouseEvent* event)
{
    try {
        QSlider::mousePressEvent(event);
        if (onMousePress)
            onMousePress(event);
    } catch (...) {
    }
}

void Trackbar::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    if (onMouseMove)
        onMouseMove(event);
}

void Trackbar::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        QSlider::mouseReleaseEvent(event);
        if (onMouseRelease)
            onMouseRelease(event);
    } catch (...) {
    }
}

} // namespace vok
