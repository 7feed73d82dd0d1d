/*
 * Carries a caught signal into the Qt event loop through a non-blocking pipe: the handler records
 * the number and writes a byte, and the notifier then has readPipe emit stopAsked. The pipe, the
 * recorded number and the previous handlers belong to the process and not to the object, so only
 * one StopSignals may live at a time.
 */
#include "cli/stop_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vok::cli {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes to the pipe, the one thing a signal handler may safely do here; the
// event loop reads it.
int stopPipe[2] = {-1, -1};
std::atomic<int> firstCaught{0};
struct sigaction previous[sizeof kStopSignals / sizeof kStopSignals[0]];

extern "C" void onStopSignal(int signal)
{
    // The handler may interrupt code that is about to look at errno, which the write below can
    // change.
    const int saved = errno;
    int none = 0;
    // Succeeds only while the value is 0: after SIGINT and then SIGTERM, SIGINT stays recorded,
    // though both write a byte.
    firstCaught.compare_exchange_strong(none, signal);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals()
{
    firstCaught = 0;
    // On failure notifier_ stays null, no handler is installed and the destructor has nothing to
    // undo.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    if (!notifier_)
        return;
    // The handlers go back before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
    stopPipe[0] = stopPipe[1] = -1;
}

int StopSignals::caught() const
{
    return firstCaught;
}

void StopSignals::endAsCaught() const
{
    const int signal = firstCaught;
    if (signal == 0)
        return;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void StopSignals::readPipe()
{
    char bytes[64];
    while (::read(stopPipe[0], bytes, sizeof bytes) > 0)
        emit stopAsked();
}

} // namespace vok::cli
