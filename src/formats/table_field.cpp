/*
 * Converts table values between int and their one or two little-endian bytes, and derives the
 * range a field can hold from its width and sign.
 */
#include "formats/table_field.h"

#include "files/latin1_text.h"

namespace vok {

QString FieldRange::refusal(const QString& value) const
{
    return QStringLiteral("%1 does not fit the field (%2 to %3)").arg(value).arg(low).arg(high);
}

FieldRange fieldRange(const TableField& field)
{
    // A signed two-byte field has span 65536, giving -32768 to 32767.
    const qint64 span = qint64(1) << (8 * field.width);
    return field.isSigned ? FieldRange{-span / 2, span / 2 - 1} : FieldRange{0, span - 1};
}

int decodeFieldValue(const TableField& field, const char* bytes)
{
    // Unsigned first, since a negative char would sign-extend and overwrite the high byte in the
    // OR below.
    const auto b0 = quint8(bytes[0]);
    if (field.width == 1)
        return field.isSigned ? int(qint8(b0)) : int(b0);
    const auto word = quint16(b0 | (quint8(bytes[1]) << 8));
    return field.isSigned ? int(qint16(word)) : int(word);
}

void encodeFieldValue(const TableField& field, int value, char* bytes)
{
    // No range check happens here: 300 in a one-byte field becomes 44.
    bytes[0] = char(value & 0xFF);
    if (field.width == 2)
        bytes[1] = char((value >> 8) & 0xFF);
}

QString fieldKey(const TableField& field)
{
    return latin1Text(field.key);
}

} // namespace vok
