#pragma once
// Errors never pass through Qt's own code: every handler is connected through guarded(),
// which hands any exception to the installed reporter (the exception report box).

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace vok {

using ExceptionReporter = std::function<void(const QString& message)>;

// Installs the reporter; an empty one restores the default (standard error).
void setExceptionReporter(ExceptionReporter reporter);

// Shows `message` through the reporter.
void reportError(const QString& message);

// Reports the exception currently being handled (call from a catch block).
void reportCurrentException();

// Runs `f` and reports whatever it throws; returns whether it ran without error.
template <class F>
bool runGuarded(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

// Wraps a handler for QObject::connect: the result takes any arguments the signal sends
// that `f` accepts, and reports what `f` throws.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) {
        try {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        } catch (...) {
            reportCurrentException();
        }
    };
}

} // namespace vok
