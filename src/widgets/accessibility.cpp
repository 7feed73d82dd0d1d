/*
 * Connects the program's self-painted controls, combo boxes and plain top-level widgets to Qt's
 * accessibility layer. One registered factory is asked with a class name and an object, and
 * answers with a QAccessibleWidget subclass or null. These interfaces hold no copy of a control's
 * value: name, state and actions are read from the widget at each query, and a requested action
 * goes back through the widget's own click, setter or popup. News travels the other way through
 * tellAccessibility, which a control calls once it has stored the change.
 */
#include "widgets/accessibility.h"

#include "widgets/byte_check_box.h"
#include "widgets/glyph_button.h"
#include "widgets/page_tab_button.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace vok {

namespace {

class GlyphButtonAccessible : public QAccessibleWidget {
public:
    explicit GlyphButtonAccessible(GlyphButton* button)
        : QAccessibleWidget(button, button->checkbox() ? QAccessible::CheckBox : QAccessible::Button)
    {
    }

    GlyphButton* button() const { return static_cast<GlyphButton*>(widget()); }

    // The base class keeps the role it was given at construction; asking checkbox() again here
    // keeps the answer right if the button's mode is switched later.
    QAccessible::Role role() const override
    {
        return button()->checkbox() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget itself wins over the caption. The caption follows the button's
        // position: while it is down and captionDown() is empty, the tooltip is read out, even if
        // caption() has text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString caption = button()->down() ? button()->captionDown() : button()->caption();
            return caption.isEmpty() ? widget()->toolTip() : caption;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Either flag is enough to report the control as disabled.
        s.disabled = s.disabled || !button()->ownEnabled();
        if (button()->checkbox()) {
            s.checkable = true;
            s.checked = button()->down();
        } else {
            // Outside check box mode, being down is a momentary press, so it must not show up as a
            // checked state.
            s.pressed = button()->down();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        const QString own = button()->checkbox() ? toggleAction() : pressAction();
        return QStringList{own} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Both action names lead to click() whatever the mode, although actionNames() offers just
        // the one that fits it.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

class ByteCheckBoxAccessible : public QAccessibleWidget {
public:
    explicit ByteCheckBoxAccessible(ByteCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    ByteCheckBox* box() const { return static_cast<ByteCheckBox*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        // Name sources in order: the accessible name, the caption, the label Qt finds for the
        // widget, the tooltip. Other kinds of text and an explicit accessible name are left to the
        // base class.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        if (!box()->caption().isEmpty())
            return box()->caption();
        // The label beside it in a table row, else its hint.
        const QString label = QAccessibleWidget::text(kind);
        return label.isEmpty() ? widget()->toolTip() : label;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // setOwnEnabled() does not touch QWidget's enabled flag, so the base state alone would
        // present a box that ignores input as usable.
        s.disabled = s.disabled || !box()->ownEnabled();
        s.checkable = true;
        // The same test as in the box's paintEvent: a byte of 2 or 3 is drawn without a tick and
        // so is reported as unchecked.
        s.checked = box()->checked() == 1;
        return s;
    }

    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == toggleAction()) {
            // setChecked() stores the value even when the box's own flag is off, so the flag has
            // to be tested here, as the mouse and key handlers do.
            if (box()->ownEnabled())
                box()->setChecked(box()->checked() ^ 1);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// A top-level window is a frame to the desktop; Qt gives a plain widget the client role, which
// AT-SPI reports as a filler.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}
};

class PageTabAccessible : public QAccessibleWidget {
public:
    explicit PageTabAccessible(PageTabButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    PageTabButton* tab() const { return static_cast<PageTabButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return tab()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // The tab button's checked state marks the page in view, which a page tab reports as
        // selected rather than checked.
        s.selected = tab()->isChecked();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            tab()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt names a list box on Linux by its current item, so a screen reader would read the value
// twice and never what it chooses: the name is the label's (or the accessible name), the
// current item its value.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The popup's list view is the one child. childCount(), child() and indexOfChild() must agree
    // that it sits at index 0, or a client walking the tree loses its place.
    int childCount() const override { return box()->view() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }

    // Compares the underlying objects, not the interface pointers; null or a foreign child gives
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt walks from the object's own class up through its base classes and asks for each name until a
// factory answers, so a QComboBox subclass can arrive here as "QComboBox". A matching name also
// means the object really is of that class, which is what makes the static_casts valid. Null
// passes the question on.
QAccessibleInterface* makeControlInterface(const QString& className, QObject* object)
{
    // Qt asks by the meta-object's class name, namespace included.
    if (className == QLatin1String(GlyphButton::staticMetaObject.className()))
        return new GlyphButtonAccessible(static_cast<GlyphButton*>(object));
    if (className == QLatin1String(ByteCheckBox::staticMetaObject.className()))
        return new ByteCheckBoxAccessible(static_cast<ByteCheckBox*>(object));
    if (className == QLatin1String(PageTabButton::staticMetaObject.className()))
        return new PageTabAccessible(static_cast<PageTabButton*>(object));
    if (className == QLatin1String("QComboBox"))
        return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    // Asked last of a widget's classes: one Qt knows no better interface for. Pop-ups and
    // hints are windows too, but not ones the desktop lists.
    if (className == QLatin1String("QWidget")) {
        auto* widget = static_cast<QWidget*>(object);
        // A child widget is switched on as Qt::Widget, so it ends in the default branch with null,
        // just like a popup or tooltip.
        switch (widget->isWindow() ? widget->windowType() : Qt::Widget) {
        case Qt::Window:
        case Qt::Tool:
            return new WindowAccessible(widget, QAccessible::Window);
        case Qt::Dialog:
            return new WindowAccessible(widget, QAccessible::Dialog);
        default:
            break;
        }
    }
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    // The initialiser of a function's static runs on the first call alone, so each control's
    // constructor can call this freely.
    static const bool installed = [] {
        QAccessible::installFactory(makeControlInterface);
        return true;
    }();
    (void)installed;
}

// Call it after the new value is stored, since a client may query the interface while the event is
// being delivered.
void tellAccessibility(QWidget* control, QAccessible::Event change)
{
    if (!QAccessible::isActive())
        return;
    // Qt requires the dedicated event class for state changes. The flags in it say which states
    // may have changed, not their new values, so all three are set and the client reads the values
    // from state().
    if (change == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = changed.pressed = changed.disabled = true;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // The plain event suits changes such as NameChanged, which carry no data of their own.
    QAccessibleEvent event(control, change);
    QAccessible::updateAccessibility(&event);
}

} // namespace vok
