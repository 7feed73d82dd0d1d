// BPS patches: a refused patch writes nothing; an accepted one writes a file of the size it
// states, with the CRC32 it carries, and a patch made of that result takes the base to it again.
#include "formats/bps_patch.h"
#include "fuzz_support.h"
#include "files/errors.h"

#include <QFile>

using namespace vok;
using vok::fuzz::check;

// The base every seed patch is made against (make_fuzz_seeds writes the same bytes).
static QByteArray fuzzBase()
{
    QByteArray bytes(64, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    static const QByteArray base = fuzzBase();
    const QString basePath = fuzz::writeInput(base, QStringLiteral("base.bin"));
    const QString patchPath = fuzz::writeInput(input, QStringLiteral("in.bps"));
    const QString out = fuzz::fuzzPath(QStringLiteral("out.bin"));
    QFile::remove(out);
    try {
        applyBpsPatchFile(patchPath, basePath, out);
    } catch (const Error&) {
        check(!QFile::exists(out), "a refused patch writes nothing");
        return 0;
    }
    const BpsPatchHeader header = readBpsPatchHeader(input);
    const QByteArray target = fuzz::readBack(out);
    check(quint64(target.size()) == header.targetSize, "the file has the size the patch states");
    check(crc32(target) == header.targetCrc, "the file has the CRC32 the patch carries");
    check(applyBpsPatch(makeBpsPatch(base, target), base, target.size()) == target, "a patch made of it gives it again");
    return 0;
}
