// Table documents applied to a synthetic executable: a refused document writes nothing, neither
// the executable nor any file beside it; an accepted one changes no byte outside the tables, the
// constants' sites, the palette, the font and the byte ranges the document itself gives.
#include "cli/commands.h"
#include "exe_fuzz_support.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    static const QByteArray exe = fuzz::syntheticExe();
    static const QByteArray tables = fuzz::tableBytes(exe.size());
    // A folder of its own, so that any file apply leaves beside the executable is seen.
    const QString folder = fuzz::fuzzPath(QStringLiteral("apply"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString exePath = QDir(folder).filePath(QStringLiteral("zeziv.exe"));
    QFile exeFile(exePath);
    check(exeFile.open(QIODevice::WriteOnly) && exeFile.write(exe) == exe.size(), "the executable could be written");
    exeFile.close();
    const QString document = fuzz::writeInput(input, QStringLiteral("tables.json"));

    try {
        cli::applyTables(exePath, {document});
    } catch (const Error&) {
        check(fuzz::readBack(exePath) == exe, "a refused document leaves the executable as it was");
        check(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  == QStringList{QStringLiteral("zeziv.exe")},
              "a refused document writes no file");
        return 0;
    }

    const QByteArray written = fuzz::readBack(exePath);
    check(written.size() == exe.size(), "the executable keeps its length");
    QByteArray owned = tables;
    // An accepted document is JSON; its byte ranges are its own to change.
    fuzz::ownByteRanges(owned, input);
    for (qsizetype i = 0; i < exe.size(); ++i)
        check(owned[i] || written[i] == exe[i], "an accepted document changes only the tables' bytes");
    return 0;
}
