#include "widgets/glyph_button.h"

#include "widgets/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace vok {

GlyphButton::GlyphButton(QWidget* parent) : QWidget(parent)
{
    vok::installControlAccessibility();
    setFont(QFont(QStringLiteral("Arial"), 8));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this attribute, so paintEvent must cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(83, 23);
}

void GlyphButton::repaintNow()
{
    // Unlike update(), repaint() draws before it returns, so a pressed look is on screen even if
    // the clicked() handler then runs for long.
    repaint();
}

void GlyphButton::tellAccessibility(int change)
{
    vok::tellAccessibility(this, QAccessible::Event(change));
}

void GlyphButton::setCaption(const QString& caption)
{
    // The down caption follows the normal one for as long as the two are equal. After
    // setCaption("Go") both read "Go"; after setCaptionDown("Stop"), setCaption("Run") leaves
    // "Stop" in place.
    if (caption_ == captionDown_)
        captionDown_ = caption;
    caption_ = caption;
    repaintNow();
    tellAccessibility(QAccessible::NameChanged);
}

void GlyphButton::setCaptionDown(const QString& caption) { captionDown_ = caption; repaintNow(); }

void GlyphButton::setGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    // Only a missing down picture is filled in, so a second setGlyph changes the up picture alone.
    if (glyphDown_.isNull())
        glyphDown_ = glyph;
    update();
}

void GlyphButton::setGlyphDown(const QImage& glyph) { glyphDown_ = glyph; update(); }
// Changes the state without emitting clicked(), so code can set a toggle without running its
// handlers.
void GlyphButton::setDown(bool down)
{
    down_ = down;
    repaintNow();
    tellAccessibility(QAccessible::StateChanged);
}

void GlyphButton::setCheckbox(bool on) { checkbox_ = on; repaintNow(); }
void GlyphButton::setFlat(bool on) { flat_ = on; repaintNow(); }
void GlyphButton::setDrawFocusRect(bool on) { drawFocusRect_ = on; repaintNow(); }
QColor GlyphButton::color() const { return vok::controlColours(*this, own_).face; }
void GlyphButton::setColor(const QColor& c) { own_.face = c; repaintNow(); }
void GlyphButton::setColorLight(const QColor& c) { own_.light = c; repaintNow(); }
void GlyphButton::setColorShadow(const QColor& c) { own_.shadow = c; repaintNow(); }
void GlyphButton::setBorderColor(const QColor& c) { own_.border = c; repaintNow(); }

void GlyphButton::setOwnEnabled(bool enabled)
{
    ownEnabled_ = enabled;
    repaintNow();
    tellAccessibility(QAccessible::StateChanged);
}

void GlyphButton::click()
{
    if (!ownEnabled_)
        return;
    // The flip comes before the signal, so a handler that reads down() gets the new state.
    if (checkbox_)
        setDown(!down_);
    emit clicked();
    if (popup_)
        openPopup();
}

// Picture and caption are centred as one group. At 83 x 23 with a 16 x 16 picture and a 30-pixel
// caption, x is 41 - 23 - 1 = 17 and y is 11 - 8 = 3; when down, both grow by 1.
QPoint GlyphButton::glyphPosition() const
{
    const QString& c = down_ ? captionDown_ : caption_;
    const QImage& g = down_ ? glyphDown_ : glyph_;
    const int d = down_ ? 1 : 0;
    const int w = QFontMetrics(font()).horizontalAdvance(c);
    return {width() / 2 - (g.width() + w) / 2 - 1 + d, height() / 2 - g.height() / 2 + d};
}

QPoint GlyphButton::captionPosition() const
{
    const QString& c = down_ ? captionDown_ : caption_;
    const QImage& g = down_ ? glyphDown_ : glyph_;
    const int d = down_ ? 1 : 0;
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(c);
    const int y = height() / 2 - fm.height() / 2 + d;
    // With the sizes used for glyphPosition, x is 41 + (16 - 30) / 2 + 4 = 38, which leaves 5
    // pixels after the picture's last column at 32. Both methods must change together, or the
    // picture and the caption overlap.
    if (!g.isNull())
        return {width() / 2 + (g.width() - w) / 2 + 4 + d, y};
    return {width() / 2 - w / 2 + d, y};
}

