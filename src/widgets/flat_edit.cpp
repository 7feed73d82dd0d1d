#include "widgets/flat_edit.h"

#include "widgets/control_colours.h"

#include <QKeyEvent>
#include <QPainter>

namespace vok {

namespace {

// Enough for a one-pixel line to be seen against the field beside it.
constexpr double kLitEdgeContrast = 1.5;

} // namespace

FlatEdit::FlatEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFlat(true);
}

void FlatEdit::setFlat(bool flat)
{
    flat_ = flat;
    // The thin static edge is drawn by paintEvent; no frame of the style's own.
    setTextMargins(flat_ ? 1 : 0, 0, flat_ ? 1 : 0, 0);
    update();
}

bool FlatEdit::acceptsTyped(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(8) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

void FlatEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Only printable characters are filtered; editing and navigation keys behave as usual.
    if (numbersOnly_ && !typed.isEmpty() && typed.front().isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // One refused character drops the whole key event: an input method's "1a" inserts nothing,
        // not "1".
        for (QChar c : typed) {
            if (!acceptsTyped(c)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FlatEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!flat_)
        return;
    QPainter p(this);
    const vok::ControlColours colours = vok::controlColours(*this);
    const QRect r = rect(); // right() and bottom() are the last column and row
    p.setPen(colours.shadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The lit edges in the scheme's light colour where that stands out from the field's inside; a
    // light scheme's white vanishes into the white field, which then looks cut off at the right.
    const QColor inside = palette().color(QPalette::Base);
    p.setPen(vok::contrastRatio(colours.light, inside) >= kLitEdgeContrast ? colours.light : palette().color(QPalette::Mid));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace vok
