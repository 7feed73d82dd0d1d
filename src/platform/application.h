#pragma once
// The application object: title, minimising every window together, ending the run, and the
// last net for exceptions thrown from event handlers.

#include <QApplication>
#include <functional>

class QWidget;

namespace vok {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Exceptions that escape an event handler are reported, and the application goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Title of the application (the task bar text and the caption of report boxes).
void setApplicationTitle(const QString& title);
QString applicationTitle();

// Minimises every visible top-level window.
void minimizeApplication();

// What must agree before the run ends (the question about unsaved edits): false keeps it running.
// None: the run always ends.
void setQuitCheck(std::function<bool()> check);

// Ends the event loop once the quit check agrees; gives whether it does. The windows are
// destroyed afterwards.
bool terminateApplication();

// Non-modal show of an existing window: visible and in front, contents kept.
void showWindow(QWidget* window);

// Centres a top-level window, frame included, on the screen it is on (or the primary one). A
// window not framed yet is centred once more when the window system reports its frame.
void centreOnScreen(QWidget* window);

// Gives a top-level window the outer size `outer`, frame included, centred on the screen. The
// frame is known only once the window system has framed the shown window (a window manager
// reports it a moment after the first show); until then, and wherever none is reported, the
// inside has that size. The frame is fitted once: later resizes by the user stay.
void centreWithOuterSize(QWidget* window, QSize outer);

} // namespace vok
