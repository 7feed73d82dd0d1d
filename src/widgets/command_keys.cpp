#include "widgets/command_keys.h"

#include "widgets/glyph_button.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>

namespace vok {

namespace {

// The shortcut lives as a child of the button, so that it answers only while the button is shown.
QShortcut* commandShortcut(QWidget* button, const QString& caption, const QKeySequence& keys)
{
    const QString hint = button->toolTip().isEmpty() ? caption : button->toolTip();
    button->setToolTip(QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText)));
    auto* shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace

void setCommandKeys(QAbstractButton* button, const QKeySequence& keys)
{
    QObject::connect(commandShortcut(button, button->text(), keys), &QShortcut::activated, button,
                     &QAbstractButton::click);
}

void setCommandKeys(GlyphButton* button, const QKeySequence& keys)
{
    QObject::connect(commandShortcut(button, button->caption(), keys), &QShortcut::activated, button,
                     &GlyphButton::click);
}

} // namespace vok
