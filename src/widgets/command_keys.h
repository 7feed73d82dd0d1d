#pragma once
// Keyboard shortcuts for the commands of the editor windows. A command's keys click its button
// while the button's window is active and the button itself is shown and enabled, so the same
// keys can serve a command on each page of a tabbed window: only the page in view answers. The
// button's hint (its caption where it has none) tells the keys: "open exe (Ctrl+O)".

class GlyphButton;
class QAbstractButton;
class QKeySequence;

namespace vok {

void setCommandKeys(QAbstractButton* button, const QKeySequence& keys);
void setCommandKeys(GlyphButton* button, const QKeySequence& keys);

} // namespace vok
