#pragma once
// The object table of zeziv.exe: the settings of the game's 24 non-weapon object kinds, one
// 768-byte block stored column by column (all 24 values of one field, then the next field).
// The block is held as the exact byte image of the file, so a read and a write without edits
// change no byte, and a value no control can show stays as it was.

#include "formats/table_field.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <string_view>

namespace vok {

class FileRewrite;

constexpr int kObjectCount = 24;
constexpr int kObjectTableSize = 768;
constexpr qint64 kObjectTableOffset = 111430; // up to, not including, 112198

// The fields in column order; there is no plugin format for them. Every key is written here once.
// They are also the members of the table documents since the first release, so they stay as they
// are; the object window names the fields by them where the compiler checks them.
inline constexpr auto kObjectFields = [] {
    using T = FieldType;
    using L = ValueList;
    return std::to_array<TableField>({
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
    });
}();

constexpr int kObjectFieldCount = int(kObjectFields.size());
static_assert(columnsFillBlock(kObjectFields, kObjectCount, kObjectTableSize));
static_assert(keysAreDistinctSnakeCase(kObjectFields));

// The same list for callers that walk it.
constexpr std::span<const TableField, kObjectFieldCount> objectFields()
{
    return kObjectFields;
}

// Index of the field with that key in objectFields(), or -1.
int objectFieldIndex(std::string_view key);

// The fixed names under which the objects are shown, by index.
const QStringList& objectNames();

// The 768 bytes of the table; 768 zero bytes until something is read into it.
class ObjectTable {
public:
    ObjectTable();
    // Exactly 768 bytes; anything else throws Error.
    explicit ObjectTable(const QByteArray& bytes);

    // The block at 111430 of an existing file. Throws OpenError / InOutError (also for a file that
    // ends before 112198); the table is unchanged then.
    void readFromExecutable(const QString& path);
    // The same from an executable read once for a command.
    void readFromExecutable(const FileRewrite& exe);
    // The table's bytes in an executable file (one read; file errors), or in one read for a command.
    static QByteArray readTableBytes(const QString& path);
    static QByteArray tableBytesOf(const FileRewrite& exe);
    // Writes the 768 bytes at 111430 of an existing file (one rewrite, no other byte changes).
    // Throws as reading; the file is then as it was.
    void writeToExecutable(const QString& path) const;
    void writeToExecutable(FileRewrite& exe) const;

    // Two-byte fields sign-extended, one-byte fields zero-extended. Throws Error for an object
    // outside 0..23 or a field outside 0..27.
    int fieldValue(int object, int field) const;
    // Keeps the low 16 or 8 bits of any integer; throws as fieldValue.
    void setFieldValue(int object, int field, int value);

    const QByteArray& bytes() const { return bytes_; }

    friend bool operator==(const ObjectTable&, const ObjectTable&) = default;

private:
    QByteArray bytes_;
};

} // namespace vok
