/*
 * Reads and patches one- and two-byte integers, low byte first, at given offsets of an executable.
 * Each row of kExeConstants names a kind and one or more sites: reading takes the first site,
 * writing patches them all. Table writes and custom writes both patch a FileRewrite and then
 * commit it once. Custom values take an offset and an index into the list of data types instead of
 * a row. The write functions do not call makeBackupOnce, so a caller that wants the earlier bytes
 * kept calls it first.
 */
#include "formats/exe_constants.h"

#include "files/errors.h"
#include "files/files.h"

#include <QFile>
#include <exception>

namespace vok {

namespace {

using K = ConstantKind;
using R = ConstantRow;

// The table's order, but the ninja rope group is read gravity and colours first.
constexpr std::array<ConstantRow, kConstantCount> kReadOrder{
    // "Aiming"
    R::AimingBottomRight, R::AimingTopRight, R::AimingBottomLeft, R::AimingTopLeft,
    // "cpu ai"
    R::CpuChangeWeaponRight, R::CpuChangeWeaponLeft, R::CpuFireButtonPress, R::CpuChangeButtonPress,
    R::CpuJumpButtonPress, R::CpuFireButtonRelease, R::CpuChangeButtonRelease, R::CpuJumpButtonRelease,
    // "Ninja rope"
    R::RopeGravity, R::RopeColour1, R::RopeColour2,
    R::RopeXSpeed, R::RopeYSpeed, R::RopeMaxLength, R::RopeMinLength,
    // "bonuses"
    R::BonusGravity,
    R::WeaponBonusSprite, R::WeaponBonusExplosionType, R::WeaponBonusMaxExtraTime, R::WeaponBonusMinTime,
    R::HealthBonusSprite, R::HealthBonusExplosionType, R::HealthBonusMaxExtraTime, R::HealthBonusMinTime,
    // "other"
    R::LaserWeaponNumber, R::BloodLimitInMenu, R::WormGravity,
};

// A preset names only the rows it sets. This one and kStandard cover the same eight rows, so
// applying either after the other leaves no value of the first behind.
constexpr PresetValue kGood[] = {{R::CpuChangeWeaponLeft, 2}, {R::CpuChangeWeaponRight, 2},
                                 {R::CpuFireButtonPress, 5}, {R::CpuFireButtonRelease, 40},
                                 {R::CpuChangeButtonPress, 100}, {R::CpuChangeButtonRelease, 2},
                                 {R::CpuJumpButtonPress, 20}, {R::CpuJumpButtonRelease, 1}};
constexpr PresetValue kStandard[] = {{R::CpuChangeWeaponLeft, 50}, {R::CpuChangeWeaponRight, 50},
                                     {R::CpuFireButtonPress, 80}, {R::CpuFireButtonRelease, 80},
                                     {R::CpuChangeButtonPress, 300}, {R::CpuChangeButtonRelease, 60},
                                     {R::CpuJumpButtonPress, 400}, {R::CpuJumpButtonRelease, 1}};
// Sets the same four rows as kNoBottomLimit, so each fully replaces the other. Only the bottom
// pair differs: 12 and 116 here, 0 and 126 there.
constexpr PresetValue kReset[] = {{R::AimingTopLeft, 64}, {R::AimingBottomLeft, 12},
                                  {R::AimingTopRight, 64}, {R::AimingBottomRight, 116}};
constexpr PresetValue kNoBottomLimit[] = {{R::AimingTopLeft, 64}, {R::AimingBottomLeft, 0},
                                          {R::AimingTopRight, 64}, {R::AimingBottomRight, 126}};

// One value read from an open file, checked like every block read.
int readValue(QFile& file, qint64 offset, ConstantKind kind)
{
    const int width = constantWidth(kind);
    // QFile can seek past the end without failing, so this catches negative offsets and real seek
    // errors, and the length check below catches the rest. Two bytes at offset 99 of a 100-byte
    // file yield one byte, and the error says at least 101 are needed.
    if (offset < 0 || !file.seek(offset))
        throw InOutError(file.fileName(), QStringLiteral("cannot seek to offset %1").arg(offset));
    const QByteArray bytes = file.read(width);
    if (bytes.size() != width)
        throw InOutError(file.fileName(), file.error() != QFileDevice::NoError
                                              ? file.errorString()
                                              : QStringLiteral("read beyond end of file at offset %1: %2 bytes long, at least %3 needed")
                                                    .arg(offset).arg(file.size()).arg(offset + width));
    return decodeConstant(kind, bytes.constData());
}

} // namespace

int constantWidth(ConstantKind kind)
{
    return kind == K::Unsigned8 || kind == K::Signed8 ? 1 : 2;
}

// The limits are exactly what decodeConstant can return for the kind. The final return is reached
// only by a value that is no enumerator.
ConstantRange constantRange(ConstantKind kind)
{
    switch (kind) {
    case K::Unsigned8:
        return {0, 255};
    case K::Signed8:
        return {-128, 127};
    case K::Unsigned16:
        return {0, 65535};
    case K::Signed16:
        return {-32768, 32767};
    }
    return {0, 0};
}

// The caller must supply at least constantWidth(kind) bytes, as no length is passed. They are
// taken as unsigned because a signed char of 0x80 or more would spread its sign over the high
// byte. Bytes FE FF give 65534 as Unsigned16 and -2 as Signed16.
int decodeConstant(ConstantKind kind, const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    switch (kind) {
    case K::Unsigned8:
        return b[0];
    case K::Signed8:
        return qint8(b[0]);
    case K::Unsigned16:
        return b[0] | (b[1] << 8);
    case K::Signed16:
        return qint16(quint16(b[0] | (b[1] << 8)));
    }
    return 0;
}

// Signed and unsigned kinds share this, since the low bits are the same: -2 in two bytes is FE FF.
// The range is not checked here; 300 in an 8-bit kind keeps only 0x2C, which is 44.
QByteArray encodeConstant(ConstantKind kind, int value)
{
    QByteArray bytes(constantWidth(kind), '\0');
    bytes[0] = char(value & 0xFF);
    if (bytes.size() == 2)
        bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

std::optional<ConstantRow> constantWithKey(std::string_view key)
{
    for (const ExeConstant& c : kExeConstants)
        if (c.key == key)
            return c.row;
    return std::nullopt;
}

const std::array<ConstantRow, kConstantCount>& constantReadOrder()
{
    return kReadOrder;
}

// The callback runs as each value is read, in kReadOrder, so rows already passed on stay so when a
// later read throws.
void readConstants(const QString& path, const std::function<void(int row, int value)>& shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    for (const ConstantRow row : kReadOrder) {
        // The row number is the index, so the table must keep its entries in the order of the
        // ConstantRow values.
        const ExeConstant& c = kExeConstants[size_t(row)];
        shown(int(row), readValue(file, c.sites().front(), c.kind));
    }
}

ConstantValues readConstants(const QString& path)
{
    // Filled by row number, not by reading order. If a read throws, the caller gets no partial
    // array.
    ConstantValues values{};
    readConstants(path, [&](int row, int value) { values[size_t(row)] = value; });
    return values;
}

// Goes by row number, not kReadOrder, and asks the source once a row. An empty answer leaves that
// row's sites alone; a value goes to every site, so copies of a constant stay equal.
void writeConstants(FileRewrite& exe, const ConstantSource& source)
{
    for (int row = 0; row < kConstantCount; ++row) {
        const ExeConstant& c = kExeConstants[size_t(row)];
        const std::optional<int> value = source(row);
        if (!value)
            continue;
        const QByteArray bytes = encodeConstant(c.kind, *value);
        for (const qint64 site : c.sites())
            exe.patch(site, bytes);
    }
}

void writeConstants(const QString& path, const ConstantSource& source,
                    const std::function<void(const FileRewrite&)>& written)
{
    FileRewrite exe(path);
    // A value that cannot be had stops the write at its row; the rows before it still land.
    std::exception_ptr stopped;
    try {
        writeConstants(exe, source);
    } catch (...) {
        // Held back so that commit still runs. If the source throws at row 5, rows 0 to 4 are
        // committed and reported, and then the caller gets the error.
        stopped = std::current_exception();
    }
    // Must come before the callback, which is thus told only of a commit that succeeded. If the
    // commit itself throws, that error leaves at once, in place of any held one.
    exe.commit();
    if (written)
        written(exe);
    if (stopped)
        std::rethrow_exception(stopped);
}

// The spans look at static arrays, so they stay valid after the call. An unknown preset gives an
// empty span, which sets nothing.
std::span<const PresetValue> presetValues(ConstantPreset preset)
{
    switch (preset) {
    case ConstantPreset::Good:
        return kGood;
    case ConstantPreset::Standard:
        return kStandard;
    case ConstantPreset::Reset:
        return kReset;
    case ConstantPreset::NoBottomLimit:
        return kNoBottomLimit;
    }
    return {};
}

// The position of a text is the entry number that customDataTypeKind decodes, so the two must be
// reordered or extended together.
const QStringList& customDataTypeTexts()
{
    static const QStringList texts{
        QStringLiteral("\u2013128..127 signed 8-bit"),
        QStringLiteral("0..255 unsigned 8-bit"),
        QStringLiteral("\u201332768..32767 signed 16-bit"),
        QStringLiteral("0..65535 unsigned 16-bit"),
    };
    return texts;
}

// Any number outside 0 to 3, such as -1, throws. Both custom functions call this first, so a bad
// entry is reported before the file is opened.
ConstantKind customDataTypeKind(int entry)
{
    switch (entry) {
    case 0:
        return K::Signed8;
    case 1:
        return K::Unsigned8;
    case 2:
        return K::Signed16;
    case 3:
        return K::Unsigned16;
    }
    throw Error(QStringLiteral("No data type is selected."));
}

int readCustomValue(const QString& path, qint64 offset, int entry)
{
    const ConstantKind kind = customDataTypeKind(entry);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    return readValue(file, offset, kind);
}

void writeCustomValue(const QString& path, qint64 offset, int entry, int value)
{
    const ConstantKind kind = customDataTypeKind(entry);
    FileRewrite exe(path);
    const qint64 size = exe.size();
    // The limit is taken from the size rather than by adding to the offset, which could overflow.
    // A 100-byte file takes a two-byte value at 98 at the latest; a file shorter than the value
    // gives a negative limit, so every offset is refused.
    const int width = constantWidth(kind);
    // The executable is only ever patched: never grown, and no byte before its start.
    if (offset < 0 || offset > size - width)
        throw Error(QStringLiteral("Offset %1 lies outside %2 (%3 bytes): a %4-byte value cannot be written "
                                   "there, nothing was written.")
                        .arg(offset)
                        .arg(path)
                        .arg(size)
                        .arg(width));
    exe.patch(offset, encodeConstant(kind, value));
    exe.commit();
}

// The extension is replaced, not added to: "game.exe" gives "game.vokbackup".
QString backupPath(const QString& exePath)
{
    return changeExtension(exePath, QStringLiteral(".vokbackup"));
}

namespace {

// An existing backup is kept as it is, so it goes on holding the earliest saved state. The
// contents are asked for only after that check, so a later call does not read the executable at
// all.
BackupResult createBackupOnce(const QString& exePath, const std::function<QByteArray()>& contents)
{
    BackupResult result{false, backupPath(exePath)};
    if (QFile::exists(result.path))
        return result;
    // The copy is written whole beside its name and given that name only when no file has
    // appeared there by then, so a failed copy leaves no half backup to be kept for ever.
    try {
        createFileOnce(result.path, contents(), exePath);
    } catch (const InOutError& e) {
        // Both handlers report an InOutError on the backup's path with the executable named in the
        // text, so a failed read of the source also shows up as a failed backup.
        throw InOutError(result.path, QStringLiteral("cannot make the backup of %1: %2").arg(exePath, e.reason()));
    } catch (const Error& e) {
        throw InOutError(result.path, QStringLiteral("cannot make the backup of %1: %2").arg(exePath, e.message()));
    }
    result.made = true;
    return result;
}

} // namespace

BackupResult makeBackupOnce(const QString& exePath)
{
    return createBackupOnce(exePath, [&] { return readWholeFile(exePath); });
}

// For a caller that already holds the bytes, which are saved as given without reading the
// executable. Capturing by reference is enough, as the function runs before this call returns.
BackupResult makeBackupOnce(const QString& exePath, const QByteArray& contents)
{
    return createBackupOnce(exePath, [&] { return contents; });
}

// Reads the first site only, as readConstants does, but through a FileRewrite already open. The
// temporary bytes live until the whole expression ends, so the pointer is valid while decoding.
int readConstant(const FileRewrite& exe, const ExeConstant& constant)
{
    return decodeConstant(constant.kind, exe.read(constant.sites().front(), constantWidth(constant.kind)).constData());
}

} // namespace vok
