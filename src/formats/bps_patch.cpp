#include "formats/bps_patch.h"

#include "files/errors.h"
#include "files/files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#include <libdeflate.h>

namespace vok {

namespace {

constexpr char kMagic[] = "BPS1";
constexpr qsizetype kMagicSize = 4;
// Three CRC32 values of four bytes each: the source's, the target's and the patch's.
constexpr qsizetype kFooterSize = 12;

// The values are the low two bits of a command in the patch, so they must not be renumbered.
enum BpsAction { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// The caller must make sure that four bytes exist from `at` on. The loop starts at the highest
// byte, so each shift makes room for the next lower one.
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
    // The patch must be at least as long as its footer and must outlive the reader, which holds
    // only a reference to it.
    PatchReader(const QByteArray& patch, qsizetype at) : patch_(patch), at_(at), end_(patch.size() - kFooterSize) {}

    bool atEnd() const { return at_ >= end_; }

    // Undoes encodeBpsNumber. The bytes 2C 81 give 44, then 128 is added for going on to another
    // byte, then 1 * 128, which makes 300. Nine bytes are accepted at most; a tenth is refused
    // before it is added.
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

    // The next `length` bytes, where they stand in the patch.
    const char* bytes(quint64 length)
    {
        if (length > quint64(end_ - at_))
            damaged(QStringLiteral("a TargetRead runs into the checksums"));
        const char* taken = patch_.constData() + at_;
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
    // The lowest bit is the sign and the rest the distance: 6 moves forward by 3, 7 back by 3. The
    // cap keeps the sum within qint64; whether the result lies inside the file is for the caller
    // to check.
    const quint64 distance = encoded >> 1;
    if (distance > quint64(1) << 62)
        damaged(QStringLiteral("a copy moves too far"));
    return (encoded & 1) ? offset - qint64(distance) : offset + qint64(distance);
}

} // namespace

QString crcText(quint32 crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
}

quint32 crc32(const QByteArray& bytes)
{
    // libdeflate's folding CRC32, already linked for PNG, runs many times faster than a byte table.
    return quint32(libdeflate_crc32(0, bytes.constData(), size_t(bytes.size())));
}

// Taking one off after each byte that is not the last matches the amount the reader adds there.
// 127 becomes the single byte FF, and 128 becomes 00 80.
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
        damaged(QStringLiteral("it carries the CRC32 %1 of itself, but its CRC32 is %2").arg(crcText(carried), crcText(actual)));
    PatchReader reader(patch, kMagicSize);
    BpsPatchHeader header;
    header.sourceSize = reader.number();
    header.targetSize = reader.number();
    const quint64 metadataSize = reader.number();
    header.metadata = QByteArray(reader.bytes(metadataSize), qsizetype(metadataSize));
    header.sourceCrc = readLittleEndian32(patch, patch.size() - kFooterSize);
    header.targetCrc = readLittleEndian32(patch, patch.size() - kFooterSize + 4);
    return header;
}

namespace {

// Matches are found by 8-byte blocks: long enough that a block of an executable seldom matches
// elsewhere by chance, short enough to find what lies between a table's edited fields.
constexpr qsizetype kBlock = 8;
// A match becomes an action only when it saves this many bytes over carrying its bytes (a
// TargetRead it interrupts costs another command after it).
constexpr qsizetype kMinimumGain = 2;

quint64 load64(const char* at)
{
    quint64 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A power of two at least `positions`, from 2^10 to 2^22 (16 MiB of positions).
int slotBits(qsizetype positions)
{
    int bits = 10;
    while (bits < 22 && (qsizetype(1) << bits) < positions)
        ++bits;
    return bits;
}

quint32 slotOf(quint64 block, int bits)
{
    return quint32((block * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// How many bytes from `a` and `b` on are equal, at most `limit`.
qsizetype commonLength(const char* a, const char* b, qsizetype limit)
{
    qsizetype n = 0;
    for (; n + 8 <= limit; n += 8) {
        const quint64 differ = load64(a + n) ^ load64(b + n);
        if (differ)
            return n + std::countr_zero(differ) / 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

int numberSize(quint64 number)
{
    int size = 1;
    while ((number >>= 7) != 0) {
        --number;
        ++size;
    }
    return size;
}

void appendNumber(QByteArray& out, quint64 number)
{
    char bytes[10];
    int size = 0;
    for (;;) {
        const char low = char(number & 0x7F);
        number >>= 7;
        if (number == 0) {
            bytes[size++] = char(0x80 | low);
            break;
        }
        bytes[size++] = low;
        --number;
    }
    out.append(bytes, size);
}

// The signed distance of a copy's offset from the previous one, as BPS writes it.
quint64 encodedDistance(qint64 distance)
{
    return distance < 0 ? (quint64(-distance) << 1) | 1 : quint64(distance) << 1;
}

struct Match {
    BpsAction kind = TargetRead;
    qsizetype start = 0;  // where in the target it begins
    qsizetype from = 0;   // where in the source (SourceRead, SourceCopy) or target (TargetCopy) it reads
    qsizetype length = 0;
    qsizetype gain = 0;   // bytes saved over carrying them in a TargetRead
};

// A greedy encoder: at each byte of the target it weighs reading the source in place, copying
// from where the last copies left off (or as far past as the bytes carried since), and copying
// what a hash of the next block finds in the source or in the target written so far; it takes
// the match that saves the most, and carries a byte that no match pays for. Deterministic: the
// same files give the same patch.
class PatchEncoder {
public:
    PatchEncoder(const QByteArray& source, const QByteArray& target, QByteArray& patch)
        : s_(source.constData()), n_(source.size()), t_(target.constData()), m_(target.size()), patch_(patch),
          // A quarter as many slots as positions: a later block's position displaces an earlier one's,
          // but a moved block has many, and a table that stays in the cache is filled many times faster.
          // The target's table holds only bytes that did not stay in place, seldom many.
          sourceBits_(slotBits(n_ / 4)), targetBits_(slotBits(m_ / 8)),
          sourceSlots_(n_ >= kBlock ? std::size_t(1) << sourceBits_ : 0, -1),
          targetSlots_(m_ >= kBlock ? std::size_t(1) << targetBits_ : 0, -1)
    {
        // Within a run of one byte only its start is kept: a copy of the run from its start reaches furthest.
        for (qsizetype p = 0; p + kBlock <= n_; ++p) {
            const quint64 block = load64(s_ + p);
            if (p == 0 || block != load64(s_ + p - 1))
                sourceSlots_[slotOf(block, sourceBits_)] = qint32(p);
        }
    }

    void run()
    {
        qsizetype at = 0;
        while (at < m_) {
            indexTarget(at);
            const Match match = bestMatch(at);
            if (match.gain >= kMinimumGain) {
                write(match);
                at = match.start + match.length;
            } else {
                ++at;
            }
        }
        writeCarried(m_);
    }

private:
    // Lets copies find the target's bytes before `end`, those that the source does not hold already.
    void indexTarget(qsizetype end)
    {
        for (; indexed_ < end && indexed_ + kBlock <= m_; ++indexed_) {
            const quint64 block = load64(t_ + indexed_);
            if (indexed_ == 0 || block != load64(t_ + indexed_ - 1))
                targetSlots_[slotOf(block, targetBits_)] = qint32(indexed_);
        }
    }

    Match bestMatch(qsizetype at) const
    {
        Match best;
        if (at < n_)
            consider(best, SourceRead, at, at);
        const qsizetype carried = at - carriedFrom_;
        consider(best, SourceCopy, at, sourceOffset_);
        consider(best, SourceCopy, at, sourceOffset_ + carried);
        consider(best, TargetCopy, at, targetOffset_);
        consider(best, TargetCopy, at, targetOffset_ + carried);
        // A run: the byte before repeated.
        if (at > 0 && t_[at - 1] == t_[at])
            consider(best, TargetCopy, at, at - 1);
        if (at + kBlock <= m_) {
            const quint64 block = load64(t_ + at);
            if (!sourceSlots_.empty())
                consider(best, SourceCopy, at, sourceSlots_[slotOf(block, sourceBits_)]);
            consider(best, TargetCopy, at, targetSlots_[slotOf(block, targetBits_)]);
        }
        return best;
    }

    void consider(Match& best, BpsAction kind, qsizetype at, qsizetype from) const
    {
        const bool fromTarget = kind == TargetCopy;
        if (from < 0 || (fromTarget ? from >= at : from >= n_))
            return;
        const char* base = fromTarget ? t_ : s_;
        qsizetype start = at;
        qsizetype length = commonLength(base + from, t_ + at, std::min(m_ - at, fromTarget ? m_ - at : n_ - from));
        if (length == 0)
            return;
        // Bytes still to be carried may be part of the match too.
        while (start > carriedFrom_ && from > 0 && base[from - 1] == t_[start - 1]) {
            --start;
            --from;
            ++length;
        }
        qsizetype cost = numberSize((quint64(length - 1) << 2) | kind);
        if (kind == SourceCopy)
            cost += numberSize(encodedDistance(from - sourceOffset_));
        else if (kind == TargetCopy)
            cost += numberSize(encodedDistance(from - targetOffset_));
        if (length - cost > best.gain)
            best = {kind, start, from, length, length - cost};
    }

    // The bytes from the end of the last match to `end` as one TargetRead.
    void writeCarried(qsizetype end)
    {
        if (end <= carriedFrom_)
            return;
        indexTarget(end);
        appendNumber(patch_, (quint64(end - carriedFrom_ - 1) << 2) | TargetRead);
        patch_.append(t_ + carriedFrom_, end - carriedFrom_);
        carriedFrom_ = end;
    }

    void write(const Match& match)
    {
        writeCarried(match.start);
        appendNumber(patch_, (quint64(match.length - 1) << 2) | match.kind);
        if (match.kind == SourceCopy) {
            appendNumber(patch_, encodedDistance(match.from - sourceOffset_));
            sourceOffset_ = match.from + match.length;
        } else if (match.kind == TargetCopy) {
            appendNumber(patch_, encodedDistance(match.from - targetOffset_));
            targetOffset_ = match.from + match.length;
        }
        carriedFrom_ = match.start + match.length;
        // What was read from the source in place, a SourceRead finds there; only bytes that moved
        // or are new go into the target's table.
        if (match.kind == SourceRead) {
            indexTarget(match.start);
            indexed_ = std::max(indexed_, carriedFrom_);
        }
    }

    const char* s_;
    qsizetype n_;
    const char* t_;
    qsizetype m_;
    QByteArray& patch_;
    int sourceBits_;
    int targetBits_;
    std::vector<qint32> sourceSlots_;
    std::vector<qint32> targetSlots_;
    qsizetype indexed_ = 0;      // target positions before it are in the table, or came from the source
    qsizetype carriedFrom_ = 0;  // the first target byte no action has written yet
    qsizetype sourceOffset_ = 0; // where the next SourceCopy's distance is counted from
    qsizetype targetOffset_ = 0; // and the next TargetCopy's
};

} // namespace

QByteArray makeBpsPatch(const QByteArray& source, const QByteArray& target, const QByteArray& metadata)
{
    QByteArray patch(kMagic, kMagicSize);
    appendNumber(patch, quint64(source.size()));
    appendNumber(patch, quint64(target.size()));
    appendNumber(patch, quint64(metadata.size()));
    patch += metadata;
    PatchEncoder(source, target, patch).run();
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
                        .arg(crcText(header.sourceCrc), crcText(sourceCrc)));
    if (header.targetSize > quint64(targetLimit))
        throw Error(QStringLiteral("the patch makes a file of %1 bytes, more than the %2 this program writes")
                        .arg(header.targetSize).arg(targetLimit));

    // Skip the header again: the reader stands after the metadata.
    PatchReader reader(patch, kMagicSize);
    reader.number();
    reader.number();
    reader.bytes(reader.number());

    const qint64 size = qint64(header.targetSize);
    // Every byte is written by an action before the size is checked, so none needs clearing first.
    QByteArray target(size, Qt::Uninitialized);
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
        case TargetRead:
            std::copy_n(reader.bytes(length), n, out + written);
            break;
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
            // A copy may read what it writes itself, repeating the bytes between its offset and its
            // end: each block copied doubles what the next may take without overlapping.
            for (qint64 done = 0; done < n;) {
                const qint64 block = std::min(n - done, written + done - targetOffset);
                std::memcpy(out + written + done, out + targetOffset, size_t(block));
                done += block;
            }
            targetOffset += n;
            break;
        }
        written += n;
    }
    if (written != size)
        damaged(QStringLiteral("its actions write %1 of the %2 bytes of the target").arg(written).arg(size));
    const quint32 targetCrc = crc32(target);
    if (targetCrc != header.targetCrc)
        damaged(QStringLiteral("it makes a file with the CRC32 %1 instead of %2").arg(crcText(targetCrc), crcText(header.targetCrc)));
    return target;
}

void applyBpsPatchFile(const QString& patchPath, const QString& base, const QString& out)
{
    // A patch may carry all of a target as large as any file read whole, and then some.
    const QByteArray patch = readWholeFile(patchPath, kWholeFileLimit * 2, QStringLiteral("a BPS patch"));
    const QByteArray source = readWholeFile(base, kWholeFileLimit);
    QByteArray target;
    // Only applying is wrapped, as its errors do not know the file names.
    try {
        target = applyBpsPatch(patch, source, kWholeFileLimit);
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1 onto %2: %3").arg(patchPath, base, e.message()));
    }
    saveFileAtomically(out, target);
}

} // namespace vok
