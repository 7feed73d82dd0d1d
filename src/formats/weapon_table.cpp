/*
 * Keeps the data of all weapons as one raw block plus a list of names, and moves both between
 * zeziv.exe, weapon packs and callers. The block is never unpacked: kFields says where each column
 * lies, and fieldValue and setFieldValue decode or encode single values in place. Names are kept
 * as text and turned into fixed records only when they are written. A new table has a zero block
 * and no names, and it must be given names before setName, nameTable or a write to the executable
 * will work.
 */
#include "formats/weapon_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

using T = FieldType;
using L = ValueList;

// Every key is written here once; the plugin's own names for the fields are in weapon_plugin.cpp.
constexpr std::array<TableField, kWeaponFieldCount> kFields{{
    {"worm_detect_range", "how far from a worm the shot explodes, and how far from the worm it starts", 0, 1, false, T::Byte, "pixels", L::None},
    {"affected_by_worm_motion", "the shot moves faster when the worm moves too", 40, 1, false, T::Flag, "", L::None},
    {"blow_away", "how far its explosion pushes other objects away", 80, 1, false, T::Byte, "", L::None},
    {"weapon_index", "the weapon's own number, shown only", 120, 1, false, T::Byte, "", L::None},
    {"gravity", "gravity on the shot: 5000 large, 0 none, negative makes it rise", 160, 2, true, T::Int16, "", L::None},
    {"shadow", "the shot casts a shadow", 240, 1, false, T::Flag, "", L::None},
    {"laser_sight", "the worm aims with a laser sight", 280, 1, false, T::Flag, "", L::None},
    {"launch_sound", "sound on launch", 320, 1, false, T::List, "", L::Sound},
    {"loop_sound", "the sound loops while shooting", 360, 1, false, T::Flag, "", L::None},
    {"explosion_sound", "sound on explosion", 400, 1, false, T::List, "", L::Sound},
    {"speed", "initial speed", 440, 2, true, T::Int16, "", L::None},
    {"acceleration_add", "how the speed grows or falls over time", 520, 2, true, T::Int16, "", L::None},
    {"distribution", "how the objects spread: 0 straight, 32767 in many directions", 600, 2, true, T::Int16, "", L::None},
    {"objects_per_shot", "number of objects to fire", 680, 1, false, T::Byte, "", L::None},
    {"recoil", "how far the worm is blown back when it fires", 720, 1, false, T::Byte, "", L::None},
    {"acceleration_multiply", "how the shot accelerates: below 100 slower, 100 no change, above 100 faster", 760, 2, true, T::Int16, "%", L::None},
    {"shot_delay", "delay between shots", 840, 2, true, T::Int16, "frames", L::None},
    {"loading_time", "loading time", 920, 2, true, T::Int16, "frames", L::None},
    {"shots_per_charge", "shots per charge", 1000, 1, false, T::Byte, "", L::None},
    {"create_on_explosion", "what the explosion creates", 1040, 1, false, T::List, "", L::ExplosionType},
    {"map_change_on_hit", "map change (dirt effect) of the explosion", 1080, 1, false, T::List, "", L::MapChange},
    {"leave_shells", "how often the weapon leaves shells behind", 1120, 1, false, T::List, "", L::Shell},
    {"shell_delay", "delay between shells", 1160, 1, false, T::Byte, "", L::None},
    {"reload_sound", "a sound when reloaded", 1200, 1, false, T::Flag, "", L::None},
    {"explode_on_worm_hit", "explodes when it hits a worm", 1240, 1, false, T::Flag, "", L::None},
    {"explode_on_ground_hit", "explodes when it hits the ground", 1280, 1, false, T::Flag, "", L::None},
    {"remove_on_worm_hit", "removed when it hits a worm (hit damage must be above 0)", 1320, 1, false, T::Flag, "", L::None},
    {"fire_cone_time", "how long the fire cone shows", 1360, 1, false, T::Byte, "frames", L::None},
    {"collide_with_objects", "collides with other weapons and objects", 1400, 1, false, T::Flag, "", L::None},
    {"blown_by_explosives", "other explosions change its speed and direction", 1440, 1, false, T::Flag, "", L::None},
    {"bounce_percent", "speed multiply on bounce", 1480, 1, false, T::Byte, "%", L::None},
    {"time_to_explode", "longest wait before it explodes", 1520, 2, true, T::Int16, "frames", L::None},
    {"explode_time_variation", "most the time to explode is shortened by chance", 1600, 2, true, T::Int16, "frames", L::None},
    {"hit_damage", "damage it does when it hits a worm", 1680, 1, false, T::Byte, "", L::None},
    {"blood_on_worm_hit", "blood it draws from the worm it hits", 1720, 1, false, T::Byte, "", L::None},
    {"start_frame", "first frame of its animation (the bullet sprite); 0 makes it a particle", 1760, 2, true, T::Int16, "", L::None},
    {"additional_frames", "number of further frames in the animation loop", 1840, 1, false, T::Byte, "", L::None},
    {"loop_animation", "the animation loops", 1880, 1, false, T::Flag, "", L::None},
    {"shot_type", "type of shot", 1920, 1, false, T::List, "", L::ShotType},
    {"bullet_color", "colour of the bullets", 1960, 1, false, T::Colour, "", L::None},
    {"splinter_amount", "number of splinters (objects made by the explosion)", 2000, 1, false, T::Byte, "", L::None},
    {"splinter_color", "colour of a particle splinter, over the made object's own", 2040, 1, false, T::Colour, "", L::None},
    {"splinter_type", "the object made as splinters", 2080, 1, false, T::List, "", L::ObjectType},
    {"splinter_scatter", "how the splinters scatter", 2120, 1, false, T::List, "", L::Scatter},
    {"leave_object_trail", "the object left as a trail", 2160, 1, false, T::List, "", L::ExplosionType},
    {"object_trail_delay", "delay between trail objects", 2200, 1, false, T::Byte, "", L::None},
    {"particle_trail_object", "the particle left as a trail", 2240, 1, false, T::List, "", L::ObjectType},
    {"particle_trail_type", "type of particle trail", 2280, 1, false, T::List, "", L::ParticleTrail},
    {"particle_trail_delay", "delay between trail particles", 2320, 1, false, T::Byte, "", L::None},
}};

