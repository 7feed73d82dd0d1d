#include "formats/weapon_plugin.h"

#include "formats/weapon_table.h"
#include "platform/errors.h"

#include <optional>

namespace vok {

namespace {

constexpr const char* kExportKeys[] = {
    "ACCADD", "WORMAFFECT", "AMMO", "BLOOD", "BLOW", "BULLETCOLOR", "SHOTDELAY", "WORMREMOVE",
    "GROUNDEXPLODE", "OBJECTCOLLIDE", "DISTRIBUTION", "EXPLODEAFFECT", "WORMDETECTRANGE",
    "WORMEXPLODE", "SOUNDEXPLODE", "FIRECONE", "GRAVITY", "HITDAMAGE", "CREATEONHIT", "MAPCHANGE",
    "PTRAILDELAY", "PTRAILPTYPE", "PTRAILTYPE", "LASERSIGHT", "SOUNDLAUNCH", "LEAVESHELLS",
    "LOADINGTIME", "ANIMLOOP", "SOUNDLOOP", "ANIMFRAMES", "NUMOBJECTS", "RECOIL", "SHOTTYPE",
    "OTRAILDELAY", "OTRAILTYPE", "SPEED", "ACCMULTIPLY", "BOUNCE", "SPLINTERAMOUNT",
    "SPLINTERCOLOR", "SPLINTERSTYPE", "SPLINTERTYPE", "ANIMSFRAME", "TIMETOEXPLODE",
    "TIMETOEXPLODEV", "SHADOW", "SHELLDELAY", "RELOADSOUND",
};
static_assert(std::size(kExportKeys) == 48);

} // namespace

QStringList splitPluginText(const QByteArray& bytes)
{
    QByteArray clean = bytes;
    clean.removeIf([](char c) { return c == '\0'; });
    const QString text = QString::fromLatin1(clean);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

PluginLine splitPluginLine(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), line};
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

int weaponFieldForPluginKey(const QString& key)
{
    if (key.size() < 2 || !key.endsWith(QLatin1Char(':')))
        return -1;
    const QByteArray name = key.left(key.size() - 1).toLatin1();
    return weaponFieldIndex(std::string_view(name.constData(), size_t(name.size())));
}

const std::array<int, 48>& weaponPluginFieldOrder()
{
    static const std::array<int, 48> order = [] {
        std::array<int, 48> fields{};
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = weaponFieldIndex(kExportKeys[i]);
        return fields;
    }();
    return order;
}

QByteArray writeWeaponPlugin(const QString& name, const std::array<QString, 49>& fieldTexts)
{
    QStringList lines;
    lines << kWeaponPluginHeader
          << kPluginPromptKey + QStringLiteral("This will activate weapon ") + name + QStringLiteral(". Are you sure?")
          << QStringLiteral("WEAPON:SELECTED")
          << kPluginNameKey + name;
    for (const int field : weaponPluginFieldOrder()) {
        const std::string_view key = weaponFields()[size_t(field)].key;
        lines << QString::fromLatin1(key.data(), qsizetype(key.size())) + QLatin1Char(':') + fieldTexts[size_t(field)];
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QString pluginValueText(const TableField& field, int value)
{
    if (field.type == FieldType::Flag)
        return value == 1 ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(value);
}

QByteArray exportWeaponPlugin(const WeaponTable& table, int weapon)
{
    std::array<QString, kWeaponFieldCount> texts;
    for (int field = 0; field < kWeaponFieldCount; ++field)
        texts[size_t(field)] = pluginValueText(weaponFields()[size_t(field)], table.fieldValue(weapon, field));
    return writeWeaponPlugin(weaponNameAsStored(table.name(weapon)), texts);
}

void importWeaponPlugin(const QStringList& lines, WeaponTable& table, int weapon)
{
    WeaponTable changed = table;
    QString name = changed.name(weapon);
    struct Given {
        QString text;
        int line = 0;
    };
    std::array<std::optional<Given>, kWeaponFieldCount> given;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PluginLine split = splitPluginLine(lines[i]);
        if (split.key == kPluginNameKey) {
            name = split.value;
            continue;
        }
        const int field = weaponFieldForPluginKey(split.key);
        if (field >= 0)
            given[size_t(field)] = Given{split.value, int(i + 1)};
    }
    for (int field = 0; field < kWeaponFieldCount; ++field) {
        if (!given[size_t(field)])
            continue;
        const Given& g = *given[size_t(field)];
        const TableField& f = weaponFields()[size_t(field)];
        if (f.type == FieldType::Flag) {
            changed.setFieldValue(weapon, field, g.text == QLatin1String("1") ? 1 : 0);
            continue;
        }
        int value = 0;
        try {
            value = toInteger(g.text);
        } catch (const ConvertError& e) {
            throw ConvertError(QStringLiteral("line %1, %2: %3")
                                   .arg(g.line)
                                   .arg(QString::fromLatin1(f.key.data(), qsizetype(f.key.size())), e.message()));
        }
        if (f.type == FieldType::List && value < 0)
            continue; // no item: the stored value stays
        changed.setFieldValue(weapon, field, value);
    }
    changed.setName(weapon, weaponNameAsStored(name));
    table = changed;
}

} // namespace vok
