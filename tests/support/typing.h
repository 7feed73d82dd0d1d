#pragma once
// Typing into an edit as the user does, so that the window sees every keystroke.

#include <QString>

class QLineEdit;

namespace vok::test {

// Focuses the edit, selects all of it and types `text` over it; an empty text deletes it.
void typeInto(QLineEdit* edit, const QString& text);

} // namespace vok::test
