/*
 * Pins down the object table as a 768-byte block inside the executable: where each field lies,
 * which value lists belong to it, and how values are cut to a field's width. The helpers turn a
 * field's key into its description and its file offset, which the layout test holds against fixed
 * numbers. The storing tests work on a table in memory, while the file tests read a synthetic
 * executable, write it back and compare it byte by byte. Failing reads and writes must leave both
 * the table and the file as they were.
 */
#include "formats/object_table.h"

#include "formats/value_lists.h"
#include "files/errors.h"
#include "support/fixtures.h"
#include "support/tables.h"

#include <gtest/gtest.h>

using namespace vok;
using vok::test::objectField;
using vok::test::syntheticExeBytes;
using vok::test::TempFolder;

namespace {

// Goes through the field's index, the same number that setFieldValue and fieldValue take, so a
// test can check the bytes and the value of one field together.
const TableField& fieldOf(const char* key)
{
    return objectFields()[size_t(objectField(key))];
}

// The block is stored by field, not by object: the values of one field for all objects lie side by
// side, so the step from one object to the next is the field's width. For gravity of object 5 that
// is 111430 + 24 + 5 * 2 = 111464.
qint64 fileOffset(int object, const char* key)
{
    const TableField& f = fieldOf(key);
    return kObjectTableOffset + f.column + object * f.width;
}

} // namespace

TEST(ObjectFields, LayoutOfTheBlock)
{
    // The width decides both the step between objects and the range of a value, so a field with
    // the wrong width would shift its neighbours.
    int twoByte = 0;
    for (const TableField& f : objectFields())
        twoByte += f.width == 2;
    EXPECT_EQ(twoByte, 4);

    // Object 5's gravity sits at 111464-111465; the block's last byte is object 23's
    // explode_time_variation.
    EXPECT_EQ(fileOffset(5, "gravity"), 111464);
    EXPECT_EQ(fileOffset(23, "explode_time_variation"), 112197);
    // This is the offset just past the block, 111430 + 768, and so the smallest file size that
    // holds all of it.
    EXPECT_EQ(kObjectTableOffset + kObjectTableSize, 112198);

    EXPECT_EQ(fieldOf("create_on_explosion").list, ValueList::ObjectExplosion);
    EXPECT_EQ(fieldOf("leave_object_trail").list, ValueList::ObjectExplosion);
    EXPECT_EQ(fieldOf("map_change_on_hit").list, ValueList::MapChange);
    EXPECT_EQ(fieldOf("splinter_type").list, ValueList::ObjectType);
    const QStringList& explosions = valueListItems(ValueList::ObjectExplosion);
    EXPECT_EQ(explosions.size(), 15);
    EXPECT_EQ(explosions.last(), QStringLiteral("14 - Undefined"));
    // The object list shares items 0 to 10 with the general explosion list but has its own text at
    // 11, so neither list can stand in for the other.
    EXPECT_EQ(explosions.mid(0, 11), explosionTypeList().mid(0, 11));
    EXPECT_EQ(explosions[11], QStringLiteral("11 - Medium explosion, less dirt destruction"));
    EXPECT_EQ(explosionTypeList()[11], QStringLiteral("11 - Medium explosion, less dirt desctruction"));
}

