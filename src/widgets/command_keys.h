#pragma once
// Keyboard shortcuts for the commands of the editor windows. A command's keys click its button
// while the button's window is active and the button itself is shown and enabled, so the same
// keys can serve a command on each page of a tabbed window: only the page in view answers. The
// button's hint (its caption where it has none) tells the keys: "open exe (Ctrl+O)".

class QAbstractButton;
class QKeySequence;
class QWidget;

namespace vok {

class GlyphButton;

void setCommandKeys(QAbstractButton* button, const QKeySequence& keys);
void setCommandKeys(GlyphButton* button, const QKeySequence& keys);
// Keys of a command no other page shares: they answer on every page of the button's window,
// bring the button's page into view and click it there (while it is enabled).
void setWindowCommandKeys(GlyphButton* button, const QKeySequence& keys);

// The keys every picture window gives its file and picture commands: Ctrl+O and Ctrl+S open and
// save the file, with Shift the bitmap; Ctrl+C and Ctrl+V copy and paste the picture.
void setPictureCommandKeys(QAbstractButton* open, QAbstractButton* save, QAbstractButton* openBitmap,
                           QAbstractButton* saveBitmap, QAbstractButton* copy, QAbstractButton* paste);

// Escape and Ctrl+W close the window (it hides, the run goes on), as they close an editor
// window elsewhere on the desktop; an open list or cell editor takes its Escape first.
void setCloseKeys(QWidget* window);

} // namespace vok