QImage GlyphButton::maskedGlyph(const QImage& glyph, const QColor& face) const
{
    // The colour of the picture's top-left pixel shows the face colour instead.
    QImage out = glyph.convertToFormat(QImage::Format_ARGB32);
    // The picture must not be null, which paintEvent checks before calling. The key includes
    // alpha, so a pixel of the same colour but another alpha is kept.
    const QRgb key = out.pixel(0, 0);
    for (int y = 0; y < out.height(); ++y) {
        // The cast relies on the conversion to ARGB32 above, which gives each pixel exactly one
        // QRgb.
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (row[x] == key)
                row[x] = face.rgb();
    }
    return out;
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int W = width(), H = height();
    const vok::ControlColours colours = vok::controlColours(*this, own_);
    p.fillRect(rect(), colours.face);
    const QString& c = down_ ? captionDown_ : caption_;
    const QImage& g = down_ ? glyphDown_ : glyph_;
    if (!g.isNull())
        p.drawImage(glyphPosition(), maskedGlyph(g, colours.face));
    p.setFont(font());
    p.setPen(ownEnabled_ ? colours.text : colours.greyText);
    p.drawText(captionPosition() + QPoint(0, QFontMetrics(font()).ascent()), c);

    const QColor topLeft = down_ ? colours.shadow : colours.light;
    const QColor bottomRight = down_ ? colours.light : colours.shadow;
    if (!flat_) {
        p.setPen(colours.border);
        p.drawRect(0, 0, W - 1, H - 1);
        p.setPen(topLeft);
        p.drawLine(1, 1, W - 3, 1);
        p.drawLine(1, 1, 1, H - 3);
        p.setPen(bottomRight);
        p.drawLine(W - 2, 2, W - 2, H - 2);
        p.drawLine(2, H - 2, W - 2, H - 2);
    } else {
        p.setPen(topLeft);
        p.drawLine(0, 0, W - 1, 0);
        p.drawLine(0, 0, 0, H - 1);
        p.setPen(bottomRight);
        p.drawLine(W - 1, 1, W - 1, H - 1);
        p.drawLine(1, H - 1, W - 1, H - 1);
    }
    if (drawFocusRect_ && focused_) {
        const int inset = flat_ ? 2 : 3;
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(inset, inset, -inset, -inset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void GlyphButton::openPopup()
{
    // The menu opens under the button's lower left corner. popup_ is a QPointer and turns null if
    // the menu is deleted elsewhere.
    if (popup_)
        popup_->popup(mapToGlobal(QPoint(0, height())));
}

void GlyphButton::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (ownEnabled_) {
        setFocus(Qt::MouseFocusReason);
        focused_ = true;
        if (button == Qt::LeftButton) {
            const bool over = rect().contains(event->position().toPoint());
            // A toggle flips at the press and keeps that state; a plain button is down only until
            // the release.
            if (checkbox_) {
                if (over)
                    down_ = !down_;
            } else if (over) {
                down_ = true;
            }
            repaintNow();
            tellAccessibility(QAccessible::StateChanged);
        }
    }
    emit mouseDown(button);
}

void GlyphButton::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const bool over = rect().contains(event->position().toPoint());
    if (ownEnabled_ && button == Qt::LeftButton) {
        if (!checkbox_)
            down_ = false;
        repaintNow();
        tellAccessibility(QAccessible::StateChanged);
        // A plain button released outside its area is not clicked. A toggle has already flipped at
        // the press, so it reports the click wherever the release falls.
        if (checkbox_ || over)
            emit clicked();
    }
    // QMenu::popup returns at once, so mouseUp is emitted while the menu is showing.
    if (ownEnabled_ && popup_)
        openPopup();
    emit mouseUp(button);
}

void GlyphButton::keyPressEvent(QKeyEvent* event)
{
    // keyHeld_ lets only the first press through; without it, the auto-repeat of a held Space
    // would keep flipping a toggle.
    if (ownEnabled_ && !keyHeld_ && event->key() == Qt::Key_Space) {
        keyHeld_ = true;
        down_ = checkbox_ ? !down_ : true;
        repaintNow();
        tellAccessibility(QAccessible::StateChanged);
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ownEnabled_)
            emit clicked();
        if (ownEnabled_ && popup_)
            openPopup();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GlyphButton::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat also sends releases; skipping them keeps the button down, and the click unsent,
    // until the key really comes up.
    if (ownEnabled_ && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (!checkbox_)
            down_ = false;
        keyHeld_ = false;
        tellAccessibility(QAccessible::StateChanged);
        emit clicked();
        if (popup_)
            openPopup();
    }
    repaintNow();
    QWidget::keyReleaseEvent(event);
}

void GlyphButton::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    repaintNow();
    QWidget::focusInEvent(event);
}

void GlyphButton::focusOutEvent(QFocusEvent* event)
{
    focused_ = false;
    repaintNow();
    QWidget::focusOutEvent(event);
}

void GlyphButton::enterEvent(QEnterEvent* event)
{
    update();
    QWidget::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent* event)
{
    update();
    QWidget::leaveEvent(event);
}

} // namespace vok
