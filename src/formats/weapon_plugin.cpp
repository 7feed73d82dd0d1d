#include "formats/weapon_plugin.h"

#include "formats/weapon_table.h"
#include "files/errors.h"
#include "files/files.h"

#include <QFile>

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

QStringList readWeaponPlugin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    refuseLargerThan(path, file.size(), kWeaponPluginLimit, QStringLiteral("a weapon plugin"));
    QByteArray first;
    char c = 0;
    bool broken = false; // a line break ended the first line
    while (first.size() <= kWeaponPluginLimit && file.getChar(&c)) {
        if (c == '\r' || c == '\n') {
            broken = true;
            break;
        }
        first += c;
    }
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    QStringList lines = splitPluginText(first);
    if (broken && lines.isEmpty())
        lines << QString();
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
    WeaponTable result = table;
    // The controls as the window shows the weapon: the name upper-cased, a number edit's text, and
    // for a flag or a list the value a store writes (a flag byte other than 0 or 1, a list value
    // past its items, kept as they are; none for a list without an item).
    QString nameText = weaponNameAsStored(result.name(weapon));
    std::array<QString, kWeaponFieldCount> editText;
    std::array<std::optional<int>, kWeaponFieldCount> choice;
    for (int field = 0; field < kWeaponFieldCount; ++field) {
        const int value = result.fieldValue(weapon, field);
        if (weaponFields()[size_t(field)].type == FieldType::Flag || weaponFields()[size_t(field)].type == FieldType::List)
            choice[size_t(field)] = value;
        else
            editText[size_t(field)] = QString::number(value);
    }
    // A store writes the whole weapon from the controls; an edit whose text is no number fails it,
    // and the window stays in its error state, "save" disabled, until a store succeeds.
    QString failure;
    auto store = [&] {
        std::array<int, kWeaponFieldCount> values{};
        for (int field = 0; field < kWeaponFieldCount; ++field) {
            if (field == kWeaponIndexField || choice[size_t(field)])
                continue;
            const TableField& f = weaponFields()[size_t(field)];
            if (f.type == FieldType::List)
                continue;
            try {
                values[size_t(field)] = toInteger(editText[size_t(field)]);
            } catch (const ConvertError& e) {
                failure = QStringLiteral("%1: %2").arg(QString::fromLatin1(f.key.data(), qsizetype(f.key.size())), e.message());
                return;
            }
        }
        failure.clear();
        result.setName(weapon, nameText);
        for (int field = 0; field < kWeaponFieldCount; ++field) {
            if (field == kWeaponIndexField)
                continue;
            if (choice[size_t(field)])
                result.setFieldValue(weapon, field, *choice[size_t(field)]);
            else if (weaponFields()[size_t(field)].type != FieldType::List)
                result.setFieldValue(weapon, field, values[size_t(field)]);
        }
    };
    // Line by line, as the window's controls take the values: a changed name or edit text and
    // every box that is set store the weapon; a list does not, so its value reaches the weapon with
    // the next store.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PluginLine split = splitPluginLine(lines[i]);
        if (split.key == kPluginNameKey) {
            const QString typed = split.value.left(kWeaponNameLength);
            if (typed != nameText) {
                nameText = weaponNameAsStored(typed);
                store();
            }
            continue;
        }
        const int field = weaponFieldForPluginKey(split.key);
        if (field < 0)
            continue;
        const TableField& f = weaponFields()[size_t(field)];
        if (f.type == FieldType::Flag) {
            choice[size_t(field)] = split.value == QLatin1String("1") ? 1 : 0;
            store();
        } else if (f.type == FieldType::List) {
            int item = 0;
            try {
                item = toInteger(split.value);
            } catch (const ConvertError& e) {
                throw ConvertError(QStringLiteral("line %1, %2: %3")
                                       .arg(i + 1)
                                       .arg(QString::fromLatin1(f.key.data(), qsizetype(f.key.size())), e.message()));
            }
            choice[size_t(field)] = item >= 0 ? std::optional<int>(item) : std::nullopt;
        } else if (split.value != editText[size_t(field)]) {
            editText[size_t(field)] = split.value;
            store();
        }
    }
    if (!failure.isEmpty())
        throw ConvertError(failure);
    table = result;
}

} // namespace vok
