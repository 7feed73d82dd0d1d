/*
 * Reads, splits and writes weapon plugins, and translates between plugin names and weapon field
 * indexes. A reader gets lines from readWeaponPlugin, splits each with splitPluginLine and looks
 * its key up with weaponFieldForPluginKey. One table, kPluginNames, drives the lookups in both
 * directions and the export order, so these cannot drift apart. Fields are tied to it by key, not
 * by position, which lets the weapon table keep an order of its own.
 */
#include "formats/weapon_plugin.h"

#include "formats/weapon_table.h"
#include "files/errors.h"
#include "files/files.h"

#include <QFile>

#include <algorithm>
#include <string_view>

namespace vok {

namespace {

// The plugin's own name of each weapon field, in the order the export writes them. The weapon
// index has none: plugins never carry it.
struct PluginName {
    // Must be unique in the table, as a lookup stops at the first match, and is written without
    // the colon.
    std::string_view name;
    // Must be spelt as in the weapon field table: an unknown key gives index -1, and
    // writeWeaponPlugin uses the index to pick a text.
    std::string_view key;
};
constexpr PluginName kPluginNames[] = {
    {"ACCADD", "acceleration_add"},
    {"WORMAFFECT", "affected_by_worm_motion"},
    {"AMMO", "shots_per_charge"},
    {"BLOOD", "blood_on_worm_hit"},
    {"BLOW", "blow_away"},
    {"BULLETCOLOR", "bullet_color"},
    {"SHOTDELAY", "shot_delay"},
    {"WORMREMOVE", "remove_on_worm_hit"},
    {"GROUNDEXPLODE", "explode_on_ground_hit"},
    {"OBJECTCOLLIDE", "collide_with_objects"},
    {"DISTRIBUTION", "distribution"},
    {"EXPLODEAFFECT", "blown_by_explosives"},
    {"WORMDETECTRANGE", "worm_detect_range"},
    {"WORMEXPLODE", "explode_on_worm_hit"},
    {"SOUNDEXPLODE", "explosion_sound"},
    {"FIRECONE", "fire_cone_time"},
    {"GRAVITY", "gravity"},
    {"HITDAMAGE", "hit_damage"},
    {"CREATEONHIT", "create_on_explosion"},
    {"MAPCHANGE", "map_change_on_hit"},
    {"PTRAILDELAY", "particle_trail_delay"},
    {"PTRAILPTYPE", "particle_trail_object"},
    {"PTRAILTYPE", "particle_trail_type"},
    {"LASERSIGHT", "laser_sight"},
    {"SOUNDLAUNCH", "launch_sound"},
    {"LEAVESHELLS", "leave_shells"},
    {"LOADINGTIME", "loading_time"},
    {"ANIMLOOP", "loop_animation"},
    {"SOUNDLOOP", "loop_sound"},
    {"ANIMFRAMES", "additional_frames"},
    {"NUMOBJECTS", "objects_per_shot"},
    {"RECOIL", "recoil"},
    {"SHOTTYPE", "shot_type"},
    {"OTRAILDELAY", "object_trail_delay"},
    {"OTRAILTYPE", "leave_object_trail"},
    {"SPEED", "speed"},
    {"ACCMULTIPLY", "acceleration_multiply"},
    {"BOUNCE", "bounce_percent"},
    {"SPLINTERAMOUNT", "splinter_amount"},
    {"SPLINTERCOLOR", "splinter_color"},
    {"SPLINTERSTYPE", "splinter_scatter"},
    {"SPLINTERTYPE", "splinter_type"},
    {"ANIMSFRAME", "start_frame"},
    {"TIMETOEXPLODE", "time_to_explode"},
    {"TIMETOEXPLODEV", "explode_time_variation"},
    {"SHADOW", "shadow"},
    {"SHELLDELAY", "shell_delay"},
    {"RELOADSOUND", "reload_sound"},
};
// One entry for each field except the weapon index. A new weapon field stops the build here until
// it gets a plugin name.
static_assert(std::size(kPluginNames) == kWeaponFieldCount - 1);

QLatin1String latin1(std::string_view text)
{
    return QLatin1String(text.data(), qsizetype(text.size()));
}


} // namespace

QStringList splitPluginText(const QByteArray& bytes)
{
    QByteArray clean = bytes;
    // Zero bytes go before the lines are split, so a CR and LF with a zero byte between them still
    // count as one break.
    clean.removeIf([](char c) { return c == '\0'; });
    const QString text = QString::fromLatin1(clean);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            // Skips the LF of a CR LF pair. For example "a", CR LF, LF, "b" gives three lines:
            // "a", an empty one and "b".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    // Keeps a last line that has no break after it. After a final break the line is empty and
    // nothing is added.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList readWeaponPlugin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    // Refused by size before any byte is read. The file is opened without text mode, so its CR and
    // LF arrive unchanged.
    refuseLargerThan(path, file.size(), kWeaponPluginLimit, QStringLiteral("a weapon plugin"));
    QByteArray first;
    char c = 0;
    bool broken = false; // a line break ended the first line
    // The length bound keeps memory use limited even if the file yields more bytes than its size
    // promised.
    while (first.size() <= kWeaponPluginLimit && file.getChar(&c)) {
        if (c == '\r' || c == '\n') {
            broken = true;
            break;
        }
        first += c;
    }
    // getChar returns false at the end of the file as well as on a read error; only the error
    // state tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    QStringList lines = splitPluginText(first);
    // An empty first line leaves nothing to split, so it is added by hand. The result then differs
    // from that of an empty file, which has no lines.
    if (broken && lines.isEmpty())
        lines << QString();
    // Without a break, the first line is all there was, so a file holding just the header is
    // complete here.
    if (!broken || !isWeaponPlugin(lines))
        return lines;
    // The break is read again with the rest, so that a CR LF after the header stays one break.
    QByteArray rest = file.read(kWeaponPluginLimit - first.size());
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    return splitPluginText(first + c + rest);
}

PluginLine splitPluginLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), line};
    // The first colon decides, so "PROMPT:Ready: go?" gives the key "PROMPT:" and the value
    // "Ready: go?", with later colons and spaces kept.
    return {line.left(colon + 1), line.mid(colon + 1)};
}

