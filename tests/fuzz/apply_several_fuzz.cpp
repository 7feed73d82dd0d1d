// Several table documents applied at once (the input holds up to four, each ended by a NUL
// byte): refused, they leave the executable and its folder as they were; accepted, they change
// only the tables and their own byte ranges, and give the bytes that applying them one after
// another gives (at once only adds the check that no two of them disagree).
#include "cli/commands.h"
#include "exe_fuzz_support.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

namespace {

constexpr int kMostDocuments = 4;

QString freshExecutable(const QString& name, const QByteArray& bytes)
{
    const QString folder = fuzz::fuzzPath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("zeziv.exe"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "the executable could be written");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray exe = fuzz::syntheticExe();
    static const QByteArray tables = fuzz::tableBytes(exe.size());
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\0').mid(0, kMostDocuments);
    QStringList documents;
    for (qsizetype i = 0; i < parts.size(); ++i)
        documents << fuzz::writeInput(parts[i], QStringLiteral("document%1.json").arg(i));

    const QString atOnce = freshExecutable(QStringLiteral("at-once"), exe);
    try {
        cli::applyTables(atOnce, documents);
    } catch (const Error&) {
        check(fuzz::readBack(atOnce) == exe, "refused documents leave the executable as it was");
        check(QFileInfo(atOnce).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  == QStringList{QStringLiteral("zeziv.exe")},
              "refused documents write no file");
        return 0;
    }
    const QByteArray written = fuzz::readBack(atOnce);
    check(written.size() == exe.size(), "the executable keeps its length");
    QByteArray owned = tables;
    for (const QByteArray& part : parts)
        fuzz::ownByteRanges(owned, part);
    for (qsizetype i = 0; i < exe.size(); ++i)
        check(owned[i] || written[i] == exe[i], "accepted documents change only the tables' bytes");

    const QString inTurn = freshExecutable(QStringLiteral("in-turn"), exe);
    for (const QString& document : documents) {
        try {
            cli::applyTables(inTurn, {document});
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            check(false, "documents accepted together are accepted one after another");
        }
    }
    check(fuzz::readBack(inTurn) == written, "documents applied together give what they give one after another");
    return 0;
}
