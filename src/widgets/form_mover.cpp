/*
 * An event filter moves the owner's window when its bare area is dragged with the left button. A
 * press first asks the window system to do the move; if that is refused, dragging_ and grabOffset_
 * carry a manual move from press to release.
 */
#include "widgets/form_mover.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace vok {

FormMover::FormMover(QWidget* owner) : QObject(owner), owner_(owner)
{
    owner_->installEventFilter(this);
}

bool FormMover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != owner_ || !moveable_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // The window system's own move, as a press on a caption bar would start.
        if (QWindow* window = owner_->window()->windowHandle(); window && window->startSystemMove())
            return true;
        dragging_ = true;
        // Pressing at (500, 300) with the window at (420, 260) stores (80, 40); moving to (510,
        // 305) then puts the window at (430, 265).
        grabOffset_ = e->globalPosition().toPoint() - owner_->window()->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            owner_->window()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vok
