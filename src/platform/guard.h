#pragma once
// Errors never pass through Qt's own code: every handler is connected through guarded(),
// which hands any exception to the installed reporter (the exception report box).

#include <QString>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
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

template <class F, class Tuple, std::size_t... I>
constexpr bool invocableWithPrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// The longest leading part of the signal's arguments that f accepts, as Qt does for slots.
template <class F, class Tuple, std::size_t N>
constexpr std::size_t acceptedArguments()
{
    if constexpr (N == 0 || invocableWithPrefix<F, Tuple>(std::make_index_sequence<N>{}))
        return N;
    else
        return acceptedArguments<F, Tuple, N - 1>();
}

template <class F, class Tuple, std::size_t... I>
void callWith(F& f, Tuple& args, std::index_sequence<I...>)
{
    f(std::get<I>(args)...);
}

template <class F, class Tuple>
void callWithPrefix(F& f, Tuple& args)
{
    constexpr std::size_t n = acceptedArguments<F, Tuple, std::tuple_size_v<Tuple>>();
    callWith(f, args, std::make_index_sequence<n>{});
}

} // namespace detail

// Wraps a handler for QObject::connect: the result takes any arguments the signal sends,
// passes on the leading ones `f` accepts, and reports what `f` throws.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        try {
            auto tuple = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            detail::callWithPrefix(f, tuple);
        } catch (...) {
            reportCurrentException();
        }
    };
}

} // namespace vok
