#include "formats/object_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

using T = FieldType;
using L = ValueList;

constexpr std::array<TableField, kObjectFieldCount> kFields{{
    {"worm_detect_range", 0, 1, false, T::Byte, "Worm detect range", "", L::None},
    {"gravity", 24, 2, true, T::Int16, "Gravity", "", L::None},
    {"speed", 72, 2, true, T::Int16, "Speed", "", L::None},
    {"speed_variation", 120, 2, true, T::Int16, "Speed variation", "", L::None},
    {"distribution", 168, 2, true, T::Int16, "Distribution", "", L::None},
    {"blow_away", 216, 1, false, T::Byte, "Blow away on hit", "", L::None},
    {"bounce_percent", 240, 1, false, T::Byte, "Speed multiply on bounce", "%", L::None},
    {"hit_damage", 264, 1, false, T::Byte, "Hit damage", "", L::None},
    {"explode_on_worm_hit", 288, 1, false, T::Flag, "Explode when hitting worm", "", L::None},
    {"explode_when_stopped", 312, 1, false, T::Flag, "Explode when stopped", "", L::None},
    {"remove_on_worm_hit", 336, 1, false, T::Flag, "Remove on worm hit", "", L::None},
    {"blood_on_worm_hit", 360, 1, false, T::Byte, "Blood when hitting worm", "", L::None},
    {"start_frame", 384, 1, false, T::Byte, "Start frame", "", L::None},
    {"additional_frames", 408, 1, false, T::Byte, "Additional frames", "", L::None},
    {"draw_on_map", 432, 1, false, T::Flag, "Draw on map", "", L::None},
    {"bullet_color", 456, 1, false, T::Colour, "Color of bullets", "", L::None},
    {"create_on_explosion", 480, 1, false, T::List, "Create on explosion", "", L::ObjectExplosion},
    {"blown_by_explosives", 504, 1, false, T::Flag, "Blown away by explosives", "", L::None},
    {"map_change_on_hit", 528, 1, false, T::List, "Map change on hit", "", L::MapChange},
    {"splinter_amount", 552, 1, false, T::Byte, "Splinter ammount", "", L::None},
    {"splinter_color", 576, 1, false, T::Colour, "Splinter color", "", L::None},
    {"splinter_type", 600, 1, false, T::List, "Splinter type", "", L::ObjectType},
    {"leave_blood_trail", 624, 1, false, T::Flag, "Leave blood trail", "", L::None},
    {"blood_trail_delay", 648, 1, false, T::Byte, "Delay between blood particles", "frames", L::None},
    {"leave_object_trail", 672, 1, false, T::List, "Leave object trail", "", L::ObjectExplosion},
    {"object_trail_delay", 696, 1, false, T::Byte, "Delay between objects", "frames", L::None},
    {"time_to_explode", 720, 1, false, T::Byte, "Time to explode", "frames", L::None},
    {"explode_time_variation", 744, 1, false, T::Byte, "Explode time variation", "frames", L::None},
}};

// The columns follow each other without gaps and fill the block exactly; the two-byte fields
// are the signed ones.
constexpr bool columnsAreContiguous()
{
    int next = 0;
    for (const TableField& f : kFields) {
        if (f.column != next || (f.width == 2) != (f.type == FieldType::Int16) || f.isSigned != (f.width == 2))
            return false;
        next += f.width * kObjectCount;
    }
    return next == kObjectTableSize;
}
static_assert(columnsAreContiguous());
static_assert(kFields[int(ObjectField::explode_time_variation)].key == "explode_time_variation");
static_assert(kFields[int(ObjectField::create_on_explosion)].key == "create_on_explosion");

int valueOffset(int object, ObjectField field)
{
    if (object < 0 || object >= kObjectCount)
        throw Error(QStringLiteral("Object number %1 is out of range").arg(object));
    const TableField& f = objectField(field);
    return f.column + object * f.width;
}

} // namespace

const std::array<TableField, kObjectFieldCount>& objectFields()
{
    return kFields;
}

const TableField& objectField(ObjectField field)
{
    const int index = int(field);
    if (index < 0 || index >= kObjectFieldCount)
        throw Error(QStringLiteral("Object field %1 is out of range").arg(index));
    return kFields[size_t(index)];
}

const QStringList& objectNames()
{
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
    if (bytes_.size() != kObjectTableSize)
        throw Error(QStringLiteral("An object table is 768 bytes long, not %1").arg(bytes_.size()));
}

ObjectTable read_object_table(const QString& path)
{
    return ObjectTable(readFileRange(path, kObjectTableOffset, kObjectTableSize));
}

ObjectTable read_object_table(const FileRewrite& exe)
{
    return ObjectTable(exe.read(kObjectTableOffset, kObjectTableSize));
}

void write_object_table(const QString& path, const ObjectTable& table)
{
    FileRewrite exe(path);
    write_object_table(exe, table);
    exe.commit();
}

void write_object_table(FileRewrite& exe, const ObjectTable& table)
{
    exe.patch(kObjectTableOffset, table.bytes());
}

int get_field(const ObjectTable& table, int object, ObjectField field)
{
    return decodeFieldValue(objectField(field), table.bytes().constData() + valueOffset(object, field));
}

void set_field(ObjectTable& table, int object, ObjectField field, int value)
{
    encodeFieldValue(objectField(field), value, table.bytes_.data() + valueOffset(object, field));
}

} // namespace vok
