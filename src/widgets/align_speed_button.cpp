/*
 * Sets up a tool button that leaves the keyboard focus alone; the constructor taking a caption and
 * icon builds on the plain one.
 */
#include "widgets/align_speed_button.h"

TAlignSpeedButton::TAlignSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
}

TAlignSpeedButton::TAlignSpeedButton(const QString& caption, const QIcon& glyph, QWidget* parent)
    : TAlignSpeedButton(parent)
{
    setText(caption);
    setIcon(glyph);
}
