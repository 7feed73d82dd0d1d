#include "widgets/trackbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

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
    const QPalette& pal = palette();
    color_ = thumbColor_ = trackColor_ = pal.color(QPalette::Button);
    colorLight_ = pal.color(QPalette::Light);
    colorShadow_ = pal.color(QPalette::Dark);
    borderColor_ = Qt::black;
    setTickInterval(1);
    restyle();
    connect(this, &QSlider::sliderMoved, this, [this](int value) {
        if (positionTip_)
            QToolTip::showText(mapToGlobal(thumbRect().center()), QString::number(value), this);
    });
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

void Trackbar::setColor(const QColor& c)
{
    color_ = c;
    repaint();
}

void Trackbar::setThumbColor(const QColor& c)
{
    thumbColor_ = c;
    repaint();
}

void Trackbar::setTrackColor(const QColor& c)
{
    trackColor_ = c;
    repaint();
}

void Trackbar::setColorLight(const QColor& c)
{
    colorLight_ = c;
    repaint();
}

void Trackbar::setColorShadow(const QColor& c)
{
    colorShadow_ = c;
    repaint();
}

void Trackbar::setBorderColor(const QColor& c)
{
    borderColor_ = c;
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

void Trackbar::setSelectionShown(bool on)
{
    selectionShown_ = on;
    restyle();
}

void Trackbar::setSelection(int start, int end)
{
    selectionStart_ = start;
    selectionEnd_ = end;
    update();
}

void Trackbar::setPositionTip(bool on)
{
    positionTip_ = on;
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
    QPainter p(this);
    if (drawStyle_ == Normal) {
        paintSelection(p);
        return;
    }
    // Everything the slider drew, ticks included, goes under our own background.
    QColor brush = color_;
    p.fillRect(rect(), color_);
    paintChannel(p, brush);
    paintThumb(p, brush);
    if (drawStyle_ == Flat && drawFocusRect_ && hasFocus()) {
        // A dotted rectangle around the client area, in the colour that stands out of the
        // background (the styles' own focus frames show only after keyboard navigation).
        QPen dots(QColor(255 - color_.red(), 255 - color_.green(), 255 - color_.blue()), 1, Qt::DotLine);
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
                    line[x] = thumbColor_.rgba();
        }
        p.drawImage(thumbRect(), glyph);
    }
}

void Trackbar::paintChannel(QPainter& p, QColor& brush)
{
    const QRect c = channelRect();
    const int l = c.left(), t = c.top(), r = c.right() + 1, b = c.bottom() + 1;
    if (drawStyle_ == Special) {
        rectangle(p, l, t, r, b, borderColor_, brush);
        rectangle(p, l + 1, t + 1, r - 1, b - 1, colorShadow_, brush);
        rectangle(p, l + 2, t + 2, r - 1, b - 1, colorLight_, brush);
        brush = trackColor_;
        rectangle(p, l + 2, t + 2, r - 2, b - 2, trackColor_, brush);
    } else {
        rectangle(p, l, t, r - 1, b, colorShadow_, brush);
        rectangle(p, l + 1, t + 1, r - 1, b, colorLight_, brush);
        brush = trackColor_;
        rectangle(p, l + 1, t + 1, r - 2, b - 1, trackColor_, brush);
    }
}

void Trackbar::paintThumb(QPainter& p, QColor& brush)
{
    if (tickMarks_ != MarksBoth) {
        paintPointedThumb(p);
        return;
    }
    const QRect h = thumbRect();
    const int l = h.left(), t = h.top(), r = h.right() + 1, b = h.bottom() + 1;
    if (drawStyle_ == Special) {
        rectangle(p, l, t, r, b, borderColor_, brush);
        rectangle(p, l + 1, t + 1, r - 1, b - 1, colorLight_, brush);
        rectangle(p, l + 2, t + 2, r - 1, b - 1, colorShadow_, brush);
        brush = thumbColor_;
        rectangle(p, l + 2, t + 2, r - 2, b - 2, thumbColor_, brush);
    } else {
        rectangle(p, l, t, r - 1, b, colorLight_, brush);
        rectangle(p, l + 1, t + 1, r - 1, b, colorShadow_, brush);
        brush = thumbColor_;
        rectangle(p, l + 1, t + 1, r - 2, b - 1, thumbColor_, brush);
    }
}

void Trackbar::paintPointedThumb(QPainter& p)
{
    const QRect whole = thumbRect();
    p.fillRect(whole, thumbColor_);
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
        outline(whole, borderColor_, borderColor_);
        outline(whole.adjusted(1, 1, -1, -1), colorLight_, colorShadow_);
    } else {
        outline(whole, colorLight_, colorShadow_);
    }
}

void Trackbar::paintSelection(QPainter& p)
{
    if (!selectionShown_ || selectionEnd_ <= selectionStart_)
        return;
    const QRect groove = channelRect();
    const QRect handle = thumbRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
    const int offset = (horizontal ? handle.width() : handle.height()) / 2;
    const int from = QStyle::sliderPositionFromValue(minimum(), maximum(), selectionStart_, span, invertedAppearance());
    const int to = QStyle::sliderPositionFromValue(minimum(), maximum(), selectionEnd_, span, invertedAppearance());
    const int lo = std::min(from, to) + offset, hi = std::max(from, to) + offset;
    const QRect band = horizontal ? QRect(groove.left() + lo, groove.center().y() - 1, hi - lo + 1, 3)
                                  : QRect(groove.center().x() - 1, groove.top() + lo, 3, hi - lo + 1);
    p.fillRect(band, palette().color(QPalette::Highlight));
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
