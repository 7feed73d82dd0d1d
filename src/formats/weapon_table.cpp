/*
 * Holds the weapon names and the raw data block in memory and moves them to and from the
 * executable. The names are decoded to strings on reading and encoded again on writing, while the
 * block stays as bytes, and single values are decoded or encoded in place. Every read ends in
 * readFromNamesAndBlock, and both writes go through the overload that patches a FileRewrite. The
 * name list is either empty or complete, and writing needs it complete.
 */
#include "formats/weapon_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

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

int weaponFieldIndex(std::string_view key)
{
    return fieldIndex(kWeaponFields, key);
}

WeaponTable::WeaponTable() : block_(kWeaponBlockSize, '\0') {}

void WeaponTable::readFromExecutable(const QString& path)
{
    // Read everything first, so a failure leaves the table as it was.
    readFromNamesAndBlock(readNamesAndBlock(path));
}

QByteArray WeaponTable::readNamesAndBlock(const QString& path)
{
    // A single range covers both parts, 560 + 2360 = 2920 bytes, because the block starts where
    // the names end.
    return readFileRange(path, kWeaponNamesOffset, kWeaponNameTableSize + kWeaponBlockSize);
}

QByteArray WeaponTable::namesAndBlockOf(const FileRewrite& exe)
{
    return exe.read(kWeaponNamesOffset, kWeaponNameTableSize + kWeaponBlockSize);
}

void WeaponTable::readFromNamesAndBlock(const QByteArray& namesAndBlock)
{
    // Splitting the bytes at 560 is right only while the two areas touch: 112246 + 560 = 112806.
    static_assert(kWeaponNamesOffset + kWeaponNameTableSize == kWeaponBlockOffset);
    if (namesAndBlock.size() != kWeaponNameTableSize + kWeaponBlockSize)
        throw Error(QStringLiteral("the weapon names and block need %1 bytes, not %2")
                        .arg(kWeaponNameTableSize + kWeaponBlockSize)
                        .arg(namesAndBlock.size()));
    // The total length has been checked, so decodeNameTable gets its exact 560 bytes and does not
    // throw between the two assignments.
    names_ = decodeNameTable(namesAndBlock.left(kWeaponNameTableSize));
    block_ = namesAndBlock.mid(kWeaponNameTableSize);
}

void WeaponTable::readFromExecutable(const FileRewrite& exe)
{
    readFromNamesAndBlock(namesAndBlockOf(exe));
}

void WeaponTable::writeToExecutable(const QString& path) const
{
    const QByteArray records = nameTable(); // no names: nothing is read or written
    FileRewrite exe(path);
    writeToExecutable(exe);
    // Committed last, so that the block and the names go into the file in the same rewrite.
    exe.commit();
}

void WeaponTable::writeToExecutable(FileRewrite& exe) const
{
    // Encoded before the first patch: if the names are missing, this throws while the rewrite is
    // still untouched.
    const QByteArray records = nameTable();
    exe.patch(kWeaponBlockOffset, block_);
    exe.patch(kWeaponNamesOffset, records);
}

int WeaponTable::fieldValue(int weapon, int field) const
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kWeaponFields[field];
    // A field's 40 values lie side by side from its column on, so the weapon number is scaled by
    // the field's width. Gravity (column 160, width 2) of weapon 3 is at byte 166.
    return decodeFieldValue(f, block_.constData() + f.column + weapon * f.width);
}

void WeaponTable::setFieldValue(int weapon, int field, int value)
{
    checkWeapon(weapon);
    checkField(field);
    const TableField& f = kWeaponFields[field];
    // The non-const data() detaches, so a copy taken earlier from block() keeps its old bytes. The
    // range checks keep the write within the field: gravity of weapon 39 is at 238, just before
    // shadow at 240.
    encodeFieldValue(f, value, block_.data() + f.column + weapon * f.width);
}

QString WeaponTable::name(int weapon) const
{
    checkWeapon(weapon);
    // Before the first read this gives an empty string, whereas setName throws.
    return hasNames() ? names_[weapon] : QString();
}

void WeaponTable::setName(int weapon, const QString& name)
{
    checkWeapon(weapon);
    if (!hasNames())
        throw Error(QStringLiteral("There are no weapon names yet"));
    // Kept at full length here; the cut to 13 characters happens only when the record is encoded.
    names_[weapon] = name;
}

void WeaponTable::setNames(const QStringList& names)
{
    // hasNames() judges by the count alone, so a list of another length must not get in.
    if (names.size() != kWeaponCount)
        throw Error(QStringLiteral("A weapon table holds 40 names, not %1").arg(names.size()));
    names_ = names;
}

void WeaponTable::setBlock(const QByteArray& block)
{
    if (block.size() != kWeaponBlockSize)
        throw Error(QStringLiteral("A weapon data block is %1 bytes long, not %2").arg(kWeaponBlockSize).arg(block.size()));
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
    // Starting from all zeros pads the record: "Bomb" becomes the byte 4, four characters and nine
    // zero bytes.
    QByteArray record(kWeaponNameRecordSize, '\0');
    record[0] = char(characters.size());
    std::copy(characters.begin(), characters.end(), record.begin() + 1);
    return record;
}

QString WeaponTable::decodeNameCharacters(const QByteArray& characters)
{
    // A name that fills all 13 characters has no zero byte, so indexOf gives -1 and everything is
    // taken. Pack questions are decoded here too.
    const qsizetype zero = characters.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? characters : characters.left(zero));
}

} // namespace vok
