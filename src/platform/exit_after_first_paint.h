#pragma once
// For the start-up benchmark (tests/benchmarks/startup_benchmark.sh): installed on a window, it
// ends the process once that window's first paint has been flushed, skipping the teardown, so a
// run lasts from process start to the window shown. Header only, so that the benchmark's bare Qt
// yardstick can use the very same filter without linking the program's libraries.

#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace vok {

class ExitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, [] { std::fflush(nullptr); std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

// Installs the filter on `window` when ZEZIV_VOK_EXIT_AFTER_SHOW is set, as the benchmark asks.
inline void exitAfterFirstPaintIfAsked(QObject& window)
{
    if (qEnvironmentVariableIsSet("ZEZIV_VOK_EXIT_AFTER_SHOW"))
        window.installEventFilter(new ExitAfterFirstPaint(&window));
}

} // namespace vok
