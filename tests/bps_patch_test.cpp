// The BPS codec: its numbers and checksum against known values, and each of the four actions
// read from patches put together by hand.

#include "formats/bps_patch.h"
#include "files/errors.h"

#include <gtest/gtest.h>

using namespace vok;

namespace {

// The least significant byte comes first: 0xCBF43926 gives 26 39 F4 CB.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// The length is stored less one, above two bits of kind: action(3, 4) is 3 << 2 | 3 = 15. A length
// of 0 would wrap round to a huge number, so it must be at least 1.
QByteArray action(int kind, quint64 length)
{
    return encodeBpsNumber(((length - 1) << 2) | quint64(kind));
}

// The sign goes in the lowest bit and the size above it: 3 becomes 6, and -7 becomes 7 << 1 | 1 =
// 15.
QByteArray relative(qint64 distance)
{
    return encodeBpsNumber(quint64(distance < 0 ? -distance : distance) << 1 | (distance < 0 ? 1 : 0));
}

// A patch of the given actions, with its header and its three checksums.
QByteArray patchOf(const QByteArray& source, const QByteArray& target, const QByteArray& actions)
{
    QByteArray patch = "BPS1" + encodeBpsNumber(quint64(source.size())) + encodeBpsNumber(quint64(target.size()))
                       + encodeBpsNumber(3) + "abc" + actions + littleEndian32(crc32(source)) + littleEndian32(crc32(target));
    // The last checksum covers everything before it, the other two included, so a patch with bad
    // actions still gets past it and fails on the actions themselves.
    return patch + littleEndian32(crc32(patch));
}

} // namespace

TEST(BpsPatch, NumbersAndChecksumHaveTheirPublishedValues)
{
    // Seven bits go in each byte, lowest first, with the high bit set on the last one. One is
    // taken off what remains after each byte: 128 leaves 1, less one is 0, giving 00 80. Values
    // holding a zero byte need their length given, or the string would end there.
    const struct {
        quint64 number;
        QByteArray bytes;
    } numbers[] = {{0, "\x80"}, {1, "\x81"}, {127, "\xff"}, {128, QByteArray("\x00\x80", 2)},
                   {129, QByteArray("\x01\x80", 2)}, {16511, "\x7f\xff"}, {16512, QByteArray("\x00\x00\x80", 3)}};
    for (const auto& n : numbers)
        EXPECT_EQ(encodeBpsNumber(n.number).toHex(), n.bytes.toHex()) << n.number;
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(QByteArray()), 0u);
}

// SourceRead, TargetRead, SourceCopy backwards and forwards, and a TargetCopy that reads the
// bytes it writes (a run).
TEST(BpsPatch, EveryActionWritesItsBytes)
{
    const QByteArray source = "0123456789";
    const QByteArray target = "012xy" "xyxy" "789" "34";
    // SourceRead gives "012" and TargetRead "xy". The TargetCopy starts at 3 and reads four bytes,
    // the last two being ones it has just written. The first SourceCopy goes from 0 to 7 and ends
    // at 10, so -7 brings the next to 3, for "34".
    const QByteArray actions = action(0, 3) + action(1, 2) + "xy" + action(3, 4) + relative(3) + action(2, 3)
                               + relative(7) + action(2, 2) + relative(-7);
    const QByteArray patch = patchOf(source, target, actions);
    EXPECT_EQ(applyBpsPatch(patch, source, 1000), target);
    EXPECT_EQ(readBpsPatchHeader(patch).metadata, QByteArray("abc"));
    EXPECT_EQ(applyBpsPatch(makeBpsPatch(source, target), source, 1000), target);
}

// A damaged or foreign patch is refused with what is wrong; nothing is made of it.
TEST(BpsPatch, ABadPatchIsRefusedSayingWhy)
{
    const QByteArray source = "0123456789";
    const QByteArray good = makeBpsPatch(source, "0123abc789");
    QByteArray flipped = good;
    flipped[6] = char(flipped[6] ^ 0x40);
    // The first row also breaks the patch checksum, so its message shows that the marker is looked
    // at first. "0123456780" has the right length and only its CRC32 differs.
    const struct {
        const char* what;
        QByteArray patch;
        QByteArray source;
        const char* says;
    } cases[] = {
        {"not BPS", "IPS!" + good.mid(4), source, "not a BPS patch"},
        {"a changed byte", flipped, source, "damaged"},
        {"another source", good, "0123456780", "with the CRC32 "},
        {"a shorter source", good, "012345678", "for a file of 10 bytes, and this one has 9 bytes"},
        {"a SourceCopy before the source", patchOf(source, "01", action(2, 2) + relative(-1)), source, "outside the source"},
        {"a TargetCopy of nothing", patchOf(source, "00", action(3, 2) + relative(0)), source, "not written yet"},
        {"actions past the target", patchOf(source, "01", action(0, 3)), source, "past the 2 bytes"},
        {"too few actions", patchOf(source, "0123", action(0, 2)), source, "write 2 of the 4 bytes"},
        {"a wrong target CRC", patchOf(source, "01", action(0, 1) + action(1, 1) + "x"), source, "instead of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            applyBpsPatch(c.patch, c.source, 1000);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
    }
    // The target of 2000 bytes is over the 1000 allowed by the last argument.
    EXPECT_THROW(applyBpsPatch(makeBpsPatch(source, QByteArray(2000, 'x')), source, 1000), Error);
}
