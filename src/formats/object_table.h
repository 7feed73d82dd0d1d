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
#include <string_view>

namespace vok {

class FileRewrite;

constexpr int kObjectCount = 24;
constexpr int kObjectFieldCount = 28;
constexpr int kObjectTableSize = 768;
constexpr qint64 kObjectTableOffset = 111430; // up to, not including, 112198

// The 28 fields in column order; there is no plugin format for them.
const std::array<TableField, kObjectFieldCount>& objectFields();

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
