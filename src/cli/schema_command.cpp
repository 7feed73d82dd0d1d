#include "cli/commands.h"

#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/object_table.h"
#include "formats/value_lists.h"
#include "formats/weapon_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vok::cli {

namespace {

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

QJsonObject reference(const QString& def)
{
    return {{QStringLiteral("$ref"), QStringLiteral("#/$defs/") + def}};
}

// A member as apply takes it: the value itself, or {"from": OLD, "to": NEW}.
QJsonObject valueOrChange(const QString& description, const QString& def)
{
    const QJsonObject change{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("description"), QStringLiteral("a change: the file is expected to hold \"from\" and gets \"to\"")},
        {QStringLiteral("properties"), QJsonObject{{QStringLiteral("from"), reference(def)}, {QStringLiteral("to"), reference(def)}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("to")}},
        {QStringLiteral("additionalProperties"), false},
    };
    return {{QStringLiteral("description"), description}, {QStringLiteral("anyOf"), QJsonArray{reference(def), change}}};
}

// A whole number from `low` to `high`; a list's items are its titled values, and a number past
// the list (which the game's files may hold and apply keeps) is allowed as it is.
QJsonObject number(const QString& description, qint64 low, qint64 high, const QStringList& items = {})
{
    QJsonObject schema{
        {QStringLiteral("description"), description},
        {QStringLiteral("type"), QStringLiteral("integer")},
        {QStringLiteral("minimum"), low},
        {QStringLiteral("maximum"), high},
    };
    if (!items.isEmpty()) {
        QJsonArray choices;
        for (qsizetype i = 0; i < items.size(); ++i)
            choices.append(QJsonObject{{QStringLiteral("const"), i}, {QStringLiteral("title"), items[i]}});
        if (items.size() <= high)
            choices.append(QJsonObject{{QStringLiteral("minimum"), items.size()},
                                       {QStringLiteral("title"), QStringLiteral("past the list: kept as it is")}});
        schema.insert(QStringLiteral("anyOf"), choices);
    }
    return schema;
}

QString fieldDescription(const TableField& field)
{
    QString description = text(field.description);
    if (!field.unit.empty())
        description += QStringLiteral(" (%1)").arg(text(field.unit));
    if (field.type == FieldType::Flag)
        description += QStringLiteral("; 0 is off, any other value on");
    if (field.type == FieldType::Colour)
        description += QStringLiteral("; an index of the palette");
    return description;
}

// "1" to "count" (or "0" to "count - 1"): the keys of an object keyed by entry number.
QJsonObject entryNumbers(int first, int last)
{
    QJsonArray names;
    for (int i = first; i <= last; ++i)
        names.append(QString::number(i));
    return {{QStringLiteral("enum"), names}};
}

// A table's entries: an array in table order (null skips one) or an object keyed by number, 1 first.
QJsonObject entries(const QString& description, const QString& def, int count)
{
    const QJsonObject array{
        {QStringLiteral("type"), QStringLiteral("array")},
        {QStringLiteral("maxItems"), count},
        {QStringLiteral("items"), QJsonObject{{QStringLiteral("anyOf"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("null")}}, reference(def)}}}},
    };
    const QJsonObject keyed{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("propertyNames"), entryNumbers(1, count)},
        {QStringLiteral("additionalProperties"), reference(def)},
    };
    return {{QStringLiteral("description"), description}, {QStringLiteral("anyOf"), QJsonArray{array, keyed}}};
}

// One entry of a table: its name, then a member per field, each defined once under $defs.
QJsonObject entry(std::span<const TableField> fields, const QString& table, const QJsonObject& name, QJsonObject& defs)
{
    QJsonObject properties{{QStringLiteral("name"), name}};
    for (const TableField& field : fields) {
        const QString def = table + QLatin1Char('.') + text(field.key);
        const FieldRange range = fieldRange(field);
        defs.insert(def, number(fieldDescription(field), range.low, range.high, valueListItems(field.list)));
        properties.insert(text(field.key), valueOrChange(fieldDescription(field), def));
    }
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), properties},
            {QStringLiteral("additionalProperties"), false}};
}

QJsonObject hexText(const QString& description, int bytes = -1)
{
    return {{QStringLiteral("description"), description},
            {QStringLiteral("type"), QStringLiteral("string")},
            {QStringLiteral("pattern"), bytes < 0 ? QStringLiteral("^([0-9a-fA-F]{2})*$")
                                                  : QStringLiteral("^[0-9a-fA-F]{%1}$").arg(2 * bytes)}};
}

} // namespace

QString documentSchemaName()
{
    return QStringLiteral(ZEZIV_VOK_SCHEMA);
}

