#include "widgets/tool_button.h"

#include "widgets/accessibility.h"

namespace vok {

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent)
{
    installControlAccessibility();
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Reached by Tab like every control, but a click leaves the focus where it was, so a command
    // can be run without leaving the field being edited.
    setFocusPolicy(Qt::TabFocus);
}

ToolButton::ToolButton(const QString& caption, const QIcon& glyph, QWidget* parent)
    : ToolButton(parent)
{
    setText(caption);
    setIcon(glyph);
}

} // namespace vok
