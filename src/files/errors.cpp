/*
 * Composes the messages of the error types and escapes the text put into them. The constructors
 * that take a user's file pass its name through shownName for the message, while a stored file_
 * keeps the real name for callers that need the path.
 */
#include "files/errors.h"

#include <cerrno>

namespace vok {

// One arg call inserts both texts, so a %2 inside a file name stays plain text and is not replaced
// by the reason.
InOutError::InOutError(const QString& file, const QString& reason)
    : Error(QStringLiteral("I/O error on %1: %2").arg(shownName(file), reason)), file_(file), reason_(reason) {}

OpenError::OpenError(const QString& file, const QString& reason)
    : Error(reason.isEmpty() ? QStringLiteral("Cannot open file %1").arg(shownName(file))
                             : QStringLiteral("Cannot open file %1. %2").arg(shownName(file), reason)),
      file_(file) {}

FileChangedError::FileChangedError(const QString& file)
    : Error(QStringLiteral("%1 changed while it was being edited; nothing was written").arg(shownName(file))) {}

FileBusyError::FileBusyError(const QString& file)
    : Error(QStringLiteral("%1 is being written by another program; try again").arg(shownName(file))) {}

OutOfMemoryError::OutOfMemoryError(const QString& file, qint64 size)
    : Error(QStringLiteral("%1: its %2 bytes cannot be held in memory (%3)").arg(shownName(file)).arg(size).arg(qt_error_string(ENOMEM))) {}

AssertionFailure::AssertionFailure(const QString& text, const QString& sourceFile, int line)
    : Error(QStringLiteral("%1 (%2, line %3)").arg(text, sourceFile).arg(line)), text_(text) {}

QString quotedText(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Codes 0x80 to 0x9F count as control characters too, so 0x85 becomes \x85, while letters from
// 0xA0 upwards stay. A backslash is left alone, so the result is for display and cannot be turned
// back into the name.
QString shownName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace vok
