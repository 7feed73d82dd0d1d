#pragma once
// The weapon name table and the weapon data block of zeziv.exe, held as one in-memory table.
// The block is kept as the exact byte image of the file (field-major: all 40 values of one field,
// then the next), so reading and writing it back without edits changes no byte.

#include "formats/table_field.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

namespace vok {

class FileRewrite;

constexpr int kWeaponCount = 40;
constexpr int kWeaponFieldCount = 49;
constexpr int kWeaponBlockSize = 2360;
constexpr int kWeaponNameRecordSize = 14;
constexpr int kWeaponNameLength = 13;
constexpr int kWeaponNameTableSize = kWeaponCount * kWeaponNameRecordSize; // 560
constexpr qint64 kWeaponNamesOffset = 112246;
constexpr qint64 kWeaponBlockOffset = 112806;

// The 49 weapon fields in column order.
const std::array<TableField, kWeaponFieldCount>& weaponFields();

// Index of the field with that key in weaponFields(), or -1.
int weaponFieldIndex(std::string_view key);

// The game's own index of the weapon (`weapon_index`): shown, never changed, not carried by plugins.
constexpr int kWeaponIndexField = 3;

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
