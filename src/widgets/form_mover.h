#pragma once
// FormMover: lets a window without a caption bar be dragged by its bare client
// area. Presses on child controls are not affected.

#include <QObject>
#include <QPoint>

class QWidget;

namespace vok {

class FormMover : public QObject {
    Q_OBJECT
public:
    explicit FormMover(QWidget* owner);

    bool moveable() const { return moveable_; }
    void setMoveable(bool on) { moveable_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    bool moveable_ = true;
    bool dragging_ = false;
    QPoint grabOffset_;
};

} // namespace vok
