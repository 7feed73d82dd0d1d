#include "platform/application.h"

#include "platform/guard.h"
#include "platform/icons.h"

#include "files/files.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <functional>

namespace vok {

Translations::Translations(const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return;
    if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qtInstalled_ = QCoreApplication::installTranslator(&qt_);
    if (own_.load(locale, QStringLiteral("zeziv-vok"), QStringLiteral("_"), QStringLiteral(":/translations")))
        ownInstalled_ = QCoreApplication::installTranslator(&own_);
}

Translations::~Translations()
{
    if (ownInstalled_)
        QCoreApplication::removeTranslator(&own_);
    if (qtInstalled_)
        QCoreApplication::removeTranslator(&qt_);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every window takes the application's icon; Wayland finds it through the desktop entry's name.
    setWindowIcon(applicationIcon());
    setDesktopFileName(QStringLiteral("zeziv-vok"));
#ifdef SIGXFSZ
    // A write past a file-size limit then fails with "File too large" and is reported, instead of
    // the signal ending the program and all unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A save never waits in the kernel for another program's lock: it says the file is busy.
    setExclusiveLocksOnlyTried(true);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Qt asks every new widget to polish itself in the next turn of the event loop; a widget of a
    // window that is not shown waits until the window is shown (or grabbed or measured), which
    // polishes it then, so that the windows made at start-up do not hold up the first one's paint.
    if (event->type() == QEvent::PolishRequest && receiver->isWidgetType()
        && !static_cast<QWidget*>(receiver)->window()->isVisible())
        return true;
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

namespace {

std::function<bool()>& quitCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

void setQuitCheck(std::function<bool()> check)
{
    quitCheck() = std::move(check);
}

bool terminateApplication()
{
    if (quitCheck() && !quitCheck()())
        return false;
    QCoreApplication::quit();
    return true;
}

namespace {

WindowPlacer& windowPlacer()
{
    static WindowPlacer placer;
    return placer;
}

const char* const kPlacedProperty = "vokPlacedOnce";

void placeOnScreen(QWidget* window);

} // namespace

void setWindowPlacer(WindowPlacer placer)
{
    windowPlacer() = std::move(placer);
}

QPoint cascadeBeside(const QRect& area, const QRect& anchor, QSize outer, int step)
{
    constexpr int kGap = 4;
    constexpr int kStep = 24;
    const int left = std::clamp(anchor.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const QPoint offset(kStep * step, kStep * step);
    // Below the anchor, else above it, as far down the cascade as this step is.
    const QRect below(QPoint(left, anchor.bottom() + 1 + kGap) + offset, outer);
    if (area.contains(below))
        return below.topLeft();
    const QRect above(QPoint(left, area.top()) + offset, outer);
    if (area.contains(above) && above.bottom() < anchor.top() - kGap)
        return above.topLeft();
    // Neither has room: over the anchor, from the top of the area, starting again where it would leave.
    const int room = std::min(area.height() - outer.height(), area.right() + 1 - left - outer.width());
    const int steps = std::max(1, room / kStep + 1);
    return QPoint(left, area.top()) + QPoint(kStep, kStep) * (step % steps);
}

void showWindow(QWidget* window)
{
    if (!window->isVisible() && !window->property(kPlacedProperty).toBool()) {
        window->setProperty(kPlacedProperty, true);
        placeOnScreen(window);
    }
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

void placeOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    if (windowPlacer())
        if (const std::optional<QPoint> place = windowPlacer()(window, size)) {
            window->move(*place);
            return;
        }
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

QMargins reportedFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

const QString kFrameWatcherName = QStringLiteral("frame watcher");

// Watches a window until the window system reports its frame, then runs `framed` with it, once.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget* window, std::function<void(QMargins)> framed)
        : QObject(window), window_(window), framed_(std::move(framed))
    {
        setObjectName(kFrameWatcherName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != window_ || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        const QMargins frame = reportedFrame(window_);
        if (!window_->isVisible() || frame.isNull())
            return false;
        window_->removeEventFilter(this);
        deleteLater();
        framed_(frame);
        return false;
    }

private:
    QWidget* window_;
    std::function<void(QMargins)> framed_;
};

} // namespace

void fixWindowSize(QWidget* window, QSize size)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::FramelessWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
    window->setWindowFlags(flags);
    window->setFixedSize(size);
}

void centreOnScreen(QWidget* window)
{
    placeOnScreen(window);
    // Until the window is framed its frame is not counted: it would sit half a caption bar low.
    const bool framed = window->frameGeometry() != window->geometry();
    if (framed || window->windowFlags().testFlag(Qt::FramelessWindowHint)
        || window->findChild<QObject*>(kFrameWatcherName, Qt::FindDirectChildrenOnly))
        return;
    new FrameWatcher(window, [window](QMargins) { placeOnScreen(window); });
}

void centreWithOuterSize(QWidget* window, QSize outer)
{
    window->resize(outer);
    placeOnScreen(window);
    new FrameWatcher(window, [window, outer](QMargins frame) {
        window->resize(outer.shrunkBy(frame));
        placeOnScreen(window);
    });
}

} // namespace vok
