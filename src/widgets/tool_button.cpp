#include "widgets/tool_button.h"

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
}

ToolButton::ToolButton(const QString& caption, const QIcon& glyph, QWidget* parent)
    : ToolButton(parent)
{
    setText(caption);
    setIcon(glyph);
}
