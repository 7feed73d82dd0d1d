// diff then apply: the input edits a copy of the synthetic executable (each edit: a byte choosing
// a table or anywhere, two bytes of offset in it, a length byte, then that many bytes), diff of
// the original and the copy gives a document, and that document applied to the original gives
// the copy's bytes exactly; applied to the copy, which holds every "to" already, it changes nothing.
#include "cli/commands.h"
#include "exe_fuzz_support.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

namespace {

QByteArray edited(const QByteArray& exe, const QByteArray& edits)
{
    static const std::vector<std::pair<qint64, qint64>> regions = fuzz::tableRegions();
    QByteArray out = exe;
    for (qsizetype at = 0; at + 4 <= edits.size();) {
        const int choice = quint8(edits[at]);
        const qint64 offset = quint8(edits[at + 1]) | (quint8(edits[at + 2]) << 8);
        const qsizetype length = quint8(edits[at + 3]) % 32;
        at += 4;
        // A choice past the regions places the edit anywhere in the file.
        const qint64 place = size_t(choice) < regions.size()
                                 ? regions[size_t(choice)].first + offset % regions[size_t(choice)].second
                                 : (offset << 2 | (choice & 3)) % out.size();
        for (qsizetype i = 0; i < length && at < edits.size() && place + i < out.size(); ++i)
            out[place + i] = edits[at++];
    }
    return out;
}

QString write(const QString& name, const QByteArray& bytes)
{
    const QString path = fuzz::fuzzPath(name);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "a file could be written");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray exe = fuzz::syntheticExe();
    const QByteArray changed = edited(exe, fuzz::bytesOf(data, size));
    const QString basePath = write(QStringLiteral("base.exe"), exe);
    const QString changedPath = write(QStringLiteral("changed.exe"), changed);
    const QByteArray document = cli::diffTables(basePath, changedPath);
    const QString documentPath = write(QStringLiteral("diff.json"), document);
    try {
        cli::applyTables(basePath, {documentPath});
        check(fuzz::readBack(basePath) == changed, "the diff applied to the base gives the changed file");
        cli::applyTables(changedPath, {documentPath});
        check(fuzz::readBack(changedPath) == changed, "the diff applied to the changed file changes nothing");
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), document.constData());
        check(false, "the diff of two executables applies to either");
    }
    return 0;
}
