/*
 * Checks that weapon data survives the trip between an executable's bytes and a table in memory.
 * One test pins where the field columns and name records sit in the file; others encode names,
 * store out-of-range numbers, and read, edit and write back synthetic executables, comparing the
 * resulting bytes. Tables and temporary files are local to each test, so the order of the tests
 * does not matter.
 */
#include "formats/weapon_table.h"

#include "files/errors.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::weaponField;
using vok::test::syntheticExeBytes;
using vok::test::TempFolder;

namespace {

// A synthetic executable whose name records are in the written form, so a read and a write
// without edits must give the same bytes back.
QByteArray exeWithWrittenNames()
{
    QByteArray exe = syntheticExeBytes();
    // The synthetic names are overwritten record by record, 14 bytes apart. Entry 5 fills all 13
    // characters and entry 6 is empty, so both extremes of a name's length go through the round
    // trip.
    for (int i = 0; i < kWeaponCount; ++i) {
        QString name = QStringLiteral("WEAPON %1").arg(i + 1);
        if (i == 5)
            name = QStringLiteral("THIRTEENCHARS");
        if (i == 6)
            name.clear();
        exe.replace(kWeaponNamesOffset + 14 * i, 14, WeaponTable::encodeNameRecord(name));
    }
    return exe;
}

} // namespace

TEST(WeaponFields, LayoutOfTheBlock)
{
    // Values are stored column by column: a field's 40 values lie together, and weapon w is at
    // column + w * width. 39 one-byte and 10 two-byte fields make 59 bytes a weapon, and 40
    // weapons make the block's 2360 bytes.
    const auto& fields = weaponFields();
    int oneByte = 0, twoByte = 0;
    for (const TableField& f : fields)
        (f.width == 1 ? oneByte : twoByte)++;
    EXPECT_EQ(oneByte, 39);
    EXPECT_EQ(twoByte, 10);

    // Weapon 40's gravity sits at file offsets 113044-113045; the block's last byte is its particle_trail_delay.
    const TableField& gravity = fields[weaponField("gravity")];
    // Weapon 40 has index 39 and gravity is two bytes wide: 112806 + 160 + 78 = 113044.
    EXPECT_EQ(kWeaponBlockOffset + gravity.column + 39 * gravity.width, 113044);
    const TableField& last = fields[weaponField("particle_trail_delay")];
    EXPECT_EQ(kWeaponBlockOffset + last.column + 39 * last.width, 115165);
    EXPECT_EQ(kWeaponBlockOffset + kWeaponBlockSize, 115166);
    EXPECT_EQ(kWeaponNamesOffset + kWeaponNameTableSize, kWeaponBlockOffset);

    EXPECT_EQ(fields[kWeaponIndexField].key, "weapon_index");
    EXPECT_EQ(fields[kWeaponIndexField].column, 120);
    EXPECT_EQ(fields[weaponField("splinter_type")].list, ValueList::ObjectType);
    EXPECT_EQ(weaponFieldIndex("GRAVITY"), -1); // the plugin's name is no key
    EXPECT_EQ(weaponFieldIndex(""), -1);
}

TEST(WeaponTable, NameRecords)
{
    EXPECT_EQ(WeaponTable::encodeNameRecord(QStringLiteral("SHOTGUN")),
              QByteArray("\x07SHOTGUN\0\0\0\0\0\0", 14));
    EXPECT_EQ(WeaponTable::encodeNameRecord(QStringLiteral("THIRTEENCHARS")), QByteArray("\x0d" "THIRTEENCHARS"));
    // The fourteenth character is cut off, since one length byte and 13 characters fill the
    // record. The literal is split because F is a hex digit and would otherwise be taken into the
    // \x0d escape.
    EXPECT_EQ(WeaponTable::encodeNameRecord(QStringLiteral("FOURTEENCHARSX")), QByteArray("\x0d" "FOURTEENCHARS"));
    EXPECT_EQ(WeaponTable::encodeNameRecord(QString()), QByteArray(14, '\0'));

    EXPECT_EQ(WeaponTable::decodeNameCharacters(QByteArray("THIRTEENCHARS")), QStringLiteral("THIRTEENCHARS"));
    EXPECT_EQ(WeaponTable::decodeNameCharacters(QByteArray("LARPA\0\0\0\0\0\0\0\0", 13)), QStringLiteral("LARPA"));
    // Decoding stops at the first zero byte, so leftover characters behind it are dropped.
    EXPECT_EQ(WeaponTable::decodeNameCharacters(QByteArray("AB\0CD\0\0\0\0\0\0\0\0", 13)), QStringLiteral("AB"));
}

