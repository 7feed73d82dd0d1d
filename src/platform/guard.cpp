#include "platform/guard.h"

#include "platform/errors.h"

#include <cstdio>

namespace vok {

namespace {

ExceptionReporter& reporterSlot()
{
    static ExceptionReporter reporter;
    return reporter;
}

} // namespace

void setExceptionReporter(ExceptionReporter reporter)
{
    reporterSlot() = std::move(reporter);
}

void reportError(const QString& message)
{
    if (reporterSlot()) {
        // A reporter that fails itself must not take the application down.
        try {
            reporterSlot()(message);
            return;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "Zeziv vok error: %s\n", message.toLocal8Bit().constData());
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const Error& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
}

} // namespace vok
