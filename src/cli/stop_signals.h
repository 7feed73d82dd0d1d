#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP caught for as long as the object lives, so that a command
// that runs another program can end it and clean up before it ends itself as the signal would
// have ended it.

#include <QObject>

class QSocketNotifier;

namespace vok::cli {

class StopSignals : public QObject {
    Q_OBJECT
public:
    StopSignals();
    // Puts the handlers back as they were.
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught, or 0.
    int caught() const;
    // Ends the process by the signal caught, with its default action; nothing when none was.
    void endAsCaught() const;

signals:
    // In the event loop, once per signal caught.
    void stopAsked();

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vok::cli
