#include "widgets/accessibility.h"

#include "widgets/byte_check_box.h"
#include "widgets/glyph_button.h"

#include <QAccessibleWidget>

namespace vok {

namespace {

class GlyphButtonAccessible : public QAccessibleWidget {
public:
    explicit GlyphButtonAccessible(GlyphButton* button)
        : QAccessibleWidget(button, button->checkbox() ? QAccessible::CheckBox : QAccessible::Button)
    {
    }

    GlyphButton* button() const { return static_cast<GlyphButton*>(widget()); }

    QAccessible::Role role() const override
    {
        return button()->checkbox() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString caption = button()->down() ? button()->captionDown() : button()->caption();
            return caption.isEmpty() ? widget()->toolTip() : caption;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = s.disabled || !button()->ownEnabled();
        if (button()->checkbox()) {
            s.checkable = true;
            s.checked = button()->down();
        } else {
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
        s.disabled = s.disabled || !box()->ownEnabled();
        s.checkable = true;
        s.checked = box()->checked() == 1;
        return s;
    }

    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == toggleAction()) {
            if (box()->ownEnabled())
                box()->setChecked(box()->checked() ^ 1);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* makeControlInterface(const QString& className, QObject* object)
{
    // Qt asks by the meta-object's class name, namespace included.
    if (className == QLatin1String(GlyphButton::staticMetaObject.className()))
        return new GlyphButtonAccessible(static_cast<GlyphButton*>(object));
    if (className == QLatin1String(ByteCheckBox::staticMetaObject.className()))
        return new ByteCheckBoxAccessible(static_cast<ByteCheckBox*>(object));
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeControlInterface);
        return true;
    }();
    (void)installed;
}

void tellAccessibility(QWidget* control, QAccessible::Event change)
{
    if (!QAccessible::isActive())
        return;
    if (change == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = changed.pressed = changed.disabled = true;
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent event(control, change);
    QAccessible::updateAccessibility(&event);
}

} // namespace vok
