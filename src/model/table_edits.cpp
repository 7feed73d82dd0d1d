/*
 * Turns typed or given values into the integers a table field stores, and back into draft values.
 * Choice fields travel as optional integers and number fields as text, which is parsed only when a
 * draft is stored through the caller's function.
 */
#include "model/table_edits.h"

#include "files/errors.h"

namespace vok {

int toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt skips surrounding blanks, so " 5" would pass without the isSpace tests; the empty test
    // precedes front() and back(), which need a character.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int ruledValue(const TableField& field, qint64 value, EditRules rules)
{
    const FieldRange range = fieldRange(field);
    // Under the window's rules 300 passes here, and a byte field ends up with 44.
    if (rules == EditRules::Command && !range.contains(value))
        throw Error(range.refusal(QString::number(value)));
    return int(value); // the field keeps the low 8 or 16 bits
}

DraftValue draftValueOf(std::span<const TableField> fields, int field, int value)
{
    if (holdsChoice(fields[size_t(field)]))
        return {field, QString(), value};
    return {field, QString::number(value), std::nullopt};
}

std::optional<DraftFailure> storeDraftValues(std::span<const TableField> fields, const std::vector<DraftValue>& values,
                                             const std::function<void(int field, int value)>& store)
{
    for (const DraftValue& value : values) {
        if (holdsChoice(fields[size_t(value.field)])) {
            // A list without a choice leaves the stored value alone.
            if (value.choice)
                store(value.field, *value.choice);
            continue;
        }
        try {
            store(value.field, toInteger(value.text));
        } catch (const ConvertError& e) {
            return DraftFailure{value.field, e.message()};
        }
    }
    return std::nullopt;
}

} // namespace vok