// The block is stored by column: all weapons' values of one field, then those of the next. With 40
// weapons a one-byte column takes 40 bytes and a two-byte column 80, so gravity at 160 puts shadow
// at 240. The last column starts at 2320 and ends the block at 2360. A wrong offset, width or sign
// in the table stops the build.
static_assert(columnsFillBlock(kFields, kWeaponCount, kWeaponBlockSize));
// Lookups return the first match, so a repeated key would hide the later field.
static_assert(keysAreDistinctSnakeCase(kFields));
// Ties the separate index constant to its row. Inserting or moving a row above weapon_index
// without updating the constant fails here.
static_assert(kFields[kWeaponIndexField].key == "weapon_index");

void checkWeapon(int weapon)
{
    // Weapons count from 0, so 40 is already out of range. The check protects the offset
    // arithmetic and the name list, neither of which tests the number itself.
    if (weapon < 0 || weapon >= kWeaponCount)
        throw Error(QStringLiteral("Weapon number %1 is out of range").arg(weapon));
}

void checkField(int field)
{
    // Also catches the -1 that weaponFieldIndex returns for an unknown key.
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
    // Searches the table from the start and compares keys exactly; an unknown key gives -1, which
    // must not be used as an index.
    return fieldIndex(kFields, key);
}

// The block has its full size from the start, so field values can be read and set before anything
// is loaded. They are all 0 until then.
WeaponTable::WeaponTable() : block_(kWeaponBlockSize, '\0') {}

void WeaponTable::readFromExecutable(const QString& path)
{
    // Read everything first, so a failure leaves the table as it was.
    readFromNamesAndBlock(readNamesAndBlock(path));
}

QByteArray WeaponTable::readNamesAndBlock(const QString& path)
{
    // Names and block are fetched as one range, names first. A weapon pack stores them the other
    // way round, so these bytes cannot be used as the start of a pack.
    return readFileRange(path, kWeaponNamesOffset, kWeaponNameTableSize + kWeaponBlockSize);
}

QByteArray WeaponTable::namesAndBlockOf(const FileRewrite& exe)
{
    // Gives the same range as readNamesAndBlock, but from an open rewrite, so the result also
    // suits readFromNamesAndBlock.
    return exe.read(kWeaponNamesOffset, kWeaponNameTableSize + kWeaponBlockSize);
}

void WeaponTable::readFromNamesAndBlock(const QByteArray& namesAndBlock)
{
    // One range can serve both parts only because the block starts exactly where the names end.
    static_assert(kWeaponNamesOffset + kWeaponNameTableSize == kWeaponBlockOffset);
    // Checked before either member changes, so bytes of the wrong size leave the old names and
    // block together.
    if (namesAndBlock.size() != kWeaponNameTableSize + kWeaponBlockSize)
        throw Error(QStringLiteral("the weapon names and block need %1 bytes, not %2")
                        .arg(kWeaponNameTableSize + kWeaponBlockSize)
                        .arg(namesAndBlock.size()));
    names_ = decodeNameTable(namesAndBlock.left(kWeaponNameTableSize));
    // Everything after the name table; the size check above makes this exactly one block.
    block_ = namesAndBlock.mid(kWeaponNameTableSize);
}

