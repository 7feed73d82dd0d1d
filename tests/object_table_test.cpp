#include "formats/object_table.h"

#include "formats/value_lists.h"
#include "files/errors.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::syntheticExeBytes;
using vok::test::TempFolder;

namespace {

qint64 fileOffset(int object, ObjectField field)
{
    const TableField& f = objectField(field);
    return kObjectTableOffset + f.column + object * f.width;
}

} // namespace

TEST(ObjectFields, LayoutOfTheBlock)
{
    int twoByte = 0;
    for (const TableField& f : objectFields())
        twoByte += f.width == 2;
    EXPECT_EQ(twoByte, 4);

    // Object 5's gravity sits at 111464-111465; the block's last byte is object 23's
    // explode_time_variation.
    EXPECT_EQ(fileOffset(5, ObjectField::gravity), 111464);
    EXPECT_EQ(fileOffset(23, ObjectField::explode_time_variation), 112197);
    EXPECT_EQ(kObjectTableOffset + kObjectTableSize, 112198);

    EXPECT_EQ(objectField(ObjectField::create_on_explosion).list, ValueList::ObjectExplosion);
    EXPECT_EQ(objectField(ObjectField::leave_object_trail).list, ValueList::ObjectExplosion);
    EXPECT_EQ(objectField(ObjectField::map_change_on_hit).list, ValueList::MapChange);
    EXPECT_EQ(objectField(ObjectField::splinter_type).list, ValueList::ObjectType);
    EXPECT_EQ(objectExplosionList().size(), 15);
    EXPECT_EQ(objectExplosionList().last(), QStringLiteral("14 - Undefined"));
}

TEST(ObjectFields, NamesMatchTheObjectTypeListButForTwo)
{
    ASSERT_EQ(objectNames().size(), kObjectCount);
    ASSERT_EQ(objectTypeList().size(), kObjectCount + 1);
    for (int i = 0; i < kObjectCount; ++i) {
        const QString typeText = objectTypeList()[i + 1];
        const QString expected = QStringLiteral("%1 - %2").arg(i + 1).arg(objectNames()[i]);
        if (i == 5 || i == 14)
            EXPECT_NE(typeText, expected) << i;
        else
            EXPECT_EQ(typeText, expected) << i;
    }
    EXPECT_EQ(objectNames()[5], QStringLiteral("Particle (large damage)"));
    EXPECT_EQ(objectNames()[14], QStringLiteral("Chiquita bomb bombs"));
}

TEST(ObjectTable, StoringKeepsTheLowBits)
{
    struct Case {
        ObjectField field;
        int stored;
        int readBack;
        QByteArray bytes;
    };
    const Case cases[] = {
        {ObjectField::hit_damage, 300, 44, QByteArray("\x2C", 1)},
        {ObjectField::hit_damage, -1, 255, QByteArray("\xFF", 1)},
        {ObjectField::gravity, 70000, 4464, QByteArray("\x70\x11", 2)},
        {ObjectField::gravity, 40000, -25536, QByteArray("\x40\x9C", 2)},
        {ObjectField::speed, -1, -1, QByteArray("\xFF\xFF", 2)},
        {ObjectField::distribution, 32767, 32767, QByteArray("\xFF\x7F", 2)},
    };
    for (const Case& c : cases) {
        ObjectTable table;
        set_field(table, 7, c.field, c.stored);
        EXPECT_EQ(get_field(table, 7, c.field), c.readBack) << c.stored;
        const TableField& f = objectField(c.field);
        EXPECT_EQ(table.bytes().mid(f.column + 7 * f.width, f.width), c.bytes) << c.stored;
        // Nothing else moved.
        QByteArray rest = table.bytes();
        rest.replace(f.column + 7 * f.width, f.width, QByteArray(f.width, '\0'));
        EXPECT_EQ(rest, QByteArray(kObjectTableSize, '\0')) << c.stored;
    }

    ObjectTable table;
    EXPECT_THROW(set_field(table, 24, ObjectField::speed, 1), Error);
    EXPECT_THROW(get_field(table, -1, ObjectField::speed), Error);
    EXPECT_THROW(ObjectTable(QByteArray(767, '\0')), Error);
}

TEST(ObjectTable, ReadsAndPatchesOnlyItsBytes)
{
    TempFolder dir;
    const QByteArray exe = syntheticExeBytes();
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);

    ObjectTable table = read_object_table(path);
    EXPECT_EQ(table.bytes(), exe.mid(kObjectTableOffset, kObjectTableSize));
    const auto lo = quint8(exe[111464]), hi = quint8(exe[111465]);
    EXPECT_EQ(get_field(table, 5, ObjectField::gravity), int(qint16(quint16(lo | hi << 8))));

    // A write without edits leaves the file byte-identical.
    write_object_table(path, table);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), exe);

    // Every byte of the block changed: exactly 111430..112197 differ afterwards.
    for (int object = 0; object < kObjectCount; ++object)
        for (int f = 0; f < kObjectFieldCount; ++f)
            set_field(table, object, ObjectField(f), ~get_field(table, object, ObjectField(f)));
    write_object_table(path, table);
    const QByteArray written = dir.read(QStringLiteral("zeziv.exe"));
    ASSERT_EQ(written.size(), exe.size());
    for (qsizetype i = 0; i < exe.size(); ++i) {
        const bool inBlock = i >= 111430 && i <= 112197;
        if ((written[i] != exe[i]) != inBlock)
            FAIL() << "byte " << i;
    }
    EXPECT_EQ(read_object_table(path), table);
}

TEST(ObjectTable, AFileTooShortOrMissingFails)
{
    TempFolder dir;
    const QByteArray shortExe = syntheticExeBytes(112197); // one byte short of the block's end
    const QString path = dir.write(QStringLiteral("zeziv.exe"), shortExe);
    EXPECT_THROW(read_object_table(path), InOutError);
    EXPECT_THROW(write_object_table(path, ObjectTable()), InOutError);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), shortExe); // not grown, not touched

    const QString missing = dir.path(QStringLiteral("missing.exe"));
    EXPECT_THROW(read_object_table(missing), Error);
    EXPECT_THROW(write_object_table(missing, ObjectTable()), Error);
    EXPECT_FALSE(QFile::exists(missing));
}
