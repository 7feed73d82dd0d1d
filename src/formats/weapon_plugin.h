#pragma once
// The weapon plugin: a text file of 8-bit characters carrying one weapon's fields under its name.
// First line the header, then key lines "KEY:value" split at the first colon; the key part keeps
// its colon and the value is taken verbatim. Written with CR LF after every line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace vok {

struct TableField;
class WeaponTable;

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

// The weapon field (index into weaponFields()) a key part such as "GRAVITY:" stands for, or -1.
// The weapon-index field has no key.
int weaponFieldForPluginKey(const QString& key);

// The 48 weapon fields in the order the export writes them, after the name.
const std::array<int, 48>& weaponPluginFieldOrder();

// The export's 52 lines: header, question, "WEAPON:SELECTED", the name, then every field's
// text (indexed by field) in export order; each line followed by CR LF.
QByteArray writeWeaponPlugin(const QString& name, const std::array<QString, 49>& fieldTexts);

// The text a plugin line carries for a stored value, as the weapon window shows it: "1" or "0" for
// a flag (only the byte 1 is a tick), the decimal number for a list item and every other field.
QString pluginValueText(const TableField& field, int value);

// The plugin of one weapon (0 to 39) of the table: the export of the weapon window with that
// weapon selected and its controls as the table fills them.
QByteArray exportWeaponPlugin(const WeaponTable& table, int weapon);

// The plugin's lines applied to one weapon of the table (which must have its names) as the weapon
// window's import leaves it for "save": line by line into the weapon's controls, every changed name
// or number and every flag storing the whole weapon (the name cut to 13 characters and
// upper-cased, a flag ticked only by "1", a number's low bits kept), a list value reaching the
// weapon with the next store (a negative one leaves the list without a value). The questions are
// not asked here. A list value that is no whole number (the window stops there), or a number edit
// left holding no whole number (the window's "save" is then disabled), throws ConvertError naming
// the key, and the table is unchanged.
void importWeaponPlugin(const QStringList& lines, WeaponTable& table, int weapon);

} // namespace vok
