/*
 * Sends real key events through QTest instead of setting the text directly.
 */
#include "support/typing.h"

#include <QLineEdit>
#include <QTest>

namespace vok::test {

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text would send no key and leave the selection standing.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

} // namespace vok::test
