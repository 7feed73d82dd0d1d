/*
 * Describes the columns of the object table and reads or changes single values inside its raw 768
 * bytes. A value is found by object and field number: valueOffset checks both and gives the byte
 * position, and the field's entry in kFields tells the shared decode and encode functions how to
 * treat the bytes there. The block comes from a path or from a FileRewrite and goes back as a
 * whole, so bytes that no edit touched return unchanged.
 */
#include "formats/object_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

using T = FieldType;
using L = ValueList;

// Every key is written here once. They are also the members of the table documents since the
// first release, so they stay as they are.
constexpr std::array<TableField, kObjectFieldCount> kFields{{
    {"worm_detect_range", "how far from a worm it explodes", 0, 1, false, T::Byte, "", L::None},
    {"gravity", "gravity on the object", 24, 2, true, T::Int16, "", L::None},
    {"speed", "speed", 72, 2, true, T::Int16, "", L::None},
    {"speed_variation", "most the speed varies by chance", 120, 2, true, T::Int16, "", L::None},
    {"distribution", "how the objects spread", 168, 2, true, T::Int16, "", L::None},
    {"blow_away", "how far its explosion pushes other objects away", 216, 1, false, T::Byte, "", L::None},
    {"bounce_percent", "speed multiply on bounce", 240, 1, false, T::Byte, "%", L::None},
    {"hit_damage", "damage it does when it hits a worm", 264, 1, false, T::Byte, "", L::None},
    {"explode_on_worm_hit", "explodes when it hits a worm", 288, 1, false, T::Flag, "", L::None},
    {"explode_when_stopped", "explodes when it stops", 312, 1, false, T::Flag, "", L::None},
    {"remove_on_worm_hit", "removed when it hits a worm", 336, 1, false, T::Flag, "", L::None},
    {"blood_on_worm_hit", "blood it draws from the worm it hits", 360, 1, false, T::Byte, "", L::None},
    {"start_frame", "first frame of its animation", 384, 1, false, T::Byte, "", L::None},
    {"additional_frames", "number of further frames in the animation", 408, 1, false, T::Byte, "", L::None},
    {"draw_on_map", "drawn onto the map", 432, 1, false, T::Flag, "", L::None},
    {"bullet_color", "colour of the object", 456, 1, false, T::Colour, "", L::None},
    {"create_on_explosion", "what its explosion creates", 480, 1, false, T::List, "", L::ObjectExplosion},
    {"blown_by_explosives", "explosions blow it away", 504, 1, false, T::Flag, "", L::None},
    {"map_change_on_hit", "map change (dirt effect) of its explosion", 528, 1, false, T::List, "", L::MapChange},
    {"splinter_amount", "number of splinters", 552, 1, false, T::Byte, "", L::None},
    {"splinter_color", "colour of a particle splinter", 576, 1, false, T::Colour, "", L::None},
    {"splinter_type", "the object made as splinters", 600, 1, false, T::List, "", L::ObjectType},
    {"leave_blood_trail", "leaves a trail of blood", 624, 1, false, T::Flag, "", L::None},
    {"blood_trail_delay", "delay between blood particles", 648, 1, false, T::Byte, "frames", L::None},
    {"leave_object_trail", "the object left as a trail", 672, 1, false, T::List, "", L::ObjectExplosion},
    {"object_trail_delay", "delay between trail objects", 696, 1, false, T::Byte, "frames", L::None},
    {"time_to_explode", "longest wait before it explodes", 720, 1, false, T::Byte, "frames", L::None},
    {"explode_time_variation", "most the time to explode is shortened by chance", 744, 1, false, T::Byte, "frames", L::None},
}};

// valueOffset trusts these columns. Each starts where the one before ends: gravity at 24 holds 24
// values of 2 bytes, so speed starts at 72, and the last column, at 744, ends at 768. Changing a
// width means moving all later columns.
static_assert(columnsFillBlock(kFields, kObjectCount, kObjectTableSize));
// Fields are looked up by key, so two equal keys could not be told apart.
static_assert(keysAreDistinctSnakeCase(kFields));

// Both numbers are checked before kFields is indexed, so the offset stays within the block; the
// highest is 744 + 23 = 767. Negative numbers throw as well.
int valueOffset(int object, int field)
{
    if (object < 0 || object >= kObjectCount)
        throw Error(QStringLiteral("Object number %1 is out of range").arg(object));
    if (field < 0 || field >= kObjectFieldCount)
        throw Error(QStringLiteral("Object field %1 is out of range").arg(field));
    // Gravity of object 3 lies at 24 + 3 * 2 = 30.
    const TableField& f = kFields[size_t(field)];
    return f.column + object * f.width;
}

} // namespace

const std::array<TableField, kObjectFieldCount>& objectFields()
{
    return kFields;
}

int objectFieldIndex(std::string_view key)
{
    return fieldIndex(kFields, key);
}

const QStringList& objectNames()
{
    // The position in the list is the object number, so the order must stay. That is why
    // "Grasshopper 6" comes after the two flags, at index 22.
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

// Zero bytes of full length make the size rule hold before anything is read, so fieldValue works
// on a new table.
ObjectTable::ObjectTable() : bytes_(kObjectTableSize, '\0') {}

ObjectTable::ObjectTable(const QByteArray& bytes) : bytes_(bytes)
{
    // The one place where the size is checked. No other method changes the length, and the offsets
    // rely on it.
    if (bytes_.size() != kObjectTableSize)
        throw Error(QStringLiteral("An object table is 768 bytes long, not %1").arg(bytes_.size()));
}

// The new table is complete before it is assigned, so an exception while reading or checking
// leaves the old bytes in place.
void ObjectTable::readFromExecutable(const QString& path)
{
    *this = ObjectTable(readTableBytes(path));
}

// Builds a temporary first as well, but takes the bytes from a rewrite the caller already has
// open, without opening the file again.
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

// Opens, patches and commits in one call. To change more than this table in a single rewrite, use
// the overload that takes a FileRewrite.
void ObjectTable::writeToExecutable(const QString& path) const
{
    FileRewrite exe(path);
    writeToExecutable(exe);
    exe.commit();
}

// Only patches: the caller has to commit, which lets several patches share one commit.
void ObjectTable::writeToExecutable(FileRewrite& exe) const
{
    exe.patch(kObjectTableOffset, bytes_);
}

int ObjectTable::fieldValue(int object, int field) const
{
    // The offset comes first because it throws on bad numbers, before kFields is indexed with
    // them.
    const int at = valueOffset(object, field);
    return decodeFieldValue(kFields[size_t(field)], bytes_.constData() + at);
}

void ObjectTable::setFieldValue(int object, int field, int value)
{
    // Throws before data() is called, so a bad number changes nothing. A value of 300 in a
    // one-byte field keeps its low 8 bits and reads back as 44; -1 reads back as 255 there, but as
    // -1 in a two-byte field.
    const int at = valueOffset(object, field);
    // data() detaches the array from any copy sharing its bytes, so other tables and byte arrays
    // keep their values.
    encodeFieldValue(kFields[size_t(field)], value, bytes_.data() + at);
}

} // namespace vok
