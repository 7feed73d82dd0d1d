// The yardstick for start-up: a bare Qt Widgets window, shown and ended at its first paint the way
// zeziv-vok ends with ZEZIV_VOK_EXIT_AFTER_SHOW set. Run by startup_benchmark.sh.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(529, 51); // the launcher's size
    if (qEnvironmentVariableIsSet("ZEZIV_VOK_EXIT_AFTER_SHOW"))
        window.installEventFilter(new ExitAfterFirstPaint(&window));
    window.show();
    return app.exec();
}
