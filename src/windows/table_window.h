#pragma once
// The parts the table editor windows (weapons, objects, constants) build alike: their fixed
// window, the buttons down the left, the white framed list panel with its list and the status bar.

#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QObject;
class QRect;
class QWidget;

namespace vok {

class GlyphButton;

// A fixed 546 x 355 window with a minimise and a close button, in Tahoma 8: the weapon and
// object windows.
void setUpTableWindow(QWidget* window, const QString& title);

// A button with its caption at its place.
GlyphButton* makeGlyphButton(const QString& caption, const char* name, QWidget* parent, const QRect& geometry);

// The sunken "listpanel" frame, inside in the scheme's list colour (white in a light one) even
// while disabled, that holds a window's list; a list in it takes the frame's palette too.
QFrame* whiteListPanel(QWidget* parent, const QRect& geometry);

// Shows every entry of a window's list by its whole name: a list laid out in a grid widens its
// columns to the widest name (never below the grid's width now), and an entry without a name
// shows "(no name)" in grey while its text stays empty.
void showWholeNames(QListWidget* list);

// Runs `pick` once for every pick in a window's list: each change of its selection (by the mouse,
// the keys or code) and each click on the entry already selected.
void onEntryPicked(QListWidget* list, QObject* receiver, std::function<void()> pick);

// The sunken "statusbar" line at the bottom of the left column.
QLabel* statusBar(const QString& text, QWidget* parent, const QRect& geometry);

} // namespace vok
