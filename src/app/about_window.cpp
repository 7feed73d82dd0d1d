#include "app/about_window.h"

#include "platform/application.h"

#include <QKeyEvent>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace vok {

QStringList AboutWindow::aboutLines()
{
    return {
        QString(),
        QStringLiteral("Zeziv vok 0.1"),
        QStringLiteral("2026, the Zeziv vok developers"),
        QStringLiteral("write to us through the project's issue tracker"),
        QString(),
        QStringLiteral("more tools for the game:"),
        QStringLiteral("Zeziv vok"),
        QStringLiteral("the project's own pages"),
        QString(),
        QStringLiteral("thanks to the player who explained"),
        QStringLiteral("the sprite file format"),
        QStringLiteral("and wrote the first routines"),
        QStringLiteral("for weapon plugins"),
        QStringLiteral("(who prefers to stay unnamed)"),
        QString(),
        QStringLiteral("thanks to the player who explained"),
        QStringLiteral("the powerlevel file format"),
        QString(),
        QStringLiteral("thanks to everyone who helped with weapon editing"),
        QString(),
        QStringLiteral("press enter to close ... "),
        QString(),
    };
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("about_"));
    setWindowTitle(QStringLiteral("About"));
    vok::fixWindowSize(this, QSize(378, 194));
    aboutText = new QTextEdit(this);
    aboutText->setObjectName(QStringLiteral("lines"));
    aboutText->setAccessibleName(QStringLiteral("about"));
    aboutText->setGeometry(7, 8, 364, 178);
    aboutText->setReadOnly(true);
    aboutText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    aboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aboutText->setAcceptRichText(false);
    aboutText->setPlainText(aboutLines().join(QLatin1Char('\n')));
    // Every line centred.
    QTextCursor cursor(aboutText->document());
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
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vok
