#pragma once
// The single constants of zeziv.exe: aiming limits, ninja rope, computer player, bonuses, laser
// weapon, blood limit and worm gravity. One table says what each is called (its key), where it
// lies, how wide and signed it is and at which places it is written; the reader, the writer, the
// constants model and the table documents walk it. Also the presets, free access to one value at
// any offset, and the one-time backup.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace vok {

class FileRewrite;

enum class ConstantKind { Unsigned8, Signed8, Unsigned16, Signed16 };

// 1 or 2 bytes.
int constantWidth(ConstantKind kind);
// The values a kind holds as they are read: 0..255, -128..127, 0..65535, -32768..32767.
struct ConstantRange {
    int low;
    int high;
};
ConstantRange constantRange(ConstantKind kind);
// Zero- or sign-extends the little-endian bytes of one value.
int decodeConstant(ConstantKind kind, const char* bytes);
// The low 8 or 16 bits of `value`, low byte first.
QByteArray encodeConstant(ConstantKind kind, int value);

// What the number of a constant stands for.
enum class ConstantUse { Number, PaletteIndex, SmallSprite, ExplosionType };

// The rows of exeConstants(), in table order: the name of a constant in code. Its key is its
// name everywhere else.
enum class ConstantRow {
    AimingBottomRight,
    AimingTopRight,
    AimingBottomLeft,
    AimingTopLeft,
    CpuChangeWeaponRight,
    CpuChangeWeaponLeft,
    CpuFireButtonPress,
    CpuChangeButtonPress,
    CpuJumpButtonPress,
    CpuFireButtonRelease,
    CpuChangeButtonRelease,
    CpuJumpButtonRelease,
    RopeGravity,
    RopeXSpeed,
    RopeYSpeed,
    RopeMaxLength,
    RopeMinLength,
    RopeColour1,
    RopeColour2,
    BonusGravity,
    WeaponBonusSprite,
    WeaponBonusExplosionType,
    WeaponBonusMaxExtraTime,
    WeaponBonusMinTime,
    HealthBonusSprite,
    HealthBonusExplosionType,
    HealthBonusMaxExtraTime,
    HealthBonusMinTime,
    LaserWeaponNumber,
    BloodLimitInMenu,
    WormGravity,
};

struct ExeConstant {
    ConstantRow row;      // its own row, so that the table reads by name
    std::string_view key; // snake_case, the constant's member in table documents
    std::string_view description; // what it means, in a few words: the document's schema says it
    std::array<qint64, 3> siteStore;
    int siteCount;
    ConstantKind kind;
    ConstantUse use = ConstantUse::Number;
    bool editable = true; // shown only, and written back as read, when false

    // Read from the first site, written to each in order.
    std::span<const qint64> sites() const { return {siteStore.data(), size_t(siteCount)}; }
};

constexpr int kConstantCount = int(ConstantRow::WormGravity) + 1;

// The constants in the order a save writes them, each at its own row. Every key is written here once.
inline constexpr std::array<ExeConstant, kConstantCount> kExeConstants = [] {
    using K = ConstantKind;
    using U = ConstantUse;
    using R = ConstantRow;
    return std::array<ExeConstant, kConstantCount>{{
        {R::AimingBottomRight, "aiming_bottom_right", "lowest aim facing right", {12336}, 1, K::Signed8},
        {R::AimingTopRight, "aiming_top_right", "highest aim facing right", {12362}, 1, K::Signed8},
        {R::AimingBottomLeft, "aiming_bottom_left", "lowest aim facing left", {12390}, 1, K::Signed8},
        {R::AimingTopLeft, "aiming_top_left", "highest aim facing left", {12416}, 1, K::Signed8},
        {R::CpuChangeWeaponRight, "cpu_change_weapon_right", "computer player: change weapon right", {110324}, 1, K::Signed16},
        {R::CpuChangeWeaponLeft, "cpu_change_weapon_left", "computer player: change weapon left", {110326}, 1, K::Signed16},
        {R::CpuFireButtonPress, "cpu_fire_button_press", "computer player: fire button press", {110328}, 1, K::Signed16},
        {R::CpuChangeButtonPress, "cpu_change_button_press", "computer player: change button press", {110330}, 1, K::Signed16},
        {R::CpuJumpButtonPress, "cpu_jump_button_press", "computer player: jump button press", {110332}, 1, K::Signed16},
        {R::CpuFireButtonRelease, "cpu_fire_button_release", "computer player: fire button release", {110342}, 1, K::Signed16},
        {R::CpuChangeButtonRelease, "cpu_change_button_release", "computer player: change button release", {110344}, 1, K::Signed16},
        {R::CpuJumpButtonRelease, "cpu_jump_button_release", "computer player: jump button release", {110346}, 1, K::Signed16},
        {R::RopeGravity, "rope_gravity", "ninja rope gravity", {43157}, 1, K::Signed16},
        {R::RopeXSpeed, "rope_x_speed", "ninja rope x speed", {12955}, 1, K::Unsigned16},
        {R::RopeYSpeed, "rope_y_speed", "ninja rope y speed", {12991}, 1, K::Unsigned16},
        {R::RopeMaxLength, "rope_max_length", "ninja rope max length", {12784}, 1, K::Unsigned8, U::Number, false},
        {R::RopeMinLength, "rope_min_length", "ninja rope min length", {12752}, 1, K::Unsigned8, U::Number, false},
        {R::RopeColour1, "rope_colour_1", "ninja rope colour 1", {69586, 69743, 69843}, 3, K::Unsigned8, U::PaletteIndex},
        {R::RopeColour2, "rope_colour_2", "ninja rope colour 2", {69737, 69837}, 2, K::Unsigned8, U::PaletteIndex},
        {R::BonusGravity, "bonus_gravity", "gravity on all bonuses", {29379, 29385}, 2, K::Signed16},
        {R::WeaponBonusSprite, "weapon_bonus_sprite", "weapon bonus sprite", {115166}, 1, K::Unsigned8, U::SmallSprite},
        {R::WeaponBonusExplosionType, "weapon_bonus_explosion_type", "weapon bonus explosion type", {115168}, 1, K::Unsigned8, U::ExplosionType},
        {R::WeaponBonusMaxExtraTime, "weapon_bonus_max_extra_time", "weapon bonus max extra time", {115170}, 1, K::Unsigned16},
        {R::WeaponBonusMinTime, "weapon_bonus_min_time", "weapon bonus min time", {115174}, 1, K::Unsigned16},
        {R::HealthBonusSprite, "health_bonus_sprite", "health bonus sprite", {115167}, 1, K::Unsigned8, U::SmallSprite},
        {R::HealthBonusExplosionType, "health_bonus_explosion_type", "health bonus explosion type", {115169}, 1, K::Unsigned8, U::ExplosionType},
        {R::HealthBonusMaxExtraTime, "health_bonus_max_extra_time", "health bonus max extra time", {115172}, 1, K::Unsigned16},
        {R::HealthBonusMinTime, "health_bonus_min_time", "health bonus min time", {115176}, 1, K::Unsigned16},
        {R::LaserWeaponNumber, "laser_weapon_number", "laser weapon number", {15567, 38402, 40381}, 3, K::Unsigned8},
        {R::BloodLimitInMenu, "blood_limit_in_menu", "blood limit in menu", {59014}, 1, K::Unsigned16},
        {R::WormGravity, "worm_gravity", "worm gravity", {15326}, 1, K::Signed16},
    }};
}();

