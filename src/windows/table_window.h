#pragma once
// The parts the table editor windows (weapons, objects, constants) build alike: their fixed
// window, the buttons down the left, the white framed list panel and the status bar.

#include <QString>

class QFrame;
class QLabel;
class QRect;
class QWidget;
class GlyphButton;

namespace vok {

// A fixed 546 x 355 window with a minimise and a close button, in Tahoma 8: the weapon and
// object windows.
void setUpTableWindow(QWidget* window, const QString& title);

// A button with its caption at its place.
GlyphButton* veskButton(const QString& caption, const char* name, QWidget* parent, const QRect& geometry);

// The sunken "listpanel" frame, white inside, that holds a window's list; a list in it takes
// the frame's palette to be white too.
QFrame* whiteListPanel(QWidget* parent, const QRect& geometry);

// The sunken "statusbar" line at the bottom of the left column.
QLabel* statusBar(const QString& text, QWidget* parent, const QRect& geometry);

} // namespace vok
