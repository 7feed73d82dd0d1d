#pragma once
// The project's own error types. Every failure the user should see is one of these;
// the exception report box shows message().

#include <QString>
#include <stdexcept>

namespace vok {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A failed file operation: names the file and the system's reason.
class InOutError : public Error {
public:
    InOutError(const QString& file, const QString& reason);
    const QString& file() const { return file_; }
    const QString& reason() const { return reason_; }

private:
    QString file_;
    QString reason_;
};

// A file that could not be opened at all: "Cannot open file <path>".
class OpenError : public Error {
public:
    explicit OpenError(const QString& file, const QString& reason = {});
    const QString& file() const { return file_; }

private:
    QString file_;
};

// A file that another program changed between its read and the write that would replace it:
// "<path> changed while it was being edited; nothing was written".
class FileChangedError : public Error {
public:
    explicit FileChangedError(const QString& file);
};

// A file another program holds for writing, met by a window that must not wait for it:
// "<path> is being written by another program; try again".
class FileBusyError : public Error {
public:
    explicit FileBusyError(const QString& file);
};

// A file whose bytes could not be held in memory (a failed allocation while it was read):
// "<path>: its <size> bytes cannot be held in memory (Cannot allocate memory)".
class OutOfMemoryError : public Error {
public:
    OutOfMemoryError(const QString& file, qint64 size);
};

// A text that is not a number where a number is needed.
class ConvertError : public Error {
public:
    using Error::Error;
};

// A broken internal promise, such as a written file of the wrong size.
class AssertionFailure : public Error {
public:
    AssertionFailure(const QString& text, const QString& sourceFile, int line);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A text from a file as a message shows it: in double quotes, quotes and backslashes escaped with a
// backslash and control characters as \u00XX, so that nothing in it breaks the message's lines.
QString quotedText(const QString& text);

// A file name as a message shows it: each control character as \n, \t or \xHH, so that a name
// cannot break a message's line or forge one.
QString shownName(const QString& name);

} // namespace vok
