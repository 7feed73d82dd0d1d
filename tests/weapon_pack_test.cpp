/*
 * Pins down the weapon pack format byte by byte: 2920 bytes taken from two areas of the
 * executable, then a question field of 180 bytes, 3100 in all. A table is read from a synthetic
 * executable, saved as a pack and read back, and the result is compared both with the executable's
 * bytes and with the table. The remaining tests cover the limits of the question field and the
 * input that must be refused, including that a refused save leaves the target as it was.
 */
#include "formats/weapon_pack.h"

#include "files/errors.h"
#include "files/files.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::TempFolder;

namespace {

// Puts a freshly encoded name into each 14 byte record, so that the pack's name area can be
// compared with the executable byte for byte. Each replacement has to be 14 bytes long too, or all
// later offsets would shift.
QByteArray exeWithWrittenNames()
{
    QByteArray exe = vok::test::syntheticExeBytes();
    for (int i = 0; i < kWeaponCount; ++i)
        exe.replace(kWeaponNamesOffset + 14 * i, 14, WeaponTable::encodeNameRecord(QStringLiteral("ARM %1").arg(i)));
    return exe;
}

} // namespace

TEST(WeaponPack, HoldsTheExecutableAreasThenTheQuestion)
{
    TempFolder dir;
    const QByteArray exe = exeWithWrittenNames();
    WeaponTable table;
    table.readFromExecutable(dir.write(QStringLiteral("zeziv.exe"), exe));
    const QString path = dir.path(QStringLiteral("all.wpk"));
    saveWeaponPack(path, table, QStringLiteral("install?\nreally"));

    const QByteArray pack = dir.read(QStringLiteral("all.wpk"));
    ASSERT_EQ(pack.size(), kWeaponPackSize);
    // The areas adjoin in the executable, 112246 + 560 = 112806, but the pack holds the later one
    // first.
    EXPECT_EQ(pack.left(2920), exe.mid(112806, 2360) + exe.mid(112246, 560));
    // The line feed becomes CR LF, which makes the question 8 + 2 + 6 = 16 bytes; 164 zeros fill
    // the field up to 180. Reading it back gives the CR LF, not the single line feed that was
    // passed in.
    EXPECT_EQ(pack.mid(2920), QByteArray("install?\r\nreally") + QByteArray(164, '\0'));

    const WeaponPack decoded = readWeaponPack(path);
    EXPECT_EQ(decoded.block, table.block());
    EXPECT_EQ(decoded.names, table.names());
    EXPECT_EQ(decoded.question, QStringLiteral("install?\r\nreally"));
}

TEST(WeaponPack, QuestionField)
{
    const QString full(180, QLatin1Char('q'));
    // A question of exactly 180 characters fills the field and leaves no room for a closing zero,
    // so decoding must also stop at the field's end.
    EXPECT_EQ(encodePackQuestion(full), full.toLatin1());
    EXPECT_EQ(decodePackQuestion(encodePackQuestion(full)), full);
    EXPECT_EQ(encodePackQuestion(full + QStringLiteral("cut")), full.toLatin1());
    // A line break counts two, also where it is cut.
    EXPECT_EQ(packQuestionLength(QStringLiteral("a\nb")), 4);
    // 179 + 2 + 1 = 182 bytes, cut at 180: the carriage return stays and its line feed is lost.
    EXPECT_EQ(encodePackQuestion(QString(179, QLatin1Char('q')) + QStringLiteral("\nz")),
              QByteArray(179, 'q') + '\r');
    EXPECT_EQ(encodePackQuestion(QString()), QByteArray(180, '\0'));
    // Decoding ends at the first zero byte; what follows it in the field is dropped.
    EXPECT_EQ(decodePackQuestion(QByteArray("ab\0cd", 5) + QByteArray(175, '\0')), QStringLiteral("ab"));
}

TEST(WeaponPack, RefusedBeforeAnythingIsWritten)
{
    TempFolder dir;
    // No names yet: nothing may be written, an older pack stays as it was.
    const QString path = dir.write(QStringLiteral("old.wpk"), QByteArray(3100, 'o'));
    EXPECT_THROW(saveWeaponPack(path, WeaponTable(), QStringLiteral("q")), Error);
    EXPECT_EQ(dir.read(QStringLiteral("old.wpk")), QByteArray(3100, 'o'));
    EXPECT_THROW(saveWeaponPack(dir.path(QStringLiteral("new.wpk")), WeaponTable(), QStringLiteral("q")), Error);
    EXPECT_FALSE(fileExists(dir.path(QStringLiteral("new.wpk"))));

    // decodeWeaponPack wants exactly 3100 bytes, so one more is refused like one less. Cutting a
    // longer file down is left to readWeaponPack.
    for (const int size : {0, 2920, 3099, 3101})
        EXPECT_THROW(decodeWeaponPack(QByteArray(size, 'x')), Error) << size;
    EXPECT_THROW(readWeaponPack(dir.path(QStringLiteral("missing.wpk"))), Error);
}

TEST(WeaponPack, FileIsReadAsItsFirst3100BytesAndAShorterOneIsRefused)
{
    TempFolder dir;
    WeaponTable table;
    table.readFromExecutable(dir.write(QStringLiteral("zeziv.exe"), exeWithWrittenNames()));
    const QString path = dir.path(QStringLiteral("all.wpk"));
    saveWeaponPack(path, table, QStringLiteral("sure?"));
    const QByteArray pack = dir.read(QStringLiteral("all.wpk"));

    const WeaponPack longer = readWeaponPack(dir.write(QStringLiteral("long.wpk"), pack + QByteArray(500, 'z')));
    EXPECT_EQ(longer.block, table.block());
    EXPECT_EQ(longer.names, table.names());
    EXPECT_EQ(longer.question, QStringLiteral("sure?"));

    const QString shorter = dir.write(QStringLiteral("short.wpk"), pack.left(3099));
    try {
        readWeaponPack(shorter);
        ADD_FAILURE() << "a short pack was read";
    } catch (const Error& e) {
        // The message gives the path, the size found and the size needed, so all three must reach
        // the place where it is built.
        EXPECT_EQ(e.message(), shorter + QStringLiteral(" is too short to be a weapon pack: 3099 bytes, at least 3100 needed"));
    }
}
