/*
 * Gets and sets single settings inside the raw 768-byte block, which is never unpacked into a
 * structure. valueOffset finds a value's place, and the field's entry in kObjectFields tells the
 * codec how to convert it. Loading builds a complete new table before it replaces the old one, and
 * saving by path patches the block through one FileRewrite and then commits it.
 */
#include "formats/object_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

int valueOffset(int object, int field)
{
    if (object < 0 || object >= kObjectCount)
        throw Error(QStringLiteral("Object number %1 is out of range").arg(object));
    if (field < 0 || field >= kObjectFieldCount)
        throw Error(QStringLiteral("Object field %1 is out of range").arg(field));
    // Values of one field lie side by side: gravity (field 1, column 24, width 2) of object 5 is
    // at 24 + 5 * 2 = 34.
    const TableField& f = kObjectFields[size_t(field)];
    return f.column + object * f.width;
}

} // namespace

int objectFieldIndex(std::string_view key)
{
    return fieldIndex(kObjectFields, key);
}

const QStringList& objectNames()
{
    // The position is the object number, so the order must not change: the two flags are 20 and
    // 21, and Grasshopper 6 is 22.
    static const QStringList names{
        QStringLiteral("Worm 1 parts"),
        QStringLiteral("Worm 2 parts"),
        QStringLiteral("Particle (disappearing)"),
        QStringLiteral("Particle (small damage)"),
        QStringLiteral("Particle (medium damage)"),
        QStringLiteral("Particle (large damage)"),
        QStringLiteral("Blood"),
        QStringLiteral("Shells"),
        QStringLiteral("Clusterbomb bombs"),
        QStringLiteral("Large nukes"),
        QStringLiteral("Hellraider bullets"),
        QStringLiteral("Small nukes"),
        QStringLiteral("Napalm fireballs"),
        QStringLiteral("Dirt"),
        QStringLiteral("Chiquita bomb bombs"),
        QStringLiteral("Grasshopper 1"),
        QStringLiteral("Grasshopper 2"),
        QStringLiteral("Grasshopper 3"),
        QStringLiteral("Grasshopper 4"),
        QStringLiteral("Grasshopper 5"),
        QStringLiteral("Flag 1"),
        QStringLiteral("Flag 2"),
        QStringLiteral("Grasshopper 6"),
        QStringLiteral("Grasshopper 7"),
    };
    return names;
}

ObjectTable::ObjectTable() : bytes_(kObjectTableSize, '\0') {}

ObjectTable::ObjectTable(const QByteArray& bytes) : bytes_(bytes)
{
    // valueOffset checks the two numbers but not the block's length, so its offsets rely on this
    // size.
    if (bytes_.size() != kObjectTableSize)
        throw Error(QStringLiteral("An object table is 768 bytes long, not %1").arg(bytes_.size()));
}

void ObjectTable::readFromExecutable(const QString& path)
{
    *this = ObjectTable(readTableBytes(path));
}

void ObjectTable::readFromExecutable(const FileRewrite& exe)
{
    *this = ObjectTable(tableBytesOf(exe));
}

QByteArray ObjectTable::readTableBytes(const QString& path)
{
    return readFileRange(path, kObjectTableOffset, kObjectTableSize);
}

QByteArray ObjectTable::tableBytesOf(const FileRewrite& exe)
{
    return exe.read(kObjectTableOffset, kObjectTableSize);
}

void ObjectTable::writeToExecutable(const QString& path) const
{
    FileRewrite exe(path);
    writeToExecutable(exe);
    exe.commit();
}

void ObjectTable::writeToExecutable(FileRewrite& exe) const
{
    // No commit here: the caller owns the rewrite and must commit it, as the path overload does.
    exe.patch(kObjectTableOffset, bytes_);
}

int ObjectTable::fieldValue(int object, int field) const
{
    const int at = valueOffset(object, field);
    return decodeFieldValue(kObjectFields[size_t(field)], bytes_.constData() + at);
}

void ObjectTable::setFieldValue(int object, int field, int value)
{
    // Throws before any byte changes.
    const int at = valueOffset(object, field);
    encodeFieldValue(kObjectFields[size_t(field)], value, bytes_.data() + at);
}

} // namespace vok
