/*
 * Runs a callback and puts the file's path before the message of an Error that lacks it.
 */
#include "cli/commands.h"

#include "files/errors.h"

namespace vok::cli {

void withFileInErrors(const QString& path, const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        // A bare throw keeps the exception's own type, which a new Error would lose.
        if (e.message().contains(path) || e.message().contains(shownName(path)))
            throw;
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

} // namespace vok::cli
