#pragma once
// GlyphButton: the self-painted push button of the launcher and the report box, with a caption and
// picture for each of its up and down states, a raised or flat frame, an optional toggle mode and
// an optional popup menu.

#include "widgets/control_colours.h"

#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace vok {

class GlyphButton : public QWidget {
    Q_OBJECT
public:
    explicit GlyphButton(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString captionDown() const { return captionDown_; }
    void setCaptionDown(const QString& caption);

    QImage glyph() const { return glyph_; }
    void setGlyph(const QImage& glyph);
    QImage glyphDown() const { return glyphDown_; }
    void setGlyphDown(const QImage& glyph);

    bool down() const { return down_; }
    void setDown(bool down);
    bool checkbox() const { return checkbox_; }
    void setCheckbox(bool on);
    bool flat() const { return flat_; }
    void setFlat(bool on);
    bool drawFocusRect() const { return drawFocusRect_; }
    void setDrawFocusRect(bool on);

    // Colours of its own in place of the palette's; the caption stays readable on any face.
    QColor color() const; // the face it paints with now
    void setColor(const QColor& c);
    void setColorLight(const QColor& c);
    void setColorShadow(const QColor& c);
    void setBorderColor(const QColor& c);

    // The button's own enabled flag: when false it still gets input and its mouse events but
    // does not press, click or open its menu, and its caption is grey.
    bool ownEnabled() const { return ownEnabled_; }
    void setOwnEnabled(bool enabled);

    void setPopup(QMenu* menu) { popup_ = menu; }

    // What a click by the mouse does: flips a toggle button and emits clicked(), while own-enabled.
    void click();

    // Where the picture and the caption are drawn in the current state (for the look and tests).
    QPoint glyphPosition() const;
    QPoint captionPosition() const;

signals:
    void clicked();
    void mouseDown(Qt::MouseButton); // every press, after the button's own handling
    void mouseUp(Qt::MouseButton);   // every release, after the button's own handling

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void openPopup();
    QImage maskedGlyph(const QImage& glyph, const QColor& face) const;
    void repaintNow();
    void tellAccessibility(int change);

    QString caption_, captionDown_;
    QImage glyph_, glyphDown_;
    bool down_ = false, checkbox_ = false, flat_ = false;
    bool drawFocusRect_ = true, ownEnabled_ = true;
    bool focused_ = false, keyHeld_ = false;
    vok::OwnColours own_;
    QPointer<QMenu> popup_;
};

} // namespace vok
