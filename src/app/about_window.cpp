/*
 * Shows the credits in a small fixed-size dialog. The constructor joins the strings from
 * aboutLines into one read-only text, centres it and makes the dialog the text widget's event
 * filter. A key pressed in the text therefore reaches eventFilter before the widget, and
 * closeOnEnter decides from there whether the dialog ends.
 */
#include "app/about_window.h"

#include "platform/application.h"

#include <QCoreApplication>

#include <QKeyEvent>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace vok {

// Each entry becomes one line of the text and an empty string a blank line. Translations are
// looked up during the call, so a translator installed after the window is built does not change
// it.
QStringList AboutWindow::aboutLines()
{
    return {
        QString(),
        QStringLiteral("Zeziv vok 0.1"),
        QCoreApplication::translate("vok::AboutWindow", "2026, the Zeziv vok developers"),
        QCoreApplication::translate("vok::AboutWindow", "write to us through the project's issue tracker"),
        QString(),
        QCoreApplication::translate("vok::AboutWindow", "more tools for the game:"),
        QStringLiteral("Zeziv vok"),
        QCoreApplication::translate("vok::AboutWindow", "the project's own pages"),
        QString(),
        QCoreApplication::translate("vok::AboutWindow", "thanks to the player who explained"),
        QCoreApplication::translate("vok::AboutWindow", "the sprite file format"),
        QCoreApplication::translate("vok::AboutWindow", "and wrote the first routines"),
        QCoreApplication::translate("vok::AboutWindow", "for weapon plugins"),
        QCoreApplication::translate("vok::AboutWindow", "(who prefers to stay unnamed)"),
        QString(),
        QCoreApplication::translate("vok::AboutWindow", "thanks to the player who explained"),
        QCoreApplication::translate("vok::AboutWindow", "the powerlevel file format"),
        QString(),
        QCoreApplication::translate("vok::AboutWindow", "thanks to everyone who helped with weapon editing"),
        QString(),
        QCoreApplication::translate("vok::AboutWindow", "press enter to close ... "),
        QString(),
    };
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("about_"));
    setWindowTitle(QCoreApplication::translate("vok::AboutWindow", "About"));
    vok::fixWindowSize(this, QSize(378, 194));
    aboutText = new QTextEdit(this);
    aboutText->setObjectName(QStringLiteral("lines"));
    aboutText->setAccessibleName(QStringLiteral("about"));
    // The margins follow from the window size: 7 + 364 + 7 = 378 across and 8 + 178 + 8 = 194
    // down. Change both sizes together.
    aboutText->setGeometry(7, 8, 364, 178);
    aboutText->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own.
    aboutText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    aboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aboutText->setAcceptRichText(false);
    aboutText->setPlainText(aboutLines().join(QLatin1Char('\n')));
    // Every line centred.
    QTextCursor cursor(aboutText->document());
    // Alignment belongs to each paragraph, so the selection has to span the whole document.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    aboutText->moveCursor(QTextCursor::Start);
    aboutText->installEventFilter(this);
    vok::centreOnScreen(this);
}

void AboutWindow::closeOnEnter(int key)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        done(QDialog::Accepted);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == aboutText && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        closeOnEnter(e->key());
        // Escape closes it as it closes every other window (the text would take it otherwise).
        if (e->key() == Qt::Key_Escape) {
            // Ends the dialog as Rejected, whereas Enter ends it as Accepted.
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vok
