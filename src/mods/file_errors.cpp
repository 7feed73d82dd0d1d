/*
 * Turns a caught exception into the one text a user sees, with the file's name in front where the
 * error carries it or the caller supplies it.
 */
#include "mods/file_errors.h"

#include "files/errors.h"

namespace vok {

QString fileMessage(const std::exception& error)
{
    if (const auto* failed = dynamic_cast<const InOutError*>(&error))
        return QStringLiteral("%1: %2").arg(failed->file(), failed->reason());
    if (const auto* failed = dynamic_cast<const OpenError*>(&error)) {
        // After the prefix, two separator characters are dropped: "Cannot open file a.lev: No such
        // folder" becomes "a.lev: No such folder".
        const QString prefix = QStringLiteral("Cannot open file %1").arg(failed->file());
        if (failed->message().startsWith(prefix)) {
            const QString reason = failed->message().mid(prefix.size()).remove(0, 2);
            return QStringLiteral("%1: %2").arg(failed->file(), reason.isEmpty() ? QStringLiteral("cannot open it") : reason);
        }
    }
    if (const auto* failed = dynamic_cast<const Error*>(&error))
        return failed->message();
    if (const auto* failed = dynamic_cast<const UsageError*>(&error))
        return failed->message();
    return QString::fromLocal8Bit(error.what());
}

void withFileInErrors(const QString& path, const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        // The bare throw keeps the error's own type; one that gets the path in front becomes a
        // plain Error.
        if (e.message().contains(path) || e.message().contains(shownName(path)))
            throw;
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

} // namespace vok