QByteArray documentSchema()
{
    QJsonObject defs;
    defs.insert(QStringLiteral("weapon_name"),
                QJsonObject{{QStringLiteral("description"), QStringLiteral("the weapon's name, stored upper case and cut to %1 characters").arg(kWeaponNameLength)},
                            {QStringLiteral("type"), QStringLiteral("string")}});
    defs.insert(QStringLiteral("weapon"),
                entry(weaponFields(), QStringLiteral("weapons"), valueOrChange(QStringLiteral("the weapon's name"), QStringLiteral("weapon_name")), defs));
    defs.insert(QStringLiteral("object"),
                entry(objectFields(), QStringLiteral("objects"),
                      QJsonObject{{QStringLiteral("description"), QStringLiteral("the object's name, which apply only checks: objects keep their names")},
                                  {QStringLiteral("enum"), QJsonArray::fromStringList(objectNames())}},
                      defs));

    QJsonObject constants;
    for (const ExeConstant& c : exeConstants()) {
        const QString def = QStringLiteral("constants.") + text(c.key);
        const ConstantRange range = constantRange(c.kind);
        QString description = text(c.description);
        if (c.use == ConstantUse::PaletteIndex)
            description += QStringLiteral("; an index of the palette");
        if (!c.editable)
            description += QStringLiteral("; shown only, written back as read");
        defs.insert(def, number(description, range.low, range.high,
                                c.use == ConstantUse::ExplosionType ? explosionTypeList() : QStringList()));
        constants.insert(text(c.key), valueOrChange(description, def));
    }

    QJsonObject levels = number(QStringLiteral("a level as the executable holds it, 0 to 63 in the game"), 0, 255);
    levels.remove(QStringLiteral("description"));
    defs.insert(QStringLiteral("palette_entry"),
                QJsonObject{{QStringLiteral("description"), QStringLiteral("[r, g, b]")},
                            {QStringLiteral("type"), QStringLiteral("array")},
                            {QStringLiteral("prefixItems"), QJsonArray{levels, levels, levels}},
                            {QStringLiteral("items"), false},
                            {QStringLiteral("minItems"), 3}});
    defs.insert(QStringLiteral("font_character"),
                QJsonObject{{QStringLiteral("description"), QStringLiteral("the %1 rows of a character, each the hex text of its %2 palette indices").arg(kFontCellHeight).arg(kFontWidth)},
                            {QStringLiteral("type"), QStringLiteral("array")},
                            {QStringLiteral("items"), hexText(QStringLiteral("a row"), kFontWidth)},
                            {QStringLiteral("minItems"), kFontCellHeight},
                            {QStringLiteral("maxItems"), kFontCellHeight}});

    const QJsonObject byteRange{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("offset"), QJsonObject{{QStringLiteral("description"), QStringLiteral("where the bytes start in the executable")},
                                                            {QStringLiteral("type"), QStringLiteral("integer")},
                                                            {QStringLiteral("minimum"), 0}}},
                     {QStringLiteral("from"), hexText(QStringLiteral("the bytes the file is expected to hold, as many as \"to\""))},
                     {QStringLiteral("to"), hexText(QStringLiteral("the bytes written there"))}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("offset"), QStringLiteral("to")}},
        {QStringLiteral("additionalProperties"), false},
    };

    const QJsonObject properties{
        {QStringLiteral("$schema"), QJsonObject{{QStringLiteral("description"), QStringLiteral("this schema")},
                                                {QStringLiteral("type"), QStringLiteral("string")}}},
        {QStringLiteral("format"), QJsonObject{{QStringLiteral("description"), QStringLiteral("the document's format")},
                                               {QStringLiteral("const"), 2}}},
        {QStringLiteral("weapons"), entries(QStringLiteral("the %1 weapons").arg(kWeaponCount), QStringLiteral("weapon"), kWeaponCount)},
        {QStringLiteral("objects"), entries(QStringLiteral("the %1 objects").arg(kObjectCount), QStringLiteral("object"), kObjectCount)},
        {QStringLiteral("constants"), QJsonObject{{QStringLiteral("description"), QStringLiteral("the single constants of the executable")},
                                                  {QStringLiteral("type"), QStringLiteral("object")},
                                                  {QStringLiteral("properties"), constants},
                                                  {QStringLiteral("additionalProperties"), false}}},
        {QStringLiteral("palette"), QJsonObject{{QStringLiteral("description"), QStringLiteral("palette entries by number")},
                                                {QStringLiteral("type"), QStringLiteral("object")},
                                                {QStringLiteral("propertyNames"), entryNumbers(0, 255)},
                                                {QStringLiteral("additionalProperties"), valueOrChange(QStringLiteral("a palette entry"), QStringLiteral("palette_entry"))}}},
        {QStringLiteral("font"), QJsonObject{{QStringLiteral("description"), QStringLiteral("font characters by number")},
                                             {QStringLiteral("type"), QStringLiteral("object")},
                                             {QStringLiteral("propertyNames"), entryNumbers(0, kFontCells - 1)},
                                             {QStringLiteral("additionalProperties"), valueOrChange(QStringLiteral("a font character"), QStringLiteral("font_character"))}}},
        {QStringLiteral("bytes"), QJsonObject{{QStringLiteral("description"), QStringLiteral("ranges of bytes that no table names")},
                                              {QStringLiteral("type"), QStringLiteral("array")},
                                              {QStringLiteral("items"), byteRange}}},
    };
    const QJsonObject schema{
        {QStringLiteral("$schema"), QStringLiteral("https://json-schema.org/draft/2020-12/schema")},
        {QStringLiteral("title"), QStringLiteral("zeziv-vok table document")},
        {QStringLiteral("description"), QStringLiteral("what dump writes, diff writes and apply takes")},
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"), properties},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("$defs"), defs},
    };
    return QJsonDocument(schema).toJson(QJsonDocument::Indented);
}

} // namespace vok::cli
