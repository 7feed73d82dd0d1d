#include "formats/weapon_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

using T = FieldType;
using L = ValueList;

// Every key is written here once; the plugin's own names for the fields are in weapon_plugin.cpp.
constexpr std::array<TableField, kWeaponFieldCount> kFields{{
    {"worm_detect_range", 0, 1, false, T::Byte, "pixels", L::None},
    {"affected_by_worm_motion", 40, 1, false, T::Flag, "", L::None},
    {"blow_away", 80, 1, false, T::Byte, "", L::None},
    {"weapon_index", 120, 1, false, T::Byte, "", L::None},
    {"gravity", 160, 2, true, T::Int16, "", L::None},
    {"shadow", 240, 1, false, T::Flag, "", L::None},
    {"laser_sight", 280, 1, false, T::Flag, "", L::None},
    {"launch_sound", 320, 1, false, T::List, "", L::Sound},
    {"loop_sound", 360, 1, false, T::Flag, "", L::None},
    {"explosion_sound", 400, 1, false, T::List, "", L::Sound},
    {"speed", 440, 2, true, T::Int16, "", L::None},
    {"acceleration_add", 520, 2, true, T::Int16, "", L::None},
    {"distribution", 600, 2, true, T::Int16, "", L::None},
    {"objects_per_shot", 680, 1, false, T::Byte, "", L::None},
    {"recoil", 720, 1, false, T::Byte, "", L::None},
    {"acceleration_multiply", 760, 2, true, T::Int16, "%", L::None},
    {"shot_delay", 840, 2, true, T::Int16, "frames", L::None},
    {"loading_time", 920, 2, true, T::Int16, "frames", L::None},
    {"shots_per_charge", 1000, 1, false, T::Byte, "", L::None},
    {"create_on_explosion", 1040, 1, false, T::List, "", L::ExplosionType},
    {"map_change_on_hit", 1080, 1, false, T::List, "", L::MapChange},
    {"leave_shells", 1120, 1, false, T::List, "", L::Shell},
    {"shell_delay", 1160, 1, false, T::Byte, "", L::None},
    {"reload_sound", 1200, 1, false, T::Flag, "", L::None},
    {"explode_on_worm_hit", 1240, 1, false, T::Flag, "", L::None},
    {"explode_on_ground_hit", 1280, 1, false, T::Flag, "", L::None},
    {"remove_on_worm_hit", 1320, 1, false, T::Flag, "", L::None},
    {"fire_cone_time", 1360, 1, false, T::Byte, "frames", L::None},
    {"collide_with_objects", 1400, 1, false, T::Flag, "", L::None},
    {"blown_by_explosives", 1440, 1, false, T::Flag, "", L::None},
    {"bounce_percent", 1480, 1, false, T::Byte, "%", L::None},
    {"time_to_explode", 1520, 2, true, T::Int16, "frames", L::None},
    {"explode_time_variation", 1600, 2, true, T::Int16, "frames", L::None},
    {"hit_damage", 1680, 1, false, T::Byte, "", L::None},
    {"blood_on_worm_hit", 1720, 1, false, T::Byte, "", L::None},
    {"start_frame", 1760, 2, true, T::Int16, "", L::None},
    {"additional_frames", 1840, 1, false, T::Byte, "", L::None},
    {"loop_animation", 1880, 1, false, T::Flag, "", L::None},
    {"shot_type", 1920, 1, false, T::List, "", L::ShotType},
    {"bullet_color", 1960, 1, false, T::Colour, "", L::None},
    {"splinter_amount", 2000, 1, false, T::Byte, "", L::None},
    {"splinter_color", 2040, 1, false, T::Colour, "", L::None},
    {"splinter_type", 2080, 1, false, T::List, "", L::ObjectType},
    {"splinter_scatter", 2120, 1, false, T::List, "", L::Scatter},
    {"leave_object_trail", 2160, 1, false, T::List, "", L::ExplosionType},
    {"object_trail_delay", 2200, 1, false, T::Byte, "", L::None},
    {"particle_trail_object", 2240, 1, false, T::List, "", L::ObjectType},
    {"particle_trail_type", 2280, 1, false, T::List, "", L::ParticleTrail},
    {"particle_trail_delay", 2320, 1, false, T::Byte, "", L::None},
}};

static_assert(columnsFillBlock(kFields, kWeaponCount, kWeaponBlockSize));
static_assert(keysAreDistinctSnakeCase(kFields));
static_assert(kFields[kWeaponIndexField].key == "weapon_index");

