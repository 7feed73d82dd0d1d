#pragma once
// When a page of a stack comes into view while the focus was on the page before, Qt hands the
// focus to the new page's first control (or to the one it last had). A list given the focus
// that way would answer the wheel over it although the user never chose it.

class QWidget;

namespace vok {

// For every stack of pages inside `window`: a list that a page switch gave the focus passes it on
// to the next control of its page that is not a list (or to the page itself), so that a list
// takes the focus only by a click or by Tab.
void keepListsFromTakingFocusOnPageSwitch(QWidget* window);

} // namespace vok
