#pragma once
// Trackbar: the standard slider, with all its behaviour, painted over in colours of its own.
// Normal leaves the slider's own look; Special paints a framed channel and thumb, Flat the same
// without the frame (and an optional focus rectangle). A glyph can be drawn on the thumb.

#include <QColor>
#include <QImage>
#include <QSlider>

#include <functional>

class QMouseEvent;

class Trackbar : public QSlider {
    Q_OBJECT
public:
    enum DrawStyle { Normal, Special, Flat };
    Q_ENUM(DrawStyle)
    // Which sides carry tick marks; the thumb is a rectangle with both, else it points at them.
    enum TickMarkSide { tmBottomRight, tmTopLeft, tmBoth };
    Q_ENUM(TickMarkSide)
    enum TickMarkStyle { tsNone, tsAuto };
    Q_ENUM(TickMarkStyle)

    explicit Trackbar(QWidget* parent = nullptr);
    explicit Trackbar(Qt::Orientation orientation, QWidget* parent = nullptr);

    DrawStyle Drawstyle() const { return drawstyle_; }
    void setDrawstyle(DrawStyle style);

    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QColor thumbcolor() const { return thumbcolor_; }
    void setThumbcolor(const QColor& c);
    QColor trackcolor() const { return trackcolor_; }
    void setTrackcolor(const QColor& c);
    QColor color_light() const { return colorLight_; }
    void setColor_light(const QColor& c);
    QColor color_shadow() const { return colorShadow_; }
    void setColor_shadow(const QColor& c);
    QColor bordercolor() const { return bordercolor_; }
    void setBordercolor(const QColor& c);

    QImage Glyph() const { return glyph_; }
    void setGlyph(const QImage& glyph);

    bool DrawFocusRect() const { return drawFocusRect_; }
    void setDrawFocusRect(bool on);

    // The selection range, shown on the channel in the Normal style while enabled.
    bool Enableselrange() const { return enableSelRange_; }
    void setEnableselrange(bool on);
    int SelStart() const { return selStart_; }
    int SelEnd() const { return selEnd_; }
    void setSelection(int start, int end);

    // While the thumb is dragged, a tip shows the position.
    bool Autohint() const { return autohint_; }
    void setAutohint(bool on);

    TickMarkSide TickMarks() const { return tickMarks_; }
    void setTickMarks(TickMarkSide marks);
    TickMarkStyle TickStyle() const { return tickStyle_; }
    void setTickStyle(TickMarkStyle style);

    // Channel and thumb as the slider's style lays them out.
    QRect channelRect() const;
    QRect thumbRect() const;

    // Mouse events after the slider's own handling. What the down and up handlers throw is
    // swallowed (the slider must not be left half-pressed); the move handler's errors go on.
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    void paintChannel(class QPainter& p, QColor& brush);
    void paintThumb(class QPainter& p, QColor& brush);
    void paintPointedThumb(class QPainter& p);
    void paintSelection(class QPainter& p);

    DrawStyle drawstyle_ = Normal;
    QColor color_, thumbcolor_, trackcolor_, colorLight_, colorShadow_, bordercolor_;
    QImage glyph_;
    bool drawFocusRect_ = true;
    bool enableSelRange_ = false;
    int selStart_ = 0;
    int selEnd_ = 0;
    bool autohint_ = false;
    TickMarkSide tickMarks_ = tmBottomRight;
    TickMarkStyle tickStyle_ = tsAuto;
};
