#include "platform/application.h"

#include "platform/guard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <csignal>

namespace vok {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
#ifdef SIGXFSZ
    // A write past a file-size limit then fails with "File too large" and is reported, instead of
    // the signal ending the program and all unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

namespace {
// Not applicationDisplayName: Qt appends that to every window caption on X11.
QString& titleSlot()
{
    static QString title = QStringLiteral("Zeziv vok");
    return title;
}
} // namespace

void setApplicationTitle(const QString& title)
{
    titleSlot() = title;
    QCoreApplication::setApplicationName(title);
}

QString applicationTitle()
{
    return titleSlot();
}

void minimizeApplication()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->showMinimized();
    }
}

void terminateApplication()
{
    QCoreApplication::quit();
}

void showWindow(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace vok
