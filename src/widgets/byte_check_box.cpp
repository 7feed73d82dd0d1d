/*
 * Paints the check box and turns a left click or Space into a flip of the byte's lowest bit. Both
 * kinds of input go through setChecked(), which stores the byte, informs the accessibility layer,
 * emits clicked() and then asks for a repaint. Colours are worked out again at each paint, so the
 * colour setter only stores its values.
 */
#include "widgets/byte_check_box.h"

#include "widgets/accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace vok {

ByteCheckBox::ByteCheckBox(QWidget* parent) : QWidget(parent)
{
    vok::installControlAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setFont(QFont(QStringLiteral("Arial"), 8));
    resize(80, 13);
}

void ByteCheckBox::setChecked(quint8 value)
{
    // Stored first, because screen readers and slots may read checked() back at once. An unchanged
    // value is not filtered out, so a slot on clicked() that sets this same box must end the
    // recursion itself.
    checked_ = value;
    vok::tellAccessibility(this, QAccessible::StateChanged);
    if (ownEnabled_)
        emit clicked();
    update();
}

void ByteCheckBox::setOwnEnabled(bool enabled)
{
    ownEnabled_ = enabled;
    vok::tellAccessibility(this, QAccessible::StateChanged);
    update();
}

void ByteCheckBox::setDrawFocusRect(bool on)
{
    drawFocusRect_ = on;
    update();
}

void ByteCheckBox::setCaption(const QString& caption)
{
    caption_ = caption;
    vok::tellAccessibility(this, QAccessible::NameChanged);
    update();
}

void ByteCheckBox::setColors(const QColor& face, const QColor& light, const QColor& shadow, const QColor& check)
{
    own_.face = face;
    own_.light = light;
    own_.shadow = shadow;
    own_.mark = check;
    update();
}

QColor ByteCheckBox::color() const
{
    return vok::controlColours(*this, own_).face;
}

void ByteCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const vok::ControlColours colours = vok::controlColours(*this, own_);
    // Top of the 13-pixel square, centred by integer division: a height of 13 gives 0, a height of
    // 20 gives 4.
    const int t = height() / 2 - 6;
    p.fillRect(rect(), colours.face);
    const QColor squareFill = ownEnabled_ ? colours.box : colours.face;
    p.fillRect(QRect(0, t, 13, 13), squareFill);
    p.setPen(colours.shadow);
    p.drawLine(0, t, 12, t);
    p.drawLine(0, t, 0, t + 12);
    // Inner ring in the face colour around the white square.
    p.setPen(colours.face);
    p.setBrush(squareFill);
    // A one-pixel outline reaches one pixel past the given size, so this covers columns 1 to 11
    // and leaves the outer edges at 0 and 12.
    p.drawRect(1, t + 1, 10, 10);
    p.setPen(colours.light);
    p.drawLine(1, t + 12, 12, t + 12);
    // Up to the top edge, which stays in the shadow colour.
    p.drawLine(12, t + 12, 12, t + 1);
    if (checked_ == 1) {
        p.setPen(ownEnabled_ ? colours.mark : colours.greyMark);
        p.setBrush(Qt::NoBrush);
        // The first point is repeated to close the outline; the second polyline fills the row left
        // open inside it.
        const QPoint tick[] = {{3, t + 5}, {5, t + 7}, {9, t + 3}, {9, t + 5}, {5, t + 9}, {3, t + 7}, {3, t + 5}};
        p.drawPolyline(tick, 7);
        const QPoint inner[] = {{4, t + 7}, {5, t + 8}, {9, t + 4}};
        p.drawPolyline(inner, 3);
    }
    if (!caption_.isEmpty()) {
        p.setPen(colours.text);
        const QFontMetrics fm(font());
        // drawText() wants the baseline: with height 13, font height 14 and ascent 11 that is 6 -
        // 7 + 11 = 10.
        p.drawText(17, height() / 2 - fm.height() / 2 + fm.ascent(), caption_);
    }
    if (ownEnabled_ && drawFocusRect_ && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(1, t + 1, 11, 11);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void ByteCheckBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Pressing another button while the left one is held clears the flag, so that left release no
    // longer counts as a click.
    pressed_ = event->button() == Qt::LeftButton;
    update();
}

void ByteCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the box.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && ownEnabled_)
        setChecked(checked_ ^ 1);
    update();
}

void ByteCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call keeps the event accepted, so Space does not travel on to the
    // parent, even when the box's own flag is off.
    if (event->key() == Qt::Key_Space) {
        if (ownEnabled_)
            setChecked(checked_ ^ 1);
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ByteCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    update();
    QWidget::keyReleaseEvent(event);
}

void ByteCheckBox::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ByteCheckBox::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace vok