void checkWeapon(int weapon)
{
    if (weapon < 0 || weapon >= kWeaponCount)
        throw Error(QStringLiteral("Weapon number %1 is out of range").arg(weapon));
}

void checkField(int field)
{
    if (field < 0 || field >= kWeaponFieldCount)
        throw Error(QStringLiteral("Weapon field %1 is out of range").arg(field));
}

} // namespace

const std::array<TableField, kWeaponFieldCount>& weaponFields()
{
    return kFields;
}

int weaponFieldIndex(std::string_view key)
{
    return fieldIndex(kFields, key);
}

WeaponTable::WeaponTable() : block_(kWeaponBlockSize, '\0') {}

void WeaponTable::readFromExecutable(const QString& path)
{
    // Read everything first, so a failure leaves the table as it was.
    const QByteArray records = readFileRange(path, kWeaponNamesOffset, kWeaponNameTableSize);
    const QByteArray block = readFileRange(path, kWeaponBlockOffset, kWeaponBlockSize);
    names_ = decodeNameTable(records);
    block_ = block;
}

void WeaponTable::readFromExecutable(const FileRewrite& exe)
{
    const QByteArray records = exe.read(kWeaponNamesOffset, kWeaponNameTableSize);
    const QByteArray block = exe.read(kWeaponBlockOffset, kWeaponBlockSize);
    names_ = decodeNameTable(records);
    block_ = block;
}

void WeaponTable::writeToExecutable(const QString& path) const
{
    const QByteArray records = nameTable(); // no names: nothing is read or written
    FileRewrite exe(path);
    writeToExecutable(exe);
    exe.commit();
}

void WeaponTable::writeToExecutable(FileRewrite& exe) const
{
    const QByteArray records = nameTable();
    exe.patch(kWeaponBlockOffset, block_);
    exe.patch(kWeaponNamesOffset, records);
}

int WeaponTable::fieldValue(int weapon, int field) const
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kFields[field];
    return decodeFieldValue(f, block_.constData() + f.column + weapon * f.width);
}

void WeaponTable::setFieldValue(int weapon, int field, int value)
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kFields[field];
    encodeFieldValue(f, value, block_.data() + f.column + weapon * f.width);
}

QString WeaponTable::name(int weapon) const
{
    checkWeapon(weapon);
    return hasNames() ? names_[weapon] : QString();
}

void WeaponTable::setName(int weapon, const QString& name)
{
    checkWeapon(weapon);
    if (!hasNames())
        throw Error(QStringLiteral("There are no weapon names yet"));
    names_[weapon] = name;
}

void WeaponTable::setNames(const QStringList& names)
{
    if (names.size() != kWeaponCount)
        throw Error(QStringLiteral("A weapon table holds 40 names, not %1").arg(names.size()));
    names_ = names;
}

void WeaponTable::setBlock(const QByteArray& block)
{
    if (block.size() != kWeaponBlockSize)
        throw Error(QStringLiteral("A weapon data block is 2360 bytes long, not %1").arg(block.size()));
    block_ = block;
}

QByteArray WeaponTable::nameTable() const
{
    if (!hasNames())
        throw Error(QStringLiteral("There are no weapon names yet: open zeziv.exe or install a weapon pack first"));
    QByteArray table;
    table.reserve(kWeaponNameTableSize);
    for (const QString& name : names_)
        table += encodeNameRecord(name);
    return table;
}

QStringList WeaponTable::decodeNameTable(const QByteArray& table)
{
    if (table.size() != kWeaponNameTableSize)
        throw Error(QStringLiteral("A weapon name table is 560 bytes long, not %1").arg(table.size()));
    QStringList names;
    for (int i = 0; i < kWeaponCount; ++i)
        names << decodeNameCharacters(table.mid(i * kWeaponNameRecordSize + 1, kWeaponNameLength));
    return names;
}

QByteArray WeaponTable::encodeNameRecord(const QString& name)
{
    const QByteArray characters = name.left(kWeaponNameLength).toLatin1();
    QByteArray record(kWeaponNameRecordSize, '\0');
    record[0] = char(characters.size());
    std::copy(characters.begin(), characters.end(), record.begin() + 1);
    return record;
}

QString WeaponTable::decodeNameCharacters(const QByteArray& characters)
{
    const qsizetype zero = characters.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? characters : characters.left(zero));
}

} // namespace vok