TEST(ObjectFields, NamesMatchTheObjectTypeListButForTwo)
{
    ASSERT_EQ(objectNames().size(), kObjectCount);
    // The type list has one item more, at its front, so object i is found at item i + 1 and its
    // text starts with that number.
    ASSERT_EQ(valueListItems(ValueList::ObjectType).size(), kObjectCount + 1);
    for (int i = 0; i < kObjectCount; ++i) {
        const QString typeText = valueListItems(ValueList::ObjectType)[i + 1];
        const QString expected = QStringLiteral("%1 - %2").arg(i + 1).arg(objectNames()[i]);
        // For these two objects the texts must differ; making the lists agree would fail here.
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
        const char* key;
        int stored;
        int readBack;
        QByteArray bytes;
    };
    // Values are stored low byte first: 70000 - 65536 = 4464, which is 0x1170 and lies in the file
    // as 70 11.
    const Case cases[] = {
        {"hit_damage", 300, 44, QByteArray("\x2C", 1)},
        {"hit_damage", -1, 255, QByteArray("\xFF", 1)},
        {"gravity", 70000, 4464, QByteArray("\x70\x11", 2)},
        {"gravity", 40000, -25536, QByteArray("\x40\x9C", 2)},
        {"speed", -1, -1, QByteArray("\xFF\xFF", 2)},
        {"distribution", 32767, 32767, QByteArray("\xFF\x7F", 2)},
    };
    for (const Case& c : cases) {
        // A fresh table for each case starts as all zeros, which the check of the remaining bytes
        // relies on.
        ObjectTable table;
        table.setFieldValue(7, objectField(c.key), c.stored);
        EXPECT_EQ(table.fieldValue(7, objectField(c.key)), c.readBack) << c.stored;
        const TableField& f = fieldOf(c.key);
        // bytes() starts at the block itself, so the position leaves out kObjectTableOffset.
        EXPECT_EQ(table.bytes().mid(f.column + 7 * f.width, f.width), c.bytes) << c.stored;
        // Nothing else moved.
        QByteArray rest = table.bytes();
        // With the stored bytes set back to zero, any other byte that is not zero was written by
        // mistake.
        rest.replace(f.column + 7 * f.width, f.width, QByteArray(f.width, '\0'));
        EXPECT_EQ(rest, QByteArray(kObjectTableSize, '\0')) << c.stored;
    }

    ObjectTable table;
    // Each bad argument lies just outside its range: object 24 after 23, object -1 before 0, the
    // field after the last, and a block one byte short of 768.
    EXPECT_THROW(table.setFieldValue(24, objectField("speed"), 1), Error);
    EXPECT_THROW(table.fieldValue(-1, objectField("speed")), Error);
    EXPECT_THROW(table.fieldValue(0, kObjectFieldCount), Error);
    EXPECT_THROW(ObjectTable(QByteArray(767, '\0')), Error);
}

TEST(ObjectTable, ReadsAndPatchesOnlyItsBytes)
{
    TempFolder dir;
    const QByteArray exe = syntheticExeBytes();
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);

    ObjectTable table;
    table.readFromExecutable(path);
    EXPECT_EQ(table.bytes(), exe.mid(kObjectTableOffset, kObjectTableSize));
    // The casts to quint8 keep a byte of 0x80 or more from spreading its sign over the high byte.
    // The cast to qint16 then gives the signed value, as in 0x9C40 for -25536.
    const auto lo = quint8(exe[111464]), hi = quint8(exe[111465]);
    EXPECT_EQ(table.fieldValue(5, objectField("gravity")), int(qint16(quint16(lo | hi << 8))));

    // A write without edits leaves the file byte-identical.
    table.writeToExecutable(path);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), exe);

    // Every byte of the block changed: exactly 111430..112197 differ afterwards.
    for (int object = 0; object < kObjectCount; ++object)
        for (int f = 0; f < kObjectFieldCount; ++f)
            table.setFieldValue(object, f, ~table.fieldValue(object, f));
    // The complement flips every bit that is kept, so no byte can keep its old value: 44 becomes
    // -45, which one byte stores as 211.
    table.writeToExecutable(path);
    const QByteArray written = dir.read(QStringLiteral("zeziv.exe"));
    // Must hold before the loop, which indexes both arrays by the old size.
    ASSERT_EQ(written.size(), exe.size());
    for (qsizetype i = 0; i < exe.size(); ++i) {
        const bool inBlock = i >= 111430 && i <= 112197;
        // Fails in both directions: for a byte outside the block that changed and for one inside
        // that did not.
        if ((written[i] != exe[i]) != inBlock)
            FAIL() << "byte " << i;
    }
    ObjectTable readBack;
    readBack.readFromExecutable(path);
    EXPECT_EQ(readBack, table);
}

TEST(ObjectTable, AFileTooShortOrMissingFails)
{
    TempFolder dir;
    const QByteArray shortExe = syntheticExeBytes(112197); // one byte short of the block's end
    const QString path = dir.write(QStringLiteral("zeziv.exe"), shortExe);
    ObjectTable table;
    EXPECT_THROW(table.readFromExecutable(path), InOutError);
    EXPECT_THROW(table.writeToExecutable(path), InOutError);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), shortExe); // not grown, not touched

    const QString missing = dir.path(QStringLiteral("missing.exe"));
    EXPECT_THROW(table.readFromExecutable(missing), Error);
    EXPECT_THROW(table.writeToExecutable(missing), Error);
    // Neither the short nor the missing file may leave anything in the table, which is still all
    // zeros.
    EXPECT_EQ(table, ObjectTable());
    // A write patches an existing file and must not create one.
    EXPECT_FALSE(QFile::exists(missing));
}
