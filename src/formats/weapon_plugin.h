#pragma once
// The weapon plugin: a text file of 8-bit characters carrying one weapon's fields under its name.
// First line the header, then key lines "KEY:value" split at the first colon; the key part keeps
// its colon and the value is taken verbatim. Written with CR LF after every line.

#include "formats/weapon_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace vok {

inline const QString kWeaponPluginHeader = QStringLiteral("RIVEZAZO:WEAPONPLUGIN");
inline const QString kPluginPromptKey = QStringLiteral("PROMPT:");
inline const QString kPluginNameKey = QStringLiteral("NAME:");

// A file's text as lines: zero bytes dropped, lines ended by CR LF, a lone CR or a lone LF
// (the break characters are not part of the lines; a final break starts no further line).
QStringList splitPluginText(const QByteArray& bytes);

// The most a plugin file may hold.
constexpr qint64 kWeaponPluginLimit = qint64(1) << 20;

// A plugin file's lines, as splitPluginText gives them for the whole file. The first line is read
// first; when it is not the header, nothing after it is read and only that line is returned (none
// for an empty file). Throws OpenError / InOutError, and an Error naming the file and its size
// when it is larger than kWeaponPluginLimit.
QStringList readWeaponPlugin(const QString& path);

struct PluginLine {
    QString key;   // up to and including the first colon; empty when the line has none
    QString value; // the rest of the line
};
PluginLine splitPluginLine(const QString& line);

// Whether the first line is exactly the weapon plugin header.
bool isWeaponPlugin(const QStringList& lines);

// The values of the "PROMPT:" lines, in file order.
QStringList pluginQuestions(const QStringList& lines);

// A plugin names the weapon fields by names of its own ("GRAVITY", "ACCADD", "PTRAILPTYPE"), which
// only the plugin code knows; the weapon index has none.

// The weapon field (index into weaponFields()) a plugin name such as "GRAVITY" stands for, or -1.
int weaponFieldForPluginName(const QString& name);
// The same for a line's key part, colon included ("GRAVITY:").
int weaponFieldForPluginKey(const QString& key);
// The plugin's name of a weapon field; empty for the weapon index.
QString weaponPluginName(int field);

// The weapon fields but the weapon index, in the order the export writes them after the name.
const std::array<int, kWeaponFieldCount - 1>& weaponPluginFieldOrder();

// The export's lines (52): header, question, "WEAPON:SELECTED", the name, then every field's
// text (indexed by field) in export order; each line followed by CR LF.
QByteArray writeWeaponPlugin(const QString& name, const std::array<QString, kWeaponFieldCount>& fieldTexts);

} // namespace vok
