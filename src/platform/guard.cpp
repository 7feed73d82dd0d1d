#include "platform/guard.h"

#include "files/errors.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>

namespace vok {

namespace {

// Qt's event code is built without exception support, so an exception that unwinds through it
// skips the destructors there: each one thrown from a mouse handler lost the copy of the event and
// the guarded pointer that QApplication::notify hands from widget to parent (274 bytes). The input
// events Qt passes on to parents therefore reach each widget's event() from inside this filter,
// the first one installed on every widget and so the last to run, where what a handler throws is
// reported before it meets Qt's code. Other events keep Application::notify as their last net.
class DeliveryGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isPassedOnToParents(event->type()))
            return false;
        bool handled = false;
        if (runGuarded([&] { handled = watched->event(event); }) && !handled)
            event->ignore(); // Qt hands an event nobody handled on to the parent, as an ignored one
        return true;
    }

private:
    static bool isPassedOnToParents(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

// Watches the whole application for new widgets: QEvent::Create comes from QWidget's own
// constructor, before any filter of the widget's class or of anyone else can be installed.
class WidgetWatcher : public QObject {
public:
    explicit WidgetWatcher(QObject* parent) : QObject(parent), guard_(new DeliveryGuard(this)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Create && watched->isWidgetType())
            watched->installEventFilter(guard_);
        return false;
    }

private:
    DeliveryGuard* guard_;
};

// Runs in the constructor of every application object (this file is always linked: the
// application's notify() reports through it).
void installDeliveryGuard()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new WidgetWatcher(app));
}
Q_COREAPP_STARTUP_FUNCTION(installDeliveryGuard)

ExceptionReporter& reporterSlot()
{
    static ExceptionReporter reporter;
    return reporter;
}

} // namespace

void setExceptionReporter(ExceptionReporter reporter)
{
    reporterSlot() = std::move(reporter);
}

void reportError(const QString& message)
{
    if (reporterSlot()) {
        // A reporter that fails itself must not take the application down.
        try {
            reporterSlot()(message);
            return;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "Zeziv vok error: %s\n", message.toLocal8Bit().constData());
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const Error& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QCoreApplication::translate("vok::Guard", "Unknown error"));
    }
}

} // namespace vok
