/*
 * Reads and writes the text form of a single weapon and translates between the plugin's field
 * names and indexes into kWeaponFields. One constant table, kPluginNames, drives the lookups in
 * both directions, the export order and the export itself. Reading goes from raw bytes through
 * splitPluginText to lines, which callers then test for the header and split into key and value.
 * Values stay text throughout; nothing here turns them into numbers or touches a weapon table.
 */
#include "formats/weapon_plugin.h"

#include "files/latin1_text.h"

#include "formats/weapon_table.h"
#include "files/errors.h"
#include "files/files.h"

#include <QFile>

#include <algorithm>
#include <string_view>

namespace vok {

namespace {

// The plugin's own name of each weapon field, in the order the export writes them. The weapon
// index has none: plugins never carry it. A key that no weapon field has does not compile.
struct PluginName {
    std::string_view name;
    // Index into kWeaponFields, not the position in the table below: ACCADD comes first there but
    // is field 11.
    int field;
};
consteval PluginName named(std::string_view name, std::string_view key)
{
    return {name, fieldIndexOf(kWeaponFields, key)};
}
// The order of these entries is the order of the exported lines, so moving one changes the written
// file.
constexpr PluginName kPluginNames[] = {
    named("ACCADD", "acceleration_add"),
    named("WORMAFFECT", "affected_by_worm_motion"),
    named("AMMO", "shots_per_charge"),
    named("BLOOD", "blood_on_worm_hit"),
    named("BLOW", "blow_away"),
    named("BULLETCOLOR", "bullet_color"),
    named("SHOTDELAY", "shot_delay"),
    named("WORMREMOVE", "remove_on_worm_hit"),
    named("GROUNDEXPLODE", "explode_on_ground_hit"),
    named("OBJECTCOLLIDE", "collide_with_objects"),
    named("DISTRIBUTION", "distribution"),
    named("EXPLODEAFFECT", "blown_by_explosives"),
    named("WORMDETECTRANGE", "worm_detect_range"),
    named("WORMEXPLODE", "explode_on_worm_hit"),
    named("SOUNDEXPLODE", "explosion_sound"),
    named("FIRECONE", "fire_cone_time"),
    named("GRAVITY", "gravity"),
    named("HITDAMAGE", "hit_damage"),
    named("CREATEONHIT", "create_on_explosion"),
    named("MAPCHANGE", "map_change_on_hit"),
    named("PTRAILDELAY", "particle_trail_delay"),
    named("PTRAILPTYPE", "particle_trail_object"),
    named("PTRAILTYPE", "particle_trail_type"),
    named("LASERSIGHT", "laser_sight"),
    named("SOUNDLAUNCH", "launch_sound"),
    named("LEAVESHELLS", "leave_shells"),
    named("LOADINGTIME", "loading_time"),
    named("ANIMLOOP", "loop_animation"),
    named("SOUNDLOOP", "loop_sound"),
    named("ANIMFRAMES", "additional_frames"),
    named("NUMOBJECTS", "objects_per_shot"),
    named("RECOIL", "recoil"),
    named("SHOTTYPE", "shot_type"),
    named("OTRAILDELAY", "object_trail_delay"),
    named("OTRAILTYPE", "leave_object_trail"),
    named("SPEED", "speed"),
    named("ACCMULTIPLY", "acceleration_multiply"),
    named("BOUNCE", "bounce_percent"),
    named("SPLINTERAMOUNT", "splinter_amount"),
    named("SPLINTERCOLOR", "splinter_color"),
    named("SPLINTERSTYPE", "splinter_scatter"),
    named("SPLINTERTYPE", "splinter_type"),
    named("ANIMSFRAME", "start_frame"),
    named("TIMETOEXPLODE", "time_to_explode"),
    named("TIMETOEXPLODEV", "explode_time_variation"),
    named("SHADOW", "shadow"),
    named("SHELLDELAY", "shell_delay"),
    named("RELOADSOUND", "reload_sound"),
};
// Each field but the weapon index has one name.
static_assert([] {
    // Counts how often each field is named, so a field left out (0) or named twice (2) stops the
    // build. It also fixes the table at one entry fewer than the fields, which
    // weaponPluginFieldOrder needs when it copies by position.
    std::array<int, kWeaponFieldCount> names{};
    for (const PluginName& entry : kPluginNames)
        ++names[size_t(entry.field)];
    for (int field = 0; field < kWeaponFieldCount; ++field)
        if (names[size_t(field)] != (field == kWeaponIndexField ? 0 : 1))
            return false;
    return true;
}());



} // namespace

QStringList splitPluginText(const QByteArray& bytes)
{
    QByteArray clean = bytes;
    // Zero bytes go before the split, so one lying between a CR and its LF does not make two
    // breaks out of them.
    clean.removeIf([](char c) { return c == '\0'; });
    const QString text = QString::fromLatin1(clean);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
            // "a\r\n\nb" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    // Text after the last break still counts as a line. Nothing is added when the text ends in a
    // break, so "a\n" is one line.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList readWeaponPlugin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    refuseLargerThan(path, file.size(), kWeaponPluginLimit, QStringLiteral("a weapon plugin"));
    QByteArray first;
    char c = 0;
    bool broken = false; // a line break ended the first line
    // The size bound holds even if more bytes arrive than file.size() reported. Leaving with a
    // break found means first holds at most kWeaponPluginLimit bytes, so the count passed to
    // read() further down cannot be negative.
    while (first.size() <= kWeaponPluginLimit && file.getChar(&c)) {
        if (c == '\r' || c == '\n') {
            broken = true;
            break;
        }
        first += c;
    }
    // getChar returns false both at the end of the file and on a failure; only the error state
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    QStringList lines = splitPluginText(first);
    // A file that starts with a break has an empty first line, but splitPluginText gives no lines
    // for empty input. The line is added here to match what splitting the whole file would give.
    if (broken && lines.isEmpty())
        lines << QString();
    if (!broken || !isWeaponPlugin(lines))
        return lines;
    // The break is read again with the rest, so that a CR LF after the header stays one break.
    QByteArray rest = file.read(kWeaponPluginLimit - first.size());
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    // The loop consumed the break character, which is still in c. Without it, a header ended by a
    // lone CR or LF would run into the next line.
    return splitPluginText(first + c + rest);
}

PluginLine splitPluginLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // A line without a colon gets an empty key, which matches none of the plugin keys. With
    // several colons the first one decides: "NAME:a:b" splits into "NAME:" and "a:b".
    if (colon < 0)
        return {QString(), line};
    return {line.left(colon + 1), line.mid(colon + 1)};
}