void WeaponTable::readFromExecutable(const FileRewrite& exe)
{
    readFromNamesAndBlock(namesAndBlockOf(exe));
}

void WeaponTable::writeToExecutable(const QString& path) const
{
    const QByteArray records = nameTable(); // no names: nothing is read or written
    // The other overload only adds patches to the rewrite; commit is called here, once both are in
    // place. If a patch throws, commit is not reached.
    FileRewrite exe(path);
    writeToExecutable(exe);
    exe.commit();
}

void WeaponTable::writeToExecutable(FileRewrite& exe) const
{
    // Encoded before the first patch, because nameTable throws when there are no names. Otherwise
    // the rewrite would be left with a new block and old names. The caller of this overload has to
    // commit, which lets it combine these patches with others.
    const QByteArray records = nameTable();
    exe.patch(kWeaponBlockOffset, block_);
    exe.patch(kWeaponNamesOffset, records);
}

int WeaponTable::fieldValue(int weapon, int field) const
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kFields[field];
    // Start of the column plus the weapon's place in it. Gravity of weapon 3 is at 160 + 3 * 2 =
    // 166 and takes bytes 166 and 167.
    return decodeFieldValue(f, block_.constData() + f.column + weapon * f.width);
}

void WeaponTable::setFieldValue(int weapon, int field, int value)
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kFields[field];
    // The value is not checked against the field's range; only its low bits are kept, so 300 in a
    // one-byte field reads back as 44. Use fieldRange first where that matters. data() detaches
    // the byte array, so copies of the block taken earlier do not change.
    encodeFieldValue(f, value, block_.data() + f.column + weapon * f.width);
}

QString WeaponTable::name(int weapon) const
{
    checkWeapon(weapon);
    // A table without names answers with an empty text instead of throwing, unlike setName.
    return hasNames() ? names_[weapon] : QString();
}

void WeaponTable::setName(int weapon, const QString& name)
{
    checkWeapon(weapon);
    // The list is either empty or holds one name per weapon. Setting a single name in an empty
    // list would index past its end.
    if (!hasNames())
        throw Error(QStringLiteral("There are no weapon names yet"));
    // Stored at full length. The cut to the record size happens in encodeNameRecord, so a long
    // name can come back shorter after it is written and read again.
    names_[weapon] = name;
}

void WeaponTable::setNames(const QStringList& names)
{
    // Keeps the rule that names_ has an entry for every weapon number that checkWeapon accepts.
    if (names.size() != kWeaponCount)
        throw Error(QStringLiteral("A weapon table holds 40 names, not %1").arg(names.size()));
    names_ = names;
}

void WeaponTable::setBlock(const QByteArray& block)
{
    // fieldValue and setFieldValue compute offsets without looking at the block's size, so a
    // shorter block must never get in.
    if (block.size() != kWeaponBlockSize)
        throw Error(QStringLiteral("A weapon data block is 2360 bytes long, not %1").arg(block.size()));
    block_ = block;
}

QByteArray WeaponTable::nameTable() const
{
    // Callers rely on this throw to stop a save or a rewrite before anything has been written.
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
    // The + 1 skips the length byte at the start of each record. Records are 14 bytes, so the
    // characters of weapon 2 start at 2 * 14 + 1 = 29.
    for (int i = 0; i < kWeaponCount; ++i)
        names << decodeNameCharacters(table.mid(i * kWeaponNameRecordSize + 1, kWeaponNameLength));
    return names;
}

QByteArray WeaponTable::encodeNameRecord(const QString& name)
{
    // Cut first, so that the characters fit behind the length byte and their count fits in it.
    const QByteArray characters = name.left(kWeaponNameLength).toLatin1();
    QByteArray record(kWeaponNameRecordSize, '\0');
    // The length byte holds the count after the cut. "ABC" becomes 3, the three letters, then
    // zeros to the end of the record.
    record[0] = char(characters.size());
    std::copy(characters.begin(), characters.end(), record.begin() + 1);
    return record;
}

QString WeaponTable::decodeNameCharacters(const QByteArray& characters)
{
    // The end is found by the first zero byte, not by the record's length byte, which
    // decodeNameTable does not pass on. Text that fills the whole field has no zero and is taken
    // entire. The pack question is decoded by this same rule.
    const qsizetype zero = characters.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? characters : characters.left(zero));
}

} // namespace vok
