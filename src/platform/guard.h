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

namespace detail {

// A copy of the handler's own call signature whose body reports what the handler throws.
template <class Handler, class CallOperator>
struct Guard;

template <class Handler, class Lambda, class... Args>
struct Guard<Handler, void (Lambda::*)(Args...) const> {
    static auto wrap(Handler handler)
    {
        return [handler = std::move(handler)](Args... args) { runGuarded([&] { handler(args...); }); };
    }
};

template <class Handler, class Lambda, class... Args>
struct Guard<Handler, void (Lambda::*)(Args...)> {
    static auto wrap(Handler handler)
    {
        return [handler = std::move(handler)](Args... args) mutable { runGuarded([&] { handler(args...); }); };
    }
};

} // namespace detail

// Wraps a handler (a lambda) for QObject::connect so that what it throws is reported. The
// wrapper takes the same parameters as the handler, so Qt passes it the leading arguments of
// the signal that it asks for, as it does for any slot.
template <class Handler>
auto guarded(Handler handler)
{
    return detail::Guard<Handler, decltype(&Handler::operator())>::wrap(std::move(handler));
}

} // namespace vok
