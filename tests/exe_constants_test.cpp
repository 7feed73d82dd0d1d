/*
 * Checks the reading and writing of numeric constants kept at fixed offsets inside a game
 * executable, along with custom values at free offsets and the one-time backup. Most cases build a
 * synthetic executable in a temporary folder, run a library call on it and compare the resulting
 * bytes with a copy held in memory. Offsets and bytes written out as literals stand beside checks
 * made through the library's own table and encoder, so that the two can disagree. Several failure
 * cases also check what is left on disk after the exception.
 */
#include "formats/exe_constants.h"

#include "files/errors.h"
#include "support/fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace vok;
using vok::test::syntheticExeBytes;
using vok::test::TempFolder;

namespace {

using R = ConstantRow;

// Value arrays are indexed by the row's numeric value, so the rows have to run from 0 without gaps
// up to kConstantCount.
size_t at(ConstantRow r)
{
    return size_t(r);
}

// `exe` with `value` patched at every site of the constant, as a save must leave it.
void patchSites(QByteArray& exe, ConstantRow r, int value)
{
    // Replacing as many bytes as the encoding yields keeps the size of the array, so later sites
    // stay at their offsets.
    const ExeConstant& c = exeConstant(r);
    for (const qint64 site : c.sites())
        exe.replace(site, constantWidth(c.kind), encodeConstant(c.kind, value));
}

quint8 byteAt(const QByteArray& bytes, qint64 offset)
{
    // char may be signed, in which case a stored 0xC8 would compare as -56 instead of 200.
    return quint8(bytes.at(offset));
}

} // namespace

TEST(ExeConstants, TableStaysInItsOwnAreasAndNoTwoConstantsShareAByteOrAKey)
{
    // Areas of the executable that belong to the other tables.
    const std::pair<qint64, qint64> others[] = {{111430, 112197}, {112246, 115165}, {116773, 1 << 30}};
    const QRegularExpression snakeCase(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    // Holds single byte offsets, not sites, so a 16-bit constant at offset n also claims n + 1 and
    // a neighbour starting there is caught.
    std::set<qint64> taken;
    std::set<std::string_view> keys;
    for (const ExeConstant& c : exeConstants()) {
        EXPECT_TRUE(keys.insert(c.key).second) << c.key;
        EXPECT_TRUE(snakeCase.match(QLatin1String(c.key.data(), qsizetype(c.key.size()))).hasMatch()) << c.key;
        EXPECT_EQ(constantWithKey(c.key), c.row) << c.key;
        ASSERT_GE(c.siteCount, 1);
        for (const qint64 site : c.sites())
            for (int b = 0; b < constantWidth(c.kind); ++b) {
                EXPECT_TRUE(taken.insert(site + b).second) << c.key << " at " << site + b;
                for (const auto& [first, last] : others)
                    EXPECT_FALSE(site + b >= first && site + b <= last) << c.key << " at " << site + b;
            }
    }
    EXPECT_EQ(constantWithKey("MVK_edit10"), std::nullopt);
    // Every constant is read exactly once.
    std::set<ConstantRow> read(constantReadOrder().begin(), constantReadOrder().end());
    EXPECT_EQ(read.size(), size_t(kConstantCount));
}

TEST(ExeConstants, WriteTouchesExactlyTheSitesAndReadsBackFromTheFirst)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());

    // Row r gets 1000 + 37r, except the cases worth a look of their own.
    ConstantValues written{};
    // 37 is odd, so rows fewer than 256 apart differ even in their low byte, and a value swapped
    // between two such rows is noticed. Row 0 gives 1000 = 0x3E8 and row 1 gives 1037 = 0x40D.
    for (int r = 0; r < kConstantCount; ++r)
        written[size_t(r)] = 1000 + 37 * r;
    written[at(R::AimingTopLeft)] = 200;           // a signed byte: stored 0xC8, reads back -56
    written[at(R::RopeColour1)] = 77;         // three sites
    written[at(R::LaserWeaponNumber)] = 3;         // three sites
    written[at(R::BonusGravity)] = -2;             // two 16-bit sites
    written[at(R::WeaponBonusMaxExtraTime)] = 300; // 0x2C 0x01, next to the health bonus's
    written[at(R::WormGravity)] = 70000;           // low 16 bits: 4464

    writeConstants(path, [&](int r) { return std::optional<int>(written[size_t(r)]); });

    QByteArray expected = syntheticExeBytes();
    // patchSites shares the table and the encoder with the code under test, so a mistake in either
    // would appear on both sides. The literal offsets and bytes further down do not depend on
    // them.
    for (const ExeConstant& c : exeConstants())
        patchSites(expected, c.row, written[size_t(c.row)]);
    const QByteArray actual = dir.read(QStringLiteral("zeziv.exe"));
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);

    EXPECT_EQ(byteAt(actual, 12416), 0xC8);
    for (const qint64 site : {69586, 69743, 69843})
        EXPECT_EQ(byteAt(actual, site), 77) << site;
    for (const qint64 site : {15567, 38402, 40381})
        EXPECT_EQ(byteAt(actual, site), 3) << site;
    for (const qint64 site : {29379, 29385})
        EXPECT_EQ(actual.mid(site, 2), QByteArray("\xFE\xFF", 2)) << site;
    EXPECT_EQ(actual.mid(115170, 2), QByteArray("\x2C\x01", 2));

    const ConstantValues read = readConstants(path);
    EXPECT_EQ(read[at(R::AimingTopLeft)], -56);
    EXPECT_EQ(read[at(R::WeaponBonusMaxExtraTime)], 300);
    EXPECT_EQ(read[at(R::WormGravity)], 4464);
    EXPECT_EQ(read[at(R::BonusGravity)], -2);
    // These two rows kept 1000 + 37r, which is beyond a single byte, so equality means that both
    // bytes were written and read.
    EXPECT_EQ(read[at(R::RopeXSpeed)], written[at(R::RopeXSpeed)]);
    EXPECT_EQ(read[at(R::CpuChangeWeaponRight)], written[at(R::CpuChangeWeaponRight)]);
}