bool isWeaponPlugin(const QStringList& lines)
{
    return !lines.isEmpty() && lines.front() == kWeaponPluginHeader;
}

QStringList pluginQuestions(const QStringList& lines)
{
    QStringList questions;
    for (const QString& line : lines) {
        const PluginLine split = splitPluginLine(line);
        if (split.key == kPluginPromptKey)
            questions << split.value;
    }
    return questions;
}

int weaponFieldForPluginName(const QString& name)
{
    for (const PluginName& entry : kPluginNames)
        if (name == latin1(entry.name))
            return weaponFieldIndex(entry.key);
    return -1;
}

int weaponFieldForPluginKey(const QString& key)
{
    // The key must have at least one character before its colon. A line without a colon has an
    // empty key and also ends here with -1.
    if (key.size() < 2 || !key.endsWith(QLatin1Char(':')))
        return -1;
    return weaponFieldForPluginName(key.left(key.size() - 1));
}

QString weaponPluginName(int field)
{
    const auto& order = weaponPluginFieldOrder();
    // The order array and kPluginNames share positions, so the place found in one indexes the
    // other: gravity is field 4, found at position 16, where the name is "GRAVITY". The weapon
    // index or an out-of-range number is not found and gives an empty text.
    const auto at = std::find(order.begin(), order.end(), field);
    return at == order.end() ? QString() : QString(latin1(kPluginNames[size_t(at - order.begin())].name));
}

const std::array<int, kWeaponFieldCount - 1>& weaponPluginFieldOrder()
{
    // Built once, on the first call, by looking up each key; later calls return the same array.
    static const std::array<int, kWeaponFieldCount - 1> order = [] {
        std::array<int, kWeaponFieldCount - 1> fields{};
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = weaponFieldIndex(kPluginNames[i].key);
        return fields;
    }();
    return order;
}

QByteArray writeWeaponPlugin(const QString& name, const std::array<QString, kWeaponFieldCount>& fieldTexts)
{
    QStringList lines;
    lines << kWeaponPluginHeader
          << kPluginPromptKey + QStringLiteral("This will activate weapon ") + name + QStringLiteral(". Are you sure?")
          << QStringLiteral("WEAPON:SELECTED")
          << kPluginNameKey + name;
    // The texts are indexed by weapon field while the lines follow the plugin order: the first
    // line, ACCADD, takes fieldTexts[11]. A text must not contain a line break, which would start
    // another line in the file.
    for (const PluginName& entry : kPluginNames)
        lines << QString(latin1(entry.name)) + QLatin1Char(':') + fieldTexts[size_t(weaponFieldIndex(entry.key))];
    QByteArray bytes;
    // toLatin1 gives one byte per character, with a substitute for characters outside Latin-1.
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace vok
