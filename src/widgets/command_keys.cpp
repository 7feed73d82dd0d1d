/*
 * Ties key sequences to button clicks through QShortcut objects and writes the keys into each
 * button's hint. The parent of a shortcut decides when it answers: a child of the button follows
 * that button's visibility and enabled state, a child of the window answers on every page. Hints
 * are composed once, at the call, so caption and hint must be set before it.
 */
#include "widgets/command_keys.h"

#include "widgets/glyph_button.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QWidget>

namespace vok {

namespace {

// The shortcut lives as a child of the button, so that it answers only while the button is shown.
QShortcut* commandShortcut(QWidget* button, const QString& caption, const QKeySequence& keys)
{
    const QString hint = button->toolTip().isEmpty() ? caption : button->toolTip();
    // One arg call fills both places, so a hint that itself contains "%1" is left as it is.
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

void setWindowCommandKeys(GlyphButton* button, const QKeySequence& keys)
{
    const QString hint = button->toolTip().isEmpty() ? button->caption() : button->toolTip();
    button->setToolTip(QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText)));
    // The window is looked up now, so the button must already sit in its final window.
    auto* shortcut = new QShortcut(keys, button->window());
    shortcut->setContext(Qt::WindowShortcut);
    // With the button as context, the connection ends when the button goes, though the shortcut
    // lives on with the window. The enabled check is needed because the shortcut's parent is not
    // the button. The walk continues to the top, so nested tab widgets all switch.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (!button->isEnabled())
            return;
        // A page of a tab widget sits in the widget's stack, whose parent is the tab widget.
        for (QWidget* page = button; page && page->parentWidget(); page = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
                if (const int index = tabs->indexOf(page); index >= 0)
                    tabs->setCurrentIndex(index);
        button->click();
    });
}

void setPictureCommandKeys(QAbstractButton* open, QAbstractButton* save, QAbstractButton* openBitmap,
                           QAbstractButton* saveBitmap, QAbstractButton* copy, QAbstractButton* paste)
{
    setCommandKeys(open, Qt::CTRL | Qt::Key_O);
    setCommandKeys(save, Qt::CTRL | Qt::Key_S);
    setCommandKeys(openBitmap, Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    setCommandKeys(saveBitmap, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    setCommandKeys(copy, Qt::CTRL | Qt::Key_C);
    setCommandKeys(paste, Qt::CTRL | Qt::Key_V);
}

// QWidget::close still sends a close event, which the window can refuse.
void setCloseKeys(QWidget* window)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace vok
