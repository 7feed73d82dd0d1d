#pragma once
// What the conversions and a build throw besides the core's errors, and how a step's error is made
// to name the file it was working on.

#include <QString>

#include <functional>
#include <stdexcept>

namespace vok {

// A request that names files or options of no kind the step takes: the command line answers it
// with its usage (exit 2), a window with the message.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// "FILE: reason" of an error that names its file, the message of any other.
QString fileMessage(const std::exception& error);

// Runs `f`; an error whose message does not name `path` is given it in front.
void withFileInErrors(const QString& path, const std::function<void()>& f);

} // namespace vok
