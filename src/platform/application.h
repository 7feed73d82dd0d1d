#pragma once
// The application object: title, minimising every window together, ending the run, and the
// last net for exceptions thrown from event handlers.

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QTranslator>
#include <functional>
#include <optional>

class QWidget;

namespace vok {

// Qt's own texts (qtbase, from Qt's translations folder) and the program's (built in) for one
// language, installed into the application for as long as this lives. The C locale and English
// install nothing, so the texts stay as the source has them.
class Translations {
public:
    explicit Translations(const QLocale& locale);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    bool qtLoaded() const { return qtInstalled_; }
    bool ownLoaded() const { return ownInstalled_; }

private:
    QTranslator qt_;
    QTranslator own_;
    bool qtInstalled_ = false;
    bool ownInstalled_ = false;
};

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Exceptions that escape an event handler are reported, and the application goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // The system's language, as the user's locale settings name it.
    Translations translations_{QLocale()};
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

// Non-modal show of an existing window: visible and in front, contents kept. A window shown for
// the first time is first put where the window placer says.
void showWindow(QWidget* window);

// Where a window goes when it is first shown or framed: the top left of its frame, given its outer
// size; none keeps it centred. Set by whoever knows the window set; none set centres every window.
using WindowPlacer = std::function<std::optional<QPoint>(const QWidget* window, QSize outer)>;
void setWindowPlacer(WindowPlacer placer);

// The top left for the `step`-th window of a cascade beside `anchor`, each step 24 pixels right and
// down from the one before, so that every earlier window keeps its caption and left edge in sight:
// below the anchor where the window fits there, else above it, else over it from the top of
// `area`, where a cascade that would leave the area starts again from its first place.
QPoint cascadeBeside(const QRect& area, const QRect& anchor, QSize outer, int step);

// Gives a top-level window the one size it has: its caption keeps the minimise and close buttons it
// was given but offers no maximise or full-screen button (a window manager otherwise adds them to a
// window whose flags name no buttons of their own).
void fixWindowSize(QWidget* window, QSize size);

// Centres a top-level window, frame included, on the screen it is on (or the primary one). A
// window not framed yet is centred once more when the window system reports its frame.
void centreOnScreen(QWidget* window);

// Gives a top-level window the outer size `outer`, frame included, centred on the screen. The
// frame is known only once the window system has framed the shown window (a window manager
// reports it a moment after the first show); until then, and wherever none is reported, the
// inside has that size. The frame is fitted once: later resizes by the user stay.
void centreWithOuterSize(QWidget* window, QSize outer);

} // namespace vok
