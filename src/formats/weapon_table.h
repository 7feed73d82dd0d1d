#pragma once
// The weapon name table and the weapon data block of zeziv.exe, held as one in-memory table.
// The block is kept as the exact byte image of the file (field-major: all 40 values of one field,
// then the next), so reading and writing it back without edits changes no byte.

#include "formats/table_field.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <string_view>

namespace vok {

class FileRewrite;

constexpr int kWeaponCount = 40;
constexpr int kWeaponBlockSize = 2360;
constexpr int kWeaponNameRecordSize = 14;
constexpr int kWeaponNameLength = 13;
constexpr int kWeaponNameTableSize = kWeaponCount * kWeaponNameRecordSize; // 560
constexpr qint64 kWeaponNamesOffset = 112246;
constexpr qint64 kWeaponBlockOffset = 112806;

// The weapon fields in column order. Every key is written here once; the plugin's own names for
// the fields are in weapon_plugin.cpp, the windows' controls in weapon_window.cpp, and both name
// the fields by these keys where the compiler checks them (fieldIndexOf, namesEachFieldOnce).
inline constexpr auto kWeaponFields = [] {
    using T = FieldType;
    using L = ValueList;
    return std::to_array<TableField>({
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
    });
}();

constexpr int kWeaponFieldCount = int(kWeaponFields.size());
static_assert(columnsFillBlock(kWeaponFields, kWeaponCount, kWeaponBlockSize));
static_assert(keysAreDistinctSnakeCase(kWeaponFields));

// The same list for callers that walk it.
constexpr std::span<const TableField, kWeaponFieldCount> weaponFields()
{
    return kWeaponFields;
}

// Index of the field with that key in weaponFields(), or -1.
int weaponFieldIndex(std::string_view key);

// The game's own index of the weapon (`weapon_index`): shown, never changed, not carried by plugins.
constexpr int kWeaponIndexField = fieldIndexOf(kWeaponFields, "weapon_index");

class WeaponTable {
public:
    // 2360 zero bytes and no names until the first read.
    WeaponTable();

    // Replaces all names and the whole block with those of the executable. Throws a file error;
    // the table is unchanged when reading fails.
    void readFromExecutable(const QString& path);
    // The same from an executable read once for a command, so that what it reads and what it
    // writes back come from one read.
    void readFromExecutable(const FileRewrite& exe);
    // The same from the name table and the block as they lie in the executable, one after the
    // other, from its name table's offset on.
    void readFromNamesAndBlock(const QByteArray& namesAndBlock);
    // Those bytes of an executable file (one read; file errors), or of one read for a command.
    static QByteArray readNamesAndBlock(const QString& path);
    static QByteArray namesAndBlockOf(const FileRewrite& exe);
    // Writes the block and the 40 name records into the existing file as one rewrite: both land or
    // neither. Throws Error, writing nothing, when there are no names yet; file errors otherwise.
    void writeToExecutable(const QString& path) const;
    // The same patches into a rewrite that a command may go on to change and commit.
    void writeToExecutable(FileRewrite& exe) const;

    int fieldValue(int weapon, int field) const;
    void setFieldValue(int weapon, int field, int value);

    bool hasNames() const { return names_.size() == kWeaponCount; }
    const QStringList& names() const { return names_; }
    QString name(int weapon) const;
    void setName(int weapon, const QString& name);
    // Exactly 40 names; anything else throws Error.
    void setNames(const QStringList& names);

    const QByteArray& block() const { return block_; }
    // Exactly 2360 bytes; anything else throws Error.
    void setBlock(const QByteArray& block);

    // The 560-byte name table as written. Throws Error when there are no names yet.
    QByteArray nameTable() const;
    // 40 names from the character bytes of a 560-byte name table (length bytes not consulted).
    static QStringList decodeNameTable(const QByteArray& table);

    // Length byte, up to 13 characters, zero bytes after; longer names are cut to 13.
    static QByteArray encodeNameRecord(const QString& name);
    // The bytes up to the first zero byte, or all of them.
    static QString decodeNameCharacters(const QByteArray& characters);

    friend bool operator==(const WeaponTable&, const WeaponTable&) = default;

private:
    QStringList names_;
    QByteArray block_;
};

} // namespace vok
