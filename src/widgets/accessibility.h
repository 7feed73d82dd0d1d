#pragma once
// What a screen reader learns of the program's own self-painted controls: a glyph button is a
// button (a check box in toggle mode) named by its caption, or by its hint when it shows only a
// picture; a byte check box is a check box named by its caption or the label beside it. The
// hint is the description of both.

#include <QAccessible>

class QWidget;

namespace vok {

// Lets the accessibility layer make the interfaces of the controls above; the first control
// made calls it, and later calls do nothing.
void installControlAccessibility();

// Tells an active screen reader that a control's name or state changed.
void tellAccessibility(QWidget* control, QAccessible::Event change);

} // namespace vok
