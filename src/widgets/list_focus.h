#pragma once
// A list (combo box) changes only by a click or a key while it has the focus. Qt's own lists
// take the focus by the wheel and answer the wheel without it; and when a page of a stack comes
// into view while the focus was on the page before, Qt hands the focus to the new page's first
// control (or to the one it last had). A list given the focus either way would answer the wheel
// over it although the user never chose it.

class QComboBox;
class QWidget;

namespace vok {

// For every stack of pages inside `window`: a list that a page switch gave the focus passes it on
// to the next control of its page that is not a list (or to the page itself), so that a list
// takes the focus only by a click or by Tab.
void keepListsFromTakingFocusOnPageSwitch(QWidget* window);

// The list takes the focus by a click or by Tab only, and the wheel over it without the focus
// goes on to what holds it.
void takeWheelOnlyWithFocus(QComboBox* list);

} // namespace vok
