#pragma once
// ByteCheckBox: a self-drawn check box holding a raw byte. It is drawn ticked only at 1; a click
// or Space flips the lowest bit. Setting `checked` from code emits clicked() too, even
// when the value does not change, while the box is enabled.

#include "widgets/control_colours.h"

#include <QColor>
#include <QWidget>

namespace vok {

class ByteCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit ByteCheckBox(QWidget* parent = nullptr);

    quint8 checked() const { return checked_; }
    void setChecked(quint8 value);

    // The box's own enabled flag: when false it ignores clicks and Space and emits no
    // clicked(), but still takes the focus.
    bool ownEnabled() const { return ownEnabled_; }
    void setOwnEnabled(bool enabled);

    bool drawFocusRect() const { return drawFocusRect_; }
    void setDrawFocusRect(bool on);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Colours of its own in place of the palette's.
    void setColors(const QColor& face, const QColor& light, const QColor& shadow, const QColor& check);
    QColor color() const; // the face it paints with now

    QSize sizeHint() const override { return {80, 13}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    quint8 checked_ = 0;
    bool ownEnabled_ = true;
    bool drawFocusRect_ = false;
    bool pressed_ = false;
    QString caption_;
    vok::OwnColours own_;
};

} // namespace vok
