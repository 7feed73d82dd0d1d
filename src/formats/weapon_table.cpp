#include "formats/weapon_table.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

using T = FieldType;
using L = ValueList;

constexpr std::array<TableField, kWeaponFieldCount> kFields{{
    {"WORMDETECTRANGE", 0, 1, false, T::Byte, "Worm detect range", "pixels", L::None},
    {"WORMAFFECT", 40, 1, false, T::Flag, "Affected by worm motion", "", L::None},
    {"BLOW", 80, 1, false, T::Byte, "Blow away on hit", "", L::None},
    {"", 120, 1, false, T::Byte, "weapon index", "", L::None},
    {"GRAVITY", 160, 2, true, T::Int16, "Gravity", "", L::None},
    {"SHADOW", 240, 1, false, T::Flag, "shadow", "", L::None},
    {"LASERSIGHT", 280, 1, false, T::Flag, "Laser sight", "", L::None},
    {"SOUNDLAUNCH", 320, 1, false, T::List, "Sound on launch", "", L::Sound},
    {"SOUNDLOOP", 360, 1, false, T::Flag, "Loop sound while shooting", "", L::None},
    {"SOUNDEXPLODE", 400, 1, false, T::List, "Sound on explosion", "", L::Sound},
    {"SPEED", 440, 2, true, T::Int16, "Initial speed", "", L::None},
    {"ACCADD", 520, 2, true, T::Int16, "Acceleration add", "", L::None},
    {"DISTRIBUTION", 600, 2, true, T::Int16, "Distribution", "", L::None},
    {"NUMOBJECTS", 680, 1, false, T::Byte, "Number of objects to fire", "", L::None},
    {"RECOIL", 720, 1, false, T::Byte, "Recoil", "", L::None},
    {"ACCMULTIPLY", 760, 2, true, T::Int16, "Acceleration multiply", "%", L::None},
    {"SHOTDELAY", 840, 2, true, T::Int16, "Delay between shots", "frames", L::None},
    {"LOADINGTIME", 920, 2, true, T::Int16, "Loading time", "frames", L::None},
    {"AMMO", 1000, 1, false, T::Byte, "Shots per charge", "", L::None},
    {"CREATEONHIT", 1040, 1, false, T::List, "Create on explosion", "", L::ExplosionType},
    {"MAPCHANGE", 1080, 1, false, T::List, "Map change on hit", "", L::MapChange},
    {"LEAVESHELLS", 1120, 1, false, T::List, "Leave shells", "", L::Shell},
    {"SHELLDELAY", 1160, 1, false, T::Byte, "shell delay", "", L::None},
    {"RELOADSOUND", 1200, 1, false, T::Flag, "reload sound", "", L::None},
    {"WORMEXPLODE", 1240, 1, false, T::Flag, "Explode when hitting worm", "", L::None},
    {"GROUNDEXPLODE", 1280, 1, false, T::Flag, "Explode when hitting ground", "", L::None},
    {"WORMREMOVE", 1320, 1, false, T::Flag, "Remove on worm hit", "", L::None},
    {"FIRECONE", 1360, 1, false, T::Byte, "Time to show firecone", "frames", L::None},
    {"OBJECTCOLLIDE", 1400, 1, false, T::Flag, "Collide with other objects", "", L::None},
    {"EXPLODEAFFECT", 1440, 1, false, T::Flag, "Blown away by explosions", "", L::None},
    {"BOUNCE", 1480, 1, false, T::Byte, "Speed multiply on bounce", "%", L::None},
    {"TIMETOEXPLODE", 1520, 2, true, T::Int16, "Time to explode", "frames", L::None},
    {"TIMETOEXPLODEV", 1600, 2, true, T::Int16, "Explode time variation", "frames", L::None},
    {"HITDAMAGE", 1680, 1, false, T::Byte, "Hit damage", "", L::None},
    {"BLOOD", 1720, 1, false, T::Byte, "Blood when hitting worm", "", L::None},
    {"ANIMSFRAME", 1760, 2, true, T::Int16, "Start frame", "", L::None},
    {"ANIMFRAMES", 1840, 1, false, T::Byte, "Additional frames", "", L::None},
    {"ANIMLOOP", 1880, 1, false, T::Flag, "Loop animation", "", L::None},
    {"SHOTTYPE", 1920, 1, false, T::List, "Type of shot", "", L::ShotType},
    {"BULLETCOLOR", 1960, 1, false, T::Colour, "Color of bullets", "", L::None},
    {"SPLINTERAMOUNT", 2000, 1, false, T::Byte, "Splinter amount", "", L::None},
    {"SPLINTERCOLOR", 2040, 1, false, T::Colour, "Splinter color", "", L::None},
    {"SPLINTERTYPE", 2080, 1, false, T::List, "Splinter type", "", L::ObjectType},
    {"SPLINTERSTYPE", 2120, 1, false, T::List, "Splinter scatter type", "", L::Scatter},
    {"OTRAILTYPE", 2160, 1, false, T::List, "Leave object trail", "", L::ExplosionType},
    {"OTRAILDELAY", 2200, 1, false, T::Byte, "Delay between objects", "", L::None},
    {"PTRAILPTYPE", 2240, 1, false, T::List, "Type of particles to leave", "", L::ObjectType},
    {"PTRAILTYPE", 2280, 1, false, T::List, "Type of particle trail", "", L::ParticleTrail},
    {"PTRAILDELAY", 2320, 1, false, T::Byte, "Delay between particles", "", L::None},
}};

// The columns follow each other without gaps and fill the block exactly.
constexpr bool columnsAreContiguous()
{
    int next = 0;
    for (const TableField& f : kFields) {
        if (f.column != next || (f.width == 2) != (f.type == FieldType::Int16) || f.isSigned != (f.width == 2))
            return false;
        next += f.width * kWeaponCount;
    }
    return next == kWeaponBlockSize;
}
static_assert(columnsAreContiguous());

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
    if (key.empty())
        return -1;
    for (int i = 0; i < kWeaponFieldCount; ++i)
        if (kFields[i].key == key)
            return i;
    return -1;
}

int decodeFieldValue(const TableField& field, const char* bytes)
{
    const auto b0 = quint8(bytes[0]);
    if (field.width == 1)
        return field.isSigned ? int(qint8(b0)) : int(b0);
    const auto word = quint16(b0 | (quint8(bytes[1]) << 8));
    return field.isSigned ? int(qint16(word)) : int(word);
}

void encodeFieldValue(const TableField& field, int value, char* bytes)
{
    bytes[0] = char(value & 0xFF);
    if (field.width == 2)
        bytes[1] = char((value >> 8) & 0xFF);
}

QString weaponNameAsStored(const QString& typed)
{
    QString name = typed.left(kWeaponNameLength);
    for (QChar& c : name)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return name;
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
