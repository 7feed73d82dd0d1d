// Exceptions thrown from event handlers, caught by the application's last net, must not leak:
// run under LeakSanitizer, which fails the run on any leak. Each kind of input Qt hands on from
// widget to parent is thrown from, many times.
#include "platform/application.h"
#include "platform/guard.h"

#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {

class Throwing : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("mouse"); }
    void mouseDoubleClickEvent(QMouseEvent*) override { throw std::runtime_error("double click"); }
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key"); }
    void wheelEvent(QWheelEvent*) override { throw std::runtime_error("wheel"); }
    void contextMenuEvent(QContextMenuEvent*) override { throw std::runtime_error("context menu"); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vok::Application app(argc, argv);
    int reported = 0;
    vok::setExceptionReporter([&](const QString&) { ++reported; });
    {
        QWidget window;
        auto* widget = new Throwing;
        widget->setParent(&window);
        window.resize(40, 40);
        widget->setGeometry(5, 5, 20, 20);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 2;
        widget->setFocus();
        for (int i = 0; i < 50; ++i) {
            QTest::mouseClick(widget, Qt::LeftButton);
            QTest::mouseDClick(widget, Qt::LeftButton);
            QTest::keyClick(widget, Qt::Key_A);
            QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(widget, &wheel);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(widget, &menu);
        }
    }
    std::printf("%d exceptions reported\n", reported);
    return reported > 0 ? 0 : 3;
}