TEST(ExeConstants, ReadTakesTheFirstSiteOnly)
{
    TempFolder dir;
    QByteArray exe = syntheticExeBytes();
    // The three sites are made to disagree on purpose: 11 must come back whatever the other two
    // hold.
    exe[69586] = char(11);
    exe[69743] = char(22);
    exe[69843] = char(33);
    exe[12336] = char(0x80);
    const ConstantValues values = readConstants(dir.write(QStringLiteral("zeziv.exe"), exe));
    EXPECT_EQ(values[at(R::RopeColour1)], 11);
    EXPECT_EQ(values[at(R::AimingBottomRight)], -128);
}

TEST(ExeConstants, FailuresStopAtTheirConstant)
{
    TempFolder dir;
    // A file that ends before the computer player constants: the four aiming limits are read first.
    const QString shortPath = dir.write(QStringLiteral("short.exe"), syntheticExeBytes(50000));
    // The callback runs for each constant that was read, so the list records how far reading got,
    // and in what order, before the end of the file stopped it.
    std::vector<int> shown;
    EXPECT_THROW(readConstants(shortPath, [&](int r, int) { shown.push_back(r); }), InOutError);
    EXPECT_EQ(shown, (std::vector<int>{int(R::AimingBottomRight), int(R::AimingTopRight), int(R::AimingBottomLeft),
                                       int(R::AimingTopLeft)}));
    EXPECT_THROW(readConstants(dir.path(QStringLiteral("missing.exe"))), OpenError);

    // A value that cannot be had stops the write there; a row without a value keeps its sites.
    const QString path = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
    const int stop = int(R::CpuChangeButtonPress);
    const int skipped = int(R::CpuChangeWeaponLeft);
    EXPECT_THROW(writeConstants(path,
                                 [&](int r) -> std::optional<int> {
                                     if (r == stop)
                                         throw ConvertError(QStringLiteral("not a number"));
                                     if (r == skipped)
                                         return std::nullopt;
                                     return 5;
                                 }),
                 ConvertError);
    // Rows are written in ascending row order, and those before the stop are expected in the file
    // although the call threw: an exception from the callback does not undo them.
    QByteArray expected = syntheticExeBytes();
    for (int r = 0; r < stop; ++r)
        if (r != skipped)
            patchSites(expected, ConstantRow(r), 5);
    EXPECT_TRUE(dir.read(QStringLiteral("zeziv.exe")) == expected);
}

TEST(ExeConstants, CustomValuesByDataType)
{
    TempFolder dir;
    QByteArray exe = syntheticExeBytes(1000);
    // The bytes FF 80 give each type a different result: entry 0 reads -1, entry 1 reads 255,
    // entry 2 reads 0x80FF as signed, which is 33023 - 65536 = -32513, and entry 3 reads 33023.
    exe[100] = char(0xFF);
    exe[101] = char(0x80);
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);

    struct ReadCase {
        int entry;
        int expected;
    } reads[] = {{0, -1}, {1, 255}, {2, qint16(0x80FF)}, {3, 0x80FF}};
    for (const ReadCase& c : reads)
        EXPECT_EQ(readCustomValue(path, 100, c.entry), c.expected) << c.entry;

    struct WriteCase {
        int entry;
        int value;
        // Values that are too large lose their high bits: 70000 is 0x11170, which leaves 0x1170
        // and the bytes 70 11, and 300 is 0x12C, which leaves 2C. For the one-byte entries the
        // second byte is the file's old one.
        QByteArray bytes; // at offset 200 and 201 afterwards
    } writes[] = {
        {3, 70000, QByteArray("\x70\x11", 2)},
        {0, -1, QByteArray("\xFF") + exe.at(201)}, // one byte only
        {1, 300, QByteArray("\x2C") + exe.at(201)},
        {2, -2, QByteArray("\xFE\xFF", 2)},
    };
    for (const WriteCase& c : writes) {
        dir.write(QStringLiteral("zeziv.exe"), exe);
        writeCustomValue(path, 200, c.entry, c.value);
        const QByteArray after = dir.read(QStringLiteral("zeziv.exe"));
        EXPECT_EQ(after.mid(200, 2), c.bytes) << c.entry;
        EXPECT_EQ(after.left(200), exe.left(200));
        EXPECT_EQ(after.mid(202), exe.mid(202));
    }
    EXPECT_EQ(customDataTypeTexts().size(), kCustomDataTypeCount);
    EXPECT_EQ(customDataTypeTexts().at(0), QStringLiteral("\u2013128..127 signed 8-bit"));
}

