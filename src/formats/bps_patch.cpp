#include "formats/bps_patch.h"

#include "files/errors.h"
#include "files/files.h"

#include <array>
#include <libdeflate.h>

namespace vok {

namespace {

constexpr char kMagic[] = "BPS1";
constexpr qsizetype kMagicSize = 4;
constexpr qsizetype kFooterSize = 12;

enum BpsAction { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

QString hex32(quint32 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

quint32 readLittleEndian32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

void appendLittleEndian32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

[[noreturn]] void damaged(const QString& why)
{
    throw Error(QStringLiteral("the BPS patch is damaged: %1").arg(why));
}

// Reads the patch's numbers and bytes up to its footer, never past it.
class PatchReader {
public:
    PatchReader(const QByteArray& patch, qsizetype at) : patch_(patch), at_(at), end_(patch.size() - kFooterSize) {}

    bool atEnd() const { return at_ >= end_; }

    quint64 number()
    {
        quint64 data = 0;
        quint64 shift = 1;
        for (;;) {
            if (atEnd())
                damaged(QStringLiteral("a number runs into the checksums"));
            const quint8 x = quint8(patch_[at_++]);
            // A number past 2^63 sizes nothing a file can hold; stopping there keeps the sums from wrapping.
            if (shift > (quint64(1) << 56))
                damaged(QStringLiteral("a number is too large"));
            data += quint64(x & 0x7F) * shift;
            if (x & 0x80)
                return data;
            shift <<= 7;
            data += shift;
        }
    }

    QByteArray bytes(quint64 length)
    {
        if (length > quint64(end_ - at_))
            damaged(QStringLiteral("a TargetRead runs into the checksums"));
        const QByteArray taken = patch_.mid(at_, qsizetype(length));
        at_ += qsizetype(length);
        return taken;
    }

private:
    const QByteArray& patch_;
    qsizetype at_;
    qsizetype end_;
};

// A SourceCopy's or TargetCopy's new offset: the old one moved by the signed distance it carries.
qint64 movedOffset(qint64 offset, quint64 encoded)
{
    const quint64 distance = encoded >> 1;
    if (distance > quint64(1) << 62)
        damaged(QStringLiteral("a copy moves too far"));
    return (encoded & 1) ? offset - qint64(distance) : offset + qint64(distance);
}

} // namespace

quint32 crc32(const QByteArray& bytes)
{
    // libdeflate's folding CRC32, already linked for PNG, runs many times faster than a byte table.
    return quint32(libdeflate_crc32(0, bytes.constData(), size_t(bytes.size())));
}

QByteArray encodeBpsNumber(quint64 number)
{
    QByteArray bytes;
    for (;;) {
        const char low = char(number & 0x7F);
        number >>= 7;
        if (number == 0) {
            bytes.append(char(0x80 | low));
            return bytes;
        }
        bytes.append(low);
        --number;
    }
}

BpsPatchHeader readBpsPatchHeader(const QByteArray& patch)
{
    if (patch.size() < kMagicSize + 3 + kFooterSize || !patch.startsWith(kMagic))
        throw Error(QStringLiteral("not a BPS patch: it does not start with \"BPS1\" or is shorter than any patch"));
    const quint32 carried = readLittleEndian32(patch, patch.size() - 4);
    const quint32 actual = crc32(patch.left(patch.size() - 4));
    if (carried != actual)
        damaged(QStringLiteral("it carries the CRC32 %1 of itself, but its CRC32 is %2").arg(hex32(carried), hex32(actual)));
    PatchReader reader(patch, kMagicSize);
    BpsPatchHeader header;
    header.sourceSize = reader.number();
    header.targetSize = reader.number();
    header.metadata = reader.bytes(reader.number());
    header.sourceCrc = readLittleEndian32(patch, patch.size() - kFooterSize);
    header.targetCrc = readLittleEndian32(patch, patch.size() - kFooterSize + 4);
    return header;
}

QByteArray makeBpsPatch(const QByteArray& source, const QByteArray& target, const QByteArray& metadata)
{
    QByteArray patch(kMagic, kMagicSize);
    patch += encodeBpsNumber(quint64(source.size()));
    patch += encodeBpsNumber(quint64(target.size()));
    patch += encodeBpsNumber(quint64(metadata.size()));
    patch += metadata;
    // Runs of bytes that equal the source's at the same offset are SourceReads, the rest TargetReads.
    qsizetype at = 0;
    while (at < target.size()) {
        const auto same = [&](qsizetype i) { return i < source.size() && source[i] == target[i]; };
        const bool fromSource = same(at);
        qsizetype end = at + 1;
        while (end < target.size() && same(end) == fromSource)
            ++end;
        const quint64 length = quint64(end - at);
        patch += encodeBpsNumber(((length - 1) << 2) | (fromSource ? SourceRead : TargetRead));
        if (!fromSource)
            patch += target.mid(at, end - at);
        at = end;
    }
    appendLittleEndian32(patch, crc32(source));
    appendLittleEndian32(patch, crc32(target));
    appendLittleEndian32(patch, crc32(patch));
    return patch;
}

QByteArray applyBpsPatch(const QByteArray& patch, const QByteArray& source, qint64 targetLimit)
{
    const BpsPatchHeader header = readBpsPatchHeader(patch);
    if (header.sourceSize != quint64(source.size()))
        throw Error(QStringLiteral("the patch is for a file of %1 bytes, and this one has %2 bytes")
                        .arg(header.sourceSize).arg(source.size()));
    const quint32 sourceCrc = crc32(source);
    if (header.sourceCrc != sourceCrc)
        throw Error(QStringLiteral("the patch is for a file with the CRC32 %1, and this one's is %2")
                        .arg(hex32(header.sourceCrc), hex32(sourceCrc)));
    if (header.targetSize > quint64(targetLimit))
        throw Error(QStringLiteral("the patch makes a file of %1 bytes, more than the %2 this program writes")
                        .arg(header.targetSize).arg(targetLimit));

    // Skip the header again: the reader stands after the metadata.
    PatchReader reader(patch, kMagicSize);
    reader.number();
    reader.number();
    reader.bytes(reader.number());

    const qint64 size = qint64(header.targetSize);
    QByteArray target(size, '\0');
    char* out = target.data();
    qint64 written = 0;
    qint64 sourceOffset = 0;
    qint64 targetOffset = 0;
    while (!reader.atEnd()) {
        const quint64 command = reader.number();
        const quint64 length = (command >> 2) + 1;
        if (length > quint64(size - written))
            damaged(QStringLiteral("an action writes past the %1 bytes of the target").arg(size));
        const qint64 n = qint64(length);
        switch (command & 3) {
        case SourceRead:
            if (written + n > source.size())
                damaged(QStringLiteral("a SourceRead reads past the end of the source"));
            std::copy_n(source.constData() + written, n, out + written);
            break;
        case TargetRead: {
            const QByteArray bytes = reader.bytes(length);
            std::copy_n(bytes.constData(), n, out + written);
            break;
        }
        case SourceCopy:
            sourceOffset = movedOffset(sourceOffset, reader.number());
            if (sourceOffset < 0 || sourceOffset > source.size() || n > source.size() - sourceOffset)
                damaged(QStringLiteral("a SourceCopy reads outside the source"));
            std::copy_n(source.constData() + sourceOffset, n, out + written);
            sourceOffset += n;
            break;
        case TargetCopy:
            targetOffset = movedOffset(targetOffset, reader.number());
            if (targetOffset < 0 || targetOffset >= written)
                damaged(QStringLiteral("a TargetCopy reads a byte of the target not written yet"));
            // Byte by byte: a copy may read what it writes itself, which repeats a run.
            for (qint64 i = 0; i < n; ++i)
                out[written + i] = out[targetOffset + i];
            targetOffset += n;
            break;
        }
        written += n;
    }
    if (written != size)
        damaged(QStringLiteral("its actions write %1 of the %2 bytes of the target").arg(written).arg(size));
    const quint32 targetCrc = crc32(target);
    if (targetCrc != header.targetCrc)
        damaged(QStringLiteral("it makes a file with the CRC32 %1 instead of %2").arg(hex32(targetCrc), hex32(header.targetCrc)));
    return target;
}

void applyBpsPatchFile(const QString& patchPath, const QString& base, const QString& out)
{
    // A patch may carry all of a target as large as any file read whole, and then some.
    const QByteArray patch = readWholeFile(patchPath, kWholeFileLimit * 2, QStringLiteral("a BPS patch"));
    const QByteArray source = readWholeFile(base, kWholeFileLimit);
    QByteArray target;
    try {
        target = applyBpsPatch(patch, source, kWholeFileLimit);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1 onto %2: %3").arg(patchPath, base, e.message()));
    }
    saveFileAtomically(out, target);
}

} // namespace vok