TEST(WeaponTable, ReadTakesCharactersNotTheLengthByte)
{
    TempFolder dir;
    QByteArray exe = syntheticExeBytes();
    // The length byte says 3 while five letters follow; LARPA must come back, not LAR.
    exe.replace(kWeaponNamesOffset + 14 * 2, 14, QByteArray("\x03LARPA\0\0\0\0\0\0\0\0", 14));
    WeaponTable table;
    table.readFromExecutable(dir.write("zeziv.exe", exe));
    EXPECT_EQ(table.name(2), QStringLiteral("LARPA"));
    EXPECT_EQ(table.block(), exe.mid(kWeaponBlockOffset, kWeaponBlockSize));
}

TEST(WeaponTable, StoredValuesKeepTheirLowBits)
{
    struct Case { const char* key; int stored; int readBack; };
    // hit_damage is one unsigned byte and gravity two signed ones: 300 is 0x12C and leaves 0x2C =
    // 44, while 40000 reads back as 40000 - 65536 = -25536.
    const Case cases[] = {
        {"hit_damage", 300, 44}, {"hit_damage", -1, 255}, {"hit_damage", 255, 255},
        {"gravity", 40000, -25536}, {"gravity", -5000, -5000}, {"gravity", 32767, 32767},
        {"start_frame", -1, -1}, {"shot_type", 20, 20},
    };
    for (const Case& c : cases) {
        WeaponTable table;
        table.setFieldValue(39, weaponField(c.key), c.stored);
        EXPECT_EQ(table.fieldValue(39, weaponField(c.key)), c.readBack) << c.key << " " << c.stored;
    }

    // -5000 is 0x78 0xEC, little-endian, at weapon 40's gravity.
    WeaponTable table;
    table.setFieldValue(39, weaponField("gravity"), -5000);
    EXPECT_EQ(table.block().mid(160 + 78, 2), QByteArray("\x78\xEC"));
    // A new table's block is all zeros, so exactly two non-zero bytes prove that the store touched
    // no neighbour.
    EXPECT_EQ(table.block().count('\0'), kWeaponBlockSize - 2);
}

TEST(WeaponTable, ReadThenWriteLeavesTheExecutableIdentical)
{
    TempFolder dir;
    const QByteArray exe = exeWithWrittenNames();
    const QString path = dir.write("zeziv.exe", exe);
    WeaponTable table;
    table.readFromExecutable(path);
    EXPECT_EQ(table.name(5), QStringLiteral("THIRTEENCHARS"));
    EXPECT_EQ(table.name(6), QString());
    table.writeToExecutable(path);
    EXPECT_EQ(dir.read("zeziv.exe"), exe);
}

TEST(WeaponTable, WriteChangesOnlyTheTableBytes)
{
    TempFolder dir;
    const QByteArray exe = exeWithWrittenNames();
    const QString path = dir.write("zeziv.exe", exe);
    WeaponTable table;
    table.readFromExecutable(path);
    table.setName(0, QStringLiteral("SHOTGUN"));
    table.setFieldValue(39, weaponField("particle_trail_delay"), 0x5A);
    table.writeToExecutable(path);

    QByteArray expected = exe;
    expected.replace(kWeaponNamesOffset, 14, QByteArray("\x07SHOTGUN\0\0\0\0\0\0", 14));
    expected[115165] = 0x5A;
    EXPECT_EQ(dir.read("zeziv.exe"), expected);
}

TEST(WeaponTable, FailuresLeaveTableAndFileAlone)
{
    TempFolder dir;
    WeaponTable table;
    table.readFromExecutable(dir.write("good.exe", exeWithWrittenNames()));
    const QByteArray before = table.block();

    // One byte short of the block's end.
    const QString shortPath = dir.write("short.exe", syntheticExeBytes(115165));
    // A failed read must not leave part of the new data behind, so the block and the first name
    // are compared with those of the good file.
    EXPECT_THROW(table.readFromExecutable(shortPath), InOutError);
    EXPECT_THROW(table.readFromExecutable(dir.path("missing.exe")), Error);
    EXPECT_EQ(table.block(), before);
    EXPECT_EQ(table.name(0), QStringLiteral("WEAPON 1"));

    // Writing never grows a short file, and a table without names writes nothing.
    EXPECT_THROW(table.writeToExecutable(shortPath), InOutError);
    EXPECT_EQ(dir.read("short.exe"), syntheticExeBytes(115165));
    const QString path = dir.write("zeziv.exe", syntheticExeBytes());
    EXPECT_THROW(WeaponTable().writeToExecutable(path), Error);
    EXPECT_EQ(dir.read("zeziv.exe"), syntheticExeBytes());
}