static_assert([] {
    for (int i = 0; i < kConstantCount; ++i)
        if (kExeConstants[size_t(i)].row != ConstantRow(i))
            return false;
    return true;
}());

// The same list for callers that walk it.
constexpr std::span<const ExeConstant, kConstantCount> exeConstants()
{
    return kExeConstants;
}
constexpr const ExeConstant& exeConstant(ConstantRow row)
{
    return kExeConstants[size_t(row)];
}
// The constant with that key, or nothing.
std::optional<ConstantRow> constantWithKey(std::string_view key);
// The rows in the order a read takes them.
const std::array<ConstantRow, kConstantCount>& constantReadOrder();

// One value per row of exeConstants().
using ConstantValues = std::array<int, kConstantCount>;

// Reads every constant from its first site, in read order, handing each to `shown` as it is
// read. Throws OpenError, or InOutError when the file ends before a site; the constants read
// before that one have been handed over.
void readConstants(const QString& path, const std::function<void(int row, int value)>& shown);
ConstantValues readConstants(const QString& path);

// Gives the value of a row to write, or nothing to leave its sites as they are; may throw.
using ConstantSource = std::function<std::optional<int>(int row)>;

// Writes the constants into the existing file, row by row in table order, each at all its sites,
// as one rewrite of the file. When `source` throws, the rows before it are written (in that one
// rewrite) and the rest are unchanged; a file error leaves the file as it was.
// `written`, where given, sees the rewrite once it has landed, also when a value stopped it.
void writeConstants(const QString& path, const ConstantSource& source,
                    const std::function<void(const FileRewrite&)>& written = {});
// The same patches into a rewrite; when `source` throws, the rows before it are patched.
void writeConstants(FileRewrite& exe, const ConstantSource& source);

// The presets: known values for a group of constants; nothing is written by them.
struct PresetValue {
    ConstantRow row;
    int value;
};
enum class ConstantPreset { Good, Standard, Reset, NoBottomLimit };
std::span<const PresetValue> presetValues(ConstantPreset preset);

// Custom access: entry 0 signed 8-bit, 1 unsigned 8-bit, 2 signed 16-bit, 3 unsigned 16-bit.
constexpr int kCustomDataTypeCount = 4;
const QStringList& customDataTypeTexts();
// Throws Error for an entry outside 0..3.
ConstantKind customDataTypeKind(int entry);

// One value at `offset`; outside the file this fails with InOutError.
int readCustomValue(const QString& path, qint64 offset, int entry);
// Writes one value at `offset` (one rewrite of the file). An offset whose value would not lie
// wholly inside the file (negative, or past its end) is refused with an Error and nothing is
// written.
void writeCustomValue(const QString& path, qint64 offset, int entry, int value);

// The executable's path with its extension replaced by ".vokbackup" (appended without one).
QString backupPath(const QString& exePath);

struct BackupResult {
    bool made = false; // false when a backup existed already
    QString path;
};
// Copies the executable to its backup path unless a file is there; an existing backup is
// never replaced. A copy that fails throws InOutError and leaves no backup behind.
BackupResult makeBackupOnce(const QString& exePath);
// The same from the executable's bytes already read (a command that holds them does not read the
// file again).
BackupResult makeBackupOnce(const QString& exePath, const QByteArray& contents);

// A constant's value at its first site, from an executable read once for a command.
int readConstant(const FileRewrite& exe, const ExeConstant& constant);

} // namespace vok
