#pragma once
// The weapon pack: exactly 3100 bytes, all 40 weapons at once. The weapon data block and the
// weapon name table as they stand in zeziv.exe, then a 180-byte question put to the user before
// the pack is installed. No header, magic number or version.

#include "formats/weapon_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vok {

constexpr int kWeaponPackSize = 3100;
constexpr int kPackNamesOffset = kWeaponBlockSize;                      // 2360
constexpr int kPackQuestionOffset = kPackNamesOffset + kWeaponNameTableSize; // 2920
constexpr int kPackQuestionSize = 180;

// The question a pack is saved with until the user writes another.
inline const QString kDefaultPackQuestion = QStringLiteral("do you want to install this weapon pack ?\n"
                                                           "\n"
                                                           "contains some cool weapons like ...\n"
                                                           "copyright someone that made them ...");

// The question field: the text with CR LF line breaks as 8-bit characters, cut at 180 bytes,
// then zero bytes up to 180.
QByteArray encodePackQuestion(const QString& question);
// The question up to the first zero byte, or all of the field.
QString decodePackQuestion(const QByteArray& field);
// Length of a question in the field, a line break counting as two.
int packQuestionLength(const QString& question);

// Writes the pack whole through a temporary file that replaces `path` only when complete;
// checks the size after the block, the names and the question. Throws Error (and writes
// nothing) when the table has no names yet, AssertionFailure when a size check fails.
void saveWeaponPack(const QString& path, const WeaponTable& table, const QString& question);

struct WeaponPack {
    QByteArray block;  // 2360 bytes
    QStringList names; // 40 names, from the records' characters
    QString question;
};

// Throws Error, before anything is decoded, when `bytes` is not exactly 3100 bytes long.
WeaponPack decodeWeaponPack(const QByteArray& bytes);
// Reads and decodes the first 3100 bytes of a pack file (never more); throws a file error, or Error
// naming the file and its size when it is shorter.
WeaponPack readWeaponPack(const QString& path);
// A pack for a command that writes it into zeziv.exe: the file must be exactly 3100 bytes long, else
// Error naming the file, its size and a pack's (a level or an executable is never taken for one).
WeaponPack readExactWeaponPack(const QString& path);

} // namespace vok
