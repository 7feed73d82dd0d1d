// The BPS codec: its numbers and checksum against known values, each of the four actions read
// from patches put together by hand, refusals of damaged ones, and the patches the encoder makes.

#include "formats/bps_patch.h"
#include "files/errors.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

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
        {"a SourceCopy past its end", patchOf(source, "89x", action(2, 3) + relative(8)), source, "outside the source"},
        {"a TargetCopy of nothing", patchOf(source, "00", action(3, 2) + relative(0)), source, "not written yet"},
        {"a TargetCopy ahead of what is written", patchOf(source, "0101", action(0, 2) + action(3, 2) + relative(2)), source,
         "not written yet"},
        {"a SourceRead past the source's end", patchOf(source, "0123456789ab", action(0, 12)), source,
         "past the end of the source"},
        {"a TargetRead into the checksums", patchOf(source, "0123", action(1, 4) + "01"), source, "runs into the checksums"},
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
    EXPECT_THROW(applyBpsPatch(makeBpsPatch(source, QByteArray(2000, 'x')), source, 1000), Error);
}

namespace {

// The kinds of the actions a patch holds, read as a decoder reads them.
std::set<int> actionKinds(const QByteArray& patch)
{
    qsizetype at = 4;
    const auto number = [&] {
        quint64 data = 0, shift = 1;
        for (;;) {
            const quint8 x = quint8(patch[at++]);
            data += (x & 0x7F) * shift;
            if (x & 0x80)
                return data;
            shift <<= 7;
            data += shift;
        }
    };
    number();
    number();
    at += qsizetype(number());
    std::set<int> kinds;
    while (at < patch.size() - 12) {
        const quint64 command = number();
        kinds.insert(int(command & 3));
        if ((command & 3) == 1)
            at += qsizetype(command >> 2) + 1;
        else if ((command & 3) > 1)
            number();
    }
    return kinds;
}

QByteArray randomBytes(std::mt19937& random, qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

// A target made of the source's pieces where they are, pieces of it moved, pieces of the target
// repeated, runs of one byte and new bytes, in random order and lengths.
QByteArray changedCopy(std::mt19937& random, const QByteArray& source)
{
    QByteArray target;
    const auto below = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % quint32(n)); };
    while (target.size() < source.size() + 200) {
        const qsizetype length = 1 + below(300);
        switch (random() % 5) {
        case 0:
            target += source.mid(target.size(), length);
            break;
        case 1:
            target += source.mid(below(source.size()), length);
            break;
        case 2:
            target += target.mid(below(target.size()), length);
            break;
        case 3:
            target += QByteArray(length, char(random()));
            break;
        default:
            target += randomBytes(random, below(20) + 1);
        }
    }
    return target.left(below(source.size() + 200));
}

// A level of random pixels, and the same with a rectangle painted over it in one colour.
std::pair<QByteArray, QByteArray> paintedLevel(int left, int top, int width, int height)
{
    constexpr int kSide = 420;
    std::mt19937 random(7);
    const QByteArray level = randomBytes(random, kSide * kSide);
    QByteArray painted = level;
    for (int y = top; y < top + height; ++y)
        painted.replace(y * kSide + left, width, QByteArray(width, char(17)));
    return {level, painted};
}

} // namespace

// Random pairs of files, of every relation a change makes, give patches that make the target,
// the same patch each time; together they use every action.
TEST(BpsPatch, RandomChangesComeBackThroughEveryAction)
{
    std::mt19937 random(1234);
    std::set<int> seen;
    constexpr int kPairs = 300;
    for (int pair = 0; pair < kPairs; ++pair) {
        const QByteArray source = randomBytes(random, qsizetype(random() % 3000));
        const QByteArray target = changedCopy(random, source);
        const QByteArray patch = makeBpsPatch(source, target);
        ASSERT_EQ(applyBpsPatch(patch, source, target.size()), target) << "pair " << pair;
        ASSERT_EQ(makeBpsPatch(source, target), patch) << "the same files give the same patch";
        const std::set<int> kinds = actionKinds(patch);
        seen.insert(kinds.begin(), kinds.end());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    for (const auto& [source, target] : {std::pair<QByteArray, QByteArray>{{}, {}}, {{}, "abcabcabc"}, {"abc", {}}}) {
        EXPECT_EQ(applyBpsPatch(makeBpsPatch(source, target), source, 100), target);
    }
}

// What a change costs: a rectangle painted on a level is a source read and one copy per row
// (xdelta3 -9 needs about 850 bytes for one), a moved block one copy, and an unchanged file a few
// bytes.
TEST(BpsPatch, PatchesCarryOnlyWhatChanged)
{
    const auto [level, painted] = paintedLevel(200, 150, 100, 100);
    EXPECT_LE(makeBpsPatch(level, painted).size(), 700);

    std::mt19937 random(99);
    const QByteArray exe = randomBytes(random, 1 << 18);
    QByteArray moved = exe;
    moved.remove(40000, 8192);
    moved.insert(150000, exe.mid(40000, 8192));
    for (int edit = 0; edit < 12; ++edit)
        moved[qsizetype(random() % moved.size())] = char(random());
    EXPECT_LE(makeBpsPatch(exe, moved).size(), 200);
    EXPECT_LE(makeBpsPatch(exe, exe).size(), 30);
}
