#pragma once
// One field of a table that zeziv.exe stores column by column (the weapon and the object table):
// where its values lie, how they are read and written, and the one key that names it everywhere
// (the table documents, the windows' bindings, the tests).

#include "formats/value_lists.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

namespace vok {

enum class FieldType { Byte, Int16, Flag, List, Colour };

struct TableField {
    std::string_view key;  // stable snake_case name, the field's only one beside its place in the list
    std::string_view description; // what it means, in a few words: the document's schema says it
    int column;            // offset of the field's column within the block
    int width;             // 1 or 2 bytes per value
    bool isSigned;
    FieldType type;
    std::string_view unit; // unit of the stored number, or empty
    ValueList list;        // for FieldType::List
};

// The numbers a field can hold.
struct FieldRange {
    qint64 low;
    qint64 high;
    bool contains(qint64 value) const { return value >= low && value <= high; }
    // Why `value` (as written) is refused by a field it does not fit.
    QString refusal(const QString& value) const;
};
FieldRange fieldRange(const TableField& field);

// A flag or a list holds a choice; the other fields hold a number typed as text.
inline bool holdsChoice(const TableField& field)
{
    return field.type == FieldType::Flag || field.type == FieldType::List;
}

// Value of a field from the raw bytes of one value: zero-extended, or sign-extended when signed.
int decodeFieldValue(const TableField& field, const char* bytes);
// Stores the low 8 or 16 bits of `value`, little-endian.
void encodeFieldValue(const TableField& field, int value, char* bytes);

// Index of the field with that key in `fields`, or -1.
constexpr int fieldIndex(std::span<const TableField> fields, std::string_view key)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key)
            return int(i);
    return -1;
}

// Reached only for a key that code names and no field has: it is no constant expression, so the
// build stops at that name.
inline void noFieldHasThisKey(std::string_view) {}

// Index of the field with that key, for a key written in code: a key that is not in `fields`
// does not compile.
consteval int fieldIndexOf(std::span<const TableField> fields, std::string_view key)
{
    const int field = fieldIndex(fields, key);
    if (field < 0)
        noFieldHasThisKey(key);
    return field;
}

// Whether the tables of rows (anything with a `key`) name each field of `fields` exactly once,
// the fields `unnamed` counting as named by no row. A key that no field has does not compile.
template <size_t N, typename... RowTables>
consteval bool namesEachFieldOnce(const std::array<TableField, N>& fields,
                                  std::initializer_list<std::string_view> unnamed, const RowTables&... tables)
{
    std::array<int, N> named{};
    const auto name = [&](std::string_view key) {
        const int field = fieldIndex(fields, key);
        if (field < 0)
            noFieldHasThisKey(key);
        ++named[size_t(field)];
    };
    for (const std::string_view key : unnamed)
        name(key);
    const auto nameRows = [&](const auto& rows) {
        for (const auto& row : rows)
            name(row.key);
    };
    (nameRows(tables), ...);
    for (const int times : named)
        if (times != 1)
            return false;
    return true;
}

// The key as text.
QString fieldKey(const TableField& field);

// Whether the columns follow each other without gaps and fill a block of `entries` values each
// exactly, the two-byte fields being the signed numbers.
template <size_t N>
constexpr bool columnsFillBlock(const std::array<TableField, N>& fields, int entries, int blockSize)
{
    int next = 0;
    for (const TableField& f : fields) {
        if (f.column != next || (f.width == 2) != (f.type == FieldType::Int16) || f.isSigned != (f.width == 2))
            return false;
        next += f.width * entries;
    }
    return next == blockSize;
}

// Whether no two fields share a key and every key is snake_case.
template <size_t N>
constexpr bool keysAreDistinctSnakeCase(const std::array<TableField, N>& fields)
{
    for (size_t i = 0; i < N; ++i) {
        const std::string_view key = fields[i].key;
        if (key.empty() || key.front() == '_' || key.back() == '_')
            return false;
        for (const char c : key)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        for (size_t j = 0; j < i; ++j)
            if (fields[j].key == key)
                return false;
    }
    return true;
}

} // namespace vok