TEST(ExeConstants, CustomAccessOutsideTheFileFailsAndWritesNothing)
{
    TempFolder dir;
    const QByteArray exe = syntheticExeBytes(1000);
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);

    EXPECT_THROW(readCustomValue(path, 1000, 1), InOutError);
    // Offset 999 is the last byte of the 1000-byte file; a two-byte value there would also need
    // byte 1000.
    EXPECT_THROW(readCustomValue(path, 999, 3), InOutError);
    EXPECT_THROW(readCustomValue(path, -1, 1), InOutError);
    EXPECT_EQ(readCustomValue(path, 999, 1), quint8(exe.at(999)));

    struct Case {
        qint64 offset;
        int entry;
    } refused[] = {{-1, 1}, {-2, 3}, {1000, 1}, {999, 3}, {5000000, 0}};
    // The whole file is compared after each refusal, so for offset 999 with a two-byte entry even
    // writing the one byte that fits would be seen.
    for (const Case& c : refused) {
        EXPECT_THROW(writeCustomValue(path, c.offset, c.entry, 7), Error) << c.offset;
        EXPECT_TRUE(dir.read(QStringLiteral("zeziv.exe")) == exe) << c.offset;
    }
    writeCustomValue(path, 998, 3, 0x0102); // the last two bytes are inside
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")).right(2), QByteArray("\x02\x01", 2));

    EXPECT_THROW(writeCustomValue(dir.path(QStringLiteral("none.exe")), 0, 1, 7), OpenError);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("none.exe"))));
    // Offset 0 lies inside the file, so the refusal here comes from the entry: the valid ones are
    // 0 to 3.
    EXPECT_THROW(writeCustomValue(path, 0, -1, 7), Error);
    EXPECT_THROW(readCustomValue(path, 0, 4), Error);
}

TEST(ExeConstants, BackupPaths)
{
    struct Case {
        QString exe;
        QString backup;
    } cases[] = {
        {QStringLiteral("/games/zeziv/ZEZIV.EXE"), QStringLiteral("/games/zeziv/ZEZIV.vokbackup")},
        {QStringLiteral("/games/my.zeziv.exe"), QStringLiteral("/games/my.zeziv.vokbackup")},
        {QStringLiteral("/games/v1.2/zeziv"), QStringLiteral("/games/v1.2/zeziv.vokbackup")},
    };
    // Just the last extension is replaced: my.zeziv.exe loses .exe alone, and the dot in the
    // folder v1.2 is not mistaken for the start of an extension.
    for (const Case& c : cases)
        EXPECT_EQ(backupPath(c.exe), c.backup);
}

TEST(ExeConstants, BackupIsMadeOnceAndNeverReplaced)
{
    TempFolder dir;
    const QByteArray first = syntheticExeBytes(5000);
    const QString path = dir.write(QStringLiteral("ZEZIV.EXE"), first);

    const BackupResult made = makeBackupOnce(path);
    EXPECT_TRUE(made.made);
    EXPECT_EQ(made.path, dir.path(QStringLiteral("ZEZIV.vokbackup")));
    EXPECT_TRUE(dir.read(QStringLiteral("ZEZIV.vokbackup")) == first);

    dir.write(QStringLiteral("ZEZIV.EXE"), QByteArray(5000, 'x'));
    const BackupResult again = makeBackupOnce(path);
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.path, made.path);
    EXPECT_TRUE(dir.read(QStringLiteral("ZEZIV.vokbackup")) == first);
}

TEST(ExeConstants, FailedBackupLeavesNoFileBehind)
{
    TempFolder dir;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
    try {
        // The limit lasts until the end of the try block, so it covers the copy but neither the
        // file written before it nor the checks after it.
        const vok::test::FileSizeLimit limit(4096);
        makeBackupOnce(path);
        ADD_FAILURE() << "a backup was made past the file-size limit";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("I/O error on %1: cannot make the backup of %2: File too large")
                                   .arg(dir.path(QStringLiteral("zeziv.vokbackup")), path));
    }
    // Neither the backup nor a half-written temporary copy is left in the folder.
    EXPECT_EQ(QDir(dir.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("zeziv.exe")});
    EXPECT_THROW(makeBackupOnce(dir.path(QStringLiteral("missing.exe"))), InOutError);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("missing.vokbackup"))));
}
