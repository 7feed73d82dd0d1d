#pragma once
// The object table of zeziv.exe: the settings of the game's 24 non-weapon object kinds, one
// 768-byte block stored column by column (all 24 values of one field, then the next field).
// The block is held as the exact byte image of the file, so a read and a write without edits
// change no byte, and a value no control can show stays as it was.

#include "formats/weapon_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace vok {

class FileRewrite;

constexpr int kObjectCount = 24;
constexpr int kObjectFieldCount = 28;
constexpr int kObjectTableSize = 768;
constexpr qint64 kObjectTableOffset = 111430; // up to, not including, 112198

// The fields in column order; the enumerator is the field's index in objectFields().
enum class ObjectField : int {
    worm_detect_range,
    gravity,
    speed,
    speed_variation,
    distribution,
    blow_away,
    bounce_percent,
    hit_damage,
    explode_on_worm_hit,
    explode_when_stopped,
    remove_on_worm_hit,
    blood_on_worm_hit,
    start_frame,
    additional_frames,
    draw_on_map,
    bullet_color,
    create_on_explosion,
    blown_by_explosives,
    map_change_on_hit,
    splinter_amount,
    splinter_color,
    splinter_type,
    leave_blood_trail,
    blood_trail_delay,
    leave_object_trail,
    object_trail_delay,
    time_to_explode,
    explode_time_variation,
};

// The 28 fields in column order. A field's key is its name (`gravity`); there is no plugin format.
const std::array<TableField, kObjectFieldCount>& objectFields();
const TableField& objectField(ObjectField field);

// The fixed names under which the objects are shown, by index.
const QStringList& objectNames();

// The 768 bytes of the table; 768 zero bytes until something is read into it.
class ObjectTable {
public:
    ObjectTable();
    // Exactly 768 bytes; anything else throws Error.
    explicit ObjectTable(const QByteArray& bytes);

    const QByteArray& bytes() const { return bytes_; }

    friend bool operator==(const ObjectTable&, const ObjectTable&) = default;

private:
    friend void set_field(ObjectTable& table, int object, ObjectField field, int value);
    QByteArray bytes_;
};

// The block at 111430 of an existing file. Throws OpenError / InOutError (also for a file that
// ends before 112198); nothing is returned then.
ObjectTable read_object_table(const QString& path);
// The same from an executable read once for a command.
ObjectTable read_object_table(const FileRewrite& exe);
// Writes the 768 bytes at 111430 of an existing file (one rewrite, no other byte changes). Throws
// as reading; the file is then as it was.
void write_object_table(const QString& path, const ObjectTable& table);
void write_object_table(FileRewrite& exe, const ObjectTable& table);

// Two-byte fields sign-extended, one-byte fields zero-extended. Throws Error for an object
// outside 0..23.
int get_field(const ObjectTable& table, int object, ObjectField field);
// Keeps the low 16 or 8 bits of any integer. Throws Error for an object outside 0..23.
void set_field(ObjectTable& table, int object, ObjectField field, int value);

} // namespace vok
