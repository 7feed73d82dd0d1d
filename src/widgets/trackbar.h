#pragma once
// Trackbar: the standard slider, with all its behaviour, painted over in colours of its own.
// Normal leaves the slider's own look; Special paints a framed channel and thumb, Flat the same
// without the frame (and an optional focus rectangle). A glyph can be drawn on the thumb.

#include "widgets/control_colours.h"

#include <QColor>
#include <QImage>
#include <QSlider>

#include <functional>

class QMouseEvent;

namespace vok {

class Trackbar : public QSlider {
    Q_OBJECT
public:
    enum DrawStyle { Normal, Special, Flat };
    Q_ENUM(DrawStyle)
    // Which sides carry tick marks; the thumb is a rectangle with both, else it points at them.
    enum TickMarkSide { MarksBottomRight, MarksTopLeft, MarksBoth };
    Q_ENUM(TickMarkSide)
    enum TickMarkStyle { WithoutTicks, EvenTicks };
    Q_ENUM(TickMarkStyle)

    explicit Trackbar(QWidget* parent = nullptr);
    explicit Trackbar(Qt::Orientation orientation, QWidget* parent = nullptr);

    DrawStyle drawStyle() const { return drawStyle_; }
    void setDrawStyle(DrawStyle style);

    // Colours of its own in place of the palette's (the face colour for background, thumb and
    // track alike); the getters give the colours it paints with now.
    QColor color() const;
    void setColor(const QColor& c);
    QColor thumbColor() const;
    void setThumbColor(const QColor& c);
    QColor trackColor() const;
    void setTrackColor(const QColor& c);
    QColor colorLight() const;
    void setColorLight(const QColor& c);
    QColor colorShadow() const;
    void setColorShadow(const QColor& c);
    QColor borderColor() const;
    void setBorderColor(const QColor& c);

    QImage glyph() const { return glyph_; }
    void setGlyph(const QImage& glyph);

    bool drawFocusRect() const { return drawFocusRect_; }
    void setDrawFocusRect(bool on);

    TickMarkSide tickMarks() const { return tickMarks_; }
    void setTickMarks(TickMarkSide marks);
    TickMarkStyle tickStyle() const { return tickStyle_; }
    void setTickStyle(TickMarkStyle style);

    // Channel and thumb as the slider's style lays them out.
    QRect channelRect() const;
    QRect thumbRect() const;

    // Mouse events after the slider's own handling. What the down and up handlers throw is
    // swallowed (the slider must not be left half-pressed); the move handler's errors go on.
    std::function<void(QMouseEvent*)> onMousePress;
    std::function<void(QMouseEvent*)> onMouseMove;
    std::function<void(QMouseEvent*)> onMouseRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    // The colours of one paint: the control's own where set, else the palette's.
    struct Colours {
        QColor face, thumb, track, light, shadow, border;
    };
    Colours colours() const;
    void paintChannel(class QPainter& p, const Colours& c, QColor& brush);
    void paintThumb(class QPainter& p, const Colours& c, QColor& brush);
    void paintPointedThumb(class QPainter& p, const Colours& c);

    DrawStyle drawStyle_ = Normal;
    vok::OwnColours own_;
    QColor ownThumb_, ownTrack_;
    QImage glyph_;
    bool drawFocusRect_ = true;
    TickMarkSide tickMarks_ = MarksBottomRight;
    TickMarkStyle tickStyle_ = EvenTicks;
};

} // namespace vok
