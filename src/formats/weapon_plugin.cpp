#include "formats/weapon_plugin.h"

#include "formats/weapon_table.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QFile>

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

} // namespace vok