bool isWeaponPlugin(const QStringList& lines)
{
    // The emptiness test has to come first, as front() must not be called on an empty list. The
    // comparison is exact, so different case or a trailing space fails it.
    return !lines.isEmpty() && lines.front() == kWeaponPluginHeader;
}

QStringList pluginQuestions(const QStringList& lines)
{
    QStringList questions;
    for (const QString& line : lines) {
        const PluginLine split = splitPluginLine(line);
        // The key keeps its colon, as kPluginPromptKey does. Repeated prompts are all kept, empty
        // ones included.
        if (split.key == kPluginPromptKey)
            questions << split.value;
    }
    return questions;
}

int weaponFieldForPluginName(const QString& name)
{
    for (const PluginName& entry : kPluginNames)
        if (name == latin1Text(entry.name))
            return entry.field;
    return -1;
}

int weaponFieldForPluginKey(const QString& key)
{
    // A lone ":" is refused here along with the empty key, so the lookup gets at least one
    // character. "GRAVITY:" is looked up as "GRAVITY" and gives field 4.
    if (key.size() < 2 || !key.endsWith(QLatin1Char(':')))
        return -1;
    return weaponFieldForPluginName(key.left(key.size() - 1));
}

QString weaponPluginName(int field)
{
    const auto& order = weaponPluginFieldOrder();
    // A position in the order list is also the position in kPluginNames, so the place found picks
    // the name directly. The weapon index and numbers outside the field range are not found and
    // give an empty string.
    const auto at = std::find(order.begin(), order.end(), field);
    return at == order.end() ? QString() : latin1Text(kPluginNames[size_t(at - order.begin())].name);
}

const std::array<int, kWeaponFieldCount - 1>& weaponPluginFieldOrder()
{
    // Built at compile time with static storage, so the returned reference stays valid for the
    // whole run.
    static constexpr std::array<int, kWeaponFieldCount - 1> order = [] {
        std::array<int, kWeaponFieldCount - 1> fields{};
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = kPluginNames[i].field;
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
    // Lines follow the table's order while the texts are picked by field number: the first line,
    // ACCADD, takes fieldTexts[11].
    for (const PluginName& entry : kPluginNames)
        lines << latin1Text(entry.name) + QLatin1Char(':') + fieldTexts[size_t(entry.field)];
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace vok
