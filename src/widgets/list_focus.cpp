/*
 * Two guards keep combo boxes from changing by an unintended wheel turn. One filters wheel events
 * on a single list; the other watches page stacks and moves focus off a list that a page switch
 * gave it.
 */
#include "widgets/list_focus.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStackedWidget>

namespace vok {

namespace {

bool takesFocusByTab(const QWidget* w)
{
    // A widget with a focus proxy is passed over, since focusing it would focus another widget.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled();
}

void passFocusOnFromList(QWidget* list, QWidget* page)
{
    // The focus chain is a ring through the whole window, so the walk ends on returning to the
    // list, and widgets outside the page are skipped.
    for (QWidget* w = list->nextInFocusChain(); w && w != list; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && takesFocusByTab(w) && !qobject_cast<QComboBox*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

class WheelOnlyWithFocus : public QObject {
public:
    explicit WheelOnlyWithFocus(QComboBox* list) : QObject(list), list_(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_ || event->type() != QEvent::Wheel || list_->hasFocus())
            return false;
        event->ignore(); // handled here, yet not taken: Qt passes it on to the parents
        return true;
    }

private:
    QComboBox* list_;
};

} // namespace

void takeWheelOnlyWithFocus(QComboBox* list)
{
    // StrongFocus covers Tab and click but leaves out the wheel.
    list->setFocusPolicy(Qt::StrongFocus);
    // The list is the filter's parent and deletes it.
    new WheelOnlyWithFocus(list);
}

void keepListsFromTakingFocusOnPageSwitch(QWidget* window)
{
    // Only stacks that exist at this call are connected, so call it after the window is built.
    for (QStackedWidget* pages : window->findChildren<QStackedWidget*>()) {
        // The stack has moved the focus by the time it reports the switch.
        QObject::connect(pages, &QStackedWidget::currentChanged, pages, [pages] {
            QWidget* page = pages->currentWidget();
            QWidget* focus = QApplication::focusWidget();
            if (page && qobject_cast<QComboBox*>(focus) && page->isAncestorOf(focus))
                passFocusOnFromList(focus, page);
        });
    }
}

} // namespace vok
