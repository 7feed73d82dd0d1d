/*
 * Builds the JSON Schema of the table document and returns it as indented JSON text.
 * documentSchema fills one Definitions object with named definitions, assembles the top-level
 * properties, which point to them by $ref, and last copies the whole set under $defs. A kind of
 * value gets a partner named KIND_member that also accepts a from/to change; numeric members,
 * palette entries and font characters refer to that partner. References are plain text that
 * nothing here checks, so a definition must be added under exactly the name used to refer to it.
 */
#include "cli/commands.h"

#include "mods/document_members.h"
#include "formats/font_data.h"
#include "formats/object_table.h"
#include "formats/value_lists.h"
#include "formats/weapon_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace vok::cli {

namespace {

// Only spells the pointer: "byte" gives "#/$defs/byte". The definition need not exist yet, but
// must by the time the set is copied into the schema.
QJsonObject reference(const QString& def)
{
    return {{QStringLiteral("$ref"), QStringLiteral("#/$defs/") + def}};
}

// Works on its own copy, so the caller's object stays as it was. The description may stand beside
// a $ref, since this draft of JSON Schema applies both.
QJsonObject described(QJsonObject schema, const QString& description)
{
    schema.insert(QStringLiteral("description"), description);
    return schema;
}

// The definitions, each written once and referenced wherever it is used: the kinds of value, a
// value or a change of each kind, and the tables' entries.
class Definitions {
public:
    Definitions()
    {
        // Holds the rules that changes of all kinds share: "to" is required, "from" may be left
        // out, and no third name is allowed. addKind adds what the two values may be.
        defs_.insert(QStringLiteral("change"),
                     QJsonObject{{QStringLiteral("description"), QStringLiteral("a change: the file is expected to hold \"from\" and gets \"to\"")},
                                 {QStringLiteral("type"), QStringLiteral("object")},
                                 {QStringLiteral("required"), QJsonArray{QStringLiteral("to")}},
                                 {QStringLiteral("propertyNames"), QJsonObject{{QStringLiteral("enum"), QJsonArray{QStringLiteral("from"), QStringLiteral("to")}}}}});
    }

    // A kind of value, and beside it "KIND_member": the value itself or {"from": OLD, "to": NEW},
    // as apply takes every member.
    QString addKind(const QString& kind, const QJsonObject& value)
    {
        // The first definition of a name stays and a later one is ignored, so one name must have
        // one meaning. That is why addNumbers and addList put the range into the name where it is
        // needed.
        if (defs_.contains(kind))
            return kind;
        defs_.insert(kind, value);
        // The $ref brings in the shared rules and the properties narrow "from" and "to" to this
        // kind; both apply at once. For "byte", {"to": 30} passes and {"to": 300} fails.
        const QJsonObject change{
            {QStringLiteral("$ref"), QStringLiteral("#/$defs/change")},
            {QStringLiteral("properties"), QJsonObject{{QStringLiteral("from"), reference(kind)}, {QStringLiteral("to"), reference(kind)}}},
        };
        // Either form will do: 30 and {"from": 20, "to": 30} both fit "byte_member".
        defs_.insert(kind + QStringLiteral("_member"), QJsonObject{{QStringLiteral("anyOf"), QJsonArray{reference(kind), change}}});
        return kind;
    }

    // The whole numbers from `low` to `high`, named by their width: "byte", "signed_word".
    QString addNumbers(qint64 low, qint64 high)
    {
        // The common widths get fixed names; other limits go into the name, so 1 to 99 becomes
        // "integer_1_to_99" and two ranges do not meet in one definition.
        QString kind;
        if (low == 0 && high == 255)
            kind = QStringLiteral("byte");
        else if (low == -128 && high == 127)
            kind = QStringLiteral("signed_byte");
        else if (low == 0 && high == 65535)
            kind = QStringLiteral("word");
        else if (low == -32768 && high == 32767)
            kind = QStringLiteral("signed_word");
        else
            kind = QStringLiteral("integer_%1_to_%2").arg(low).arg(high);
        return addKind(kind, QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")},
                                         {QStringLiteral("minimum"), low},
                                         {QStringLiteral("maximum"), high}});
    }

    // A list's items by their numbers; a number past the list (which the game's files may hold and
    // apply keeps) is allowed as it is. One definition a list, over the numbers its members hold.
    QString addList(ValueList list, qint64 low, qint64 high)
    {
        // Added first, as the list's definition refers to it for the outer limits.
        const QString numbers = addNumbers(low, high);
        QString kind = valueListName(list);
        // The first range a list is used with keeps the plain name, and another range gets a
        // definition of its own. A list used as byte and then as word gives NAME and NAME_word; a
        // later use as byte finds NAME again.
        if (const auto used = listNumbers_.constFind(kind); used != listNumbers_.constEnd() && *used != numbers)
            kind += QLatin1Char('_') + numbers;
        listNumbers_.insert(kind, numbers);
        // Editors offer an enum's numbers with its descriptions beside them (plain and Markdown).
        const QStringList& items = valueListItems(list);
        // An item's number is its index in the list, counted from 0.
        QJsonArray numbersOfItems;
        for (qsizetype i = 0; i < items.size(); ++i)
            numbersOfItems.append(i);
        const QJsonArray texts = QJsonArray::fromStringList(items);
        const QString past = QStringLiteral("past the list: kept as it is");
        // With three items in a byte, 0 to 2 match the enum, 3 to 255 match the second choice, and
        // 256 fails the range that the $ref below sets.
        const QJsonArray choices{
            QJsonObject{{QStringLiteral("enum"), numbersOfItems},
                        {QStringLiteral("enumDescriptions"), texts},
                        {QStringLiteral("markdownEnumDescriptions"), texts}},
            QJsonObject{{QStringLiteral("minimum"), items.size()}, {QStringLiteral("title"), past}, {QStringLiteral("description"), past}},
        };
        // The replacement works on a copy, because replace changes its string in place and `kind`
        // must keep its underscores to serve as the definition's name.
        return addKind(kind, QJsonObject{{QStringLiteral("description"), QStringLiteral("an item of the %1 list").arg(QString(kind).replace(QLatin1Char('_'), QLatin1Char(' ')))},
                                         {QStringLiteral("$ref"), QStringLiteral("#/$defs/") + numbers},
                                         {QStringLiteral("anyOf"), choices}});
    }

    // The members of a table's entry or of the constants: each by its key, titled with its words,
    // and by its older name as a deprecated member of the same value, which may not stand beside
    // its key and which editors do not offer (doNotSuggest; deprecationMessage strikes it through).
    QJsonObject members(const QString& def, const QList<DocumentMember>& members, QJsonObject properties = {})
    {
        // Maps an older name to the rule that applies once that name is present.
        QJsonObject dependent;
        for (auto given = properties.begin(); given != properties.end(); ++given) {
            // toObject gives a copy, so the titled member has to be assigned back through the
            // iterator.
            QJsonObject member = given.value().toObject();
            member.insert(QStringLiteral("title"), given.key());
            given.value() = member;
        }
        for (const DocumentMember& m : members) {
            // Either way the name comes from addKind, so its _member partner exists for the
            // reference on the next line.
            const QString kind = m.list == ValueList::None ? addNumbers(m.low, m.high) : addList(m.list, m.low, m.high);
            QJsonObject member = described(reference(kind + QStringLiteral("_member")), m.description);
            member.insert(QStringLiteral("title"), QString(m.key).replace(QLatin1Char('_'), QLatin1Char(' ')));
            properties.insert(m.key, member);
        }
        // Runs after the keys are in place. insert replaces an entry of the same name, so an older
        // name must not equal a key of the same table.
        for (const DocumentMember& m : members) {
            if (m.olderName.isEmpty())
                continue;
            // The $ref points into the finished definition, so `def` must be the very name under
            // which the caller inserts the returned schema.
            properties.insert(m.olderName,
                              QJsonObject{{QStringLiteral("description"), QStringLiteral("%1, by its name of older releases").arg(m.key)},
                                          {QStringLiteral("deprecated"), true},
                                          {QStringLiteral("deprecationMessage"), QStringLiteral("use \"%1\"").arg(m.key)},
                                          {QStringLiteral("doNotSuggest"), true},
                                          {QStringLiteral("$ref"), QStringLiteral("#/$defs/%1/properties/%2").arg(def, m.key)}});
            // Once the older name is present, the key must be absent: either one alone passes,
            // both together fail.
            dependent.insert(m.olderName, QJsonObject{{QStringLiteral("not"), QJsonObject{{QStringLiteral("required"), QJsonArray{m.key}}}}});
        }
        // Unknown names are refused, so a misspelt member shows up as an error. This is also why
        // older names have to be listed among the properties.
        QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                           {QStringLiteral("properties"), properties},
                           {QStringLiteral("additionalProperties"), false}};
        if (!dependent.isEmpty())
            schema.insert(QStringLiteral("dependentSchemas"), dependent);
        return schema;
    }

    // Replaces a definition of the same name and makes no _member partner, so a weapon or an
    // object as a whole cannot be given as a from/to change.
    void insert(const QString& def, const QJsonObject& schema) { defs_.insert(def, schema); }
    const QJsonObject& all() const { return defs_; }

private:
    QJsonObject defs_;
    QHash<QString, QString> listNumbers_; // the numbers each list's definition holds
};

// "1" to "count" (or "0" to "count - 1"): the keys of an object keyed by entry number.
QJsonObject entryNumbers(int first, int last)
{
    // The names in a JSON object are text, so 1 to 3 gives "1", "2" and "3", and "01" is refused.
    QJsonArray names;
    for (int i = first; i <= last; ++i)
        names.append(QString::number(i));
    return {{QStringLiteral("enum"), names}};
}

// A table's entries: an array in table order (null skips one) or an object keyed by number, 1 first.
QJsonObject entries(const QString& description, const QString& def, int count)
{
    // A shorter array passes and leaves out the entries after its end. null is needed here to hold
    // a place in the order; the keyed form leaves a number out instead and takes no null.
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

// Entries keyed by number from `first` to `last`, each a value of `kind` or a change of one.
QJsonObject numberedEntries(const QString& description, int first, int last, const QString& kind)
{
    // `kind` must have come from addKind, which makes the _member definition referred to here.
    return {{QStringLiteral("description"), description},
            {QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("propertyNames"), entryNumbers(first, last)},
            {QStringLiteral("additionalProperties"), reference(kind + QStringLiteral("_member"))}};
}

QJsonObject hexText(const QString& description, int bytes = -1)
{
    // Two digits make a byte, so a count of 4 asks for exactly 8 digits. A negative count takes
    // any number of whole pairs, the empty text too, but no odd digit.
    return {{QStringLiteral("description"), description},
            {QStringLiteral("type"), QStringLiteral("string")},
            {QStringLiteral("pattern"), bytes < 0 ? QStringLiteral("^([0-9a-fA-F]{2})*$")
                                                  : QStringLiteral("^[0-9a-fA-F]{%1}$").arg(2 * bytes)}};
}

} // namespace

QByteArray documentSchema()
{
    Definitions defs;
    // The cut is told only in the description: no maxLength is set, so a longer name passes the
    // schema.
    const QString weaponName = defs.addKind(
        QStringLiteral("weapon_name"),
        QJsonObject{{QStringLiteral("description"), QStringLiteral("the weapon's name, stored upper case and cut to %1 characters").arg(kWeaponNameLength)},
                    {QStringLiteral("type"), QStringLiteral("string")}});
    defs.insert(QStringLiteral("weapon"),
                defs.members(QStringLiteral("weapon"), weaponDocumentMembers(),
                             {{QStringLiteral("name"), described(reference(weaponName + QStringLiteral("_member")), QStringLiteral("the weapon's name"))}}));
    // The name is a plain enum and not a _member, so a from/to change of it does not fit.
    defs.insert(QStringLiteral("object"),
                defs.members(QStringLiteral("object"), objectDocumentMembers(),
                             {{QStringLiteral("name"), QJsonObject{{QStringLiteral("description"), QStringLiteral("the object's name, which apply only checks: objects keep their names")},
                                                                   {QStringLiteral("enum"), QJsonArray::fromStringList(objectNames())}}}}));
    defs.insert(QStringLiteral("constants"), described(defs.members(QStringLiteral("constants"), constantDocumentMembers()),
                                                       QStringLiteral("the single constants of the executable")));

    // The limits are those of a byte; the range 0 to 63 stands only in the description below, so a
    // level of 200 passes the schema.
    const QJsonObject level{{QStringLiteral("type"), QStringLiteral("integer")}, {QStringLiteral("minimum"), 0}, {QStringLiteral("maximum"), 255}};
    // prefixItems alone would let shorter and longer arrays pass; items false forbids a fourth
    // level and minItems a missing one, so exactly three remain.
    const QString paletteEntry = defs.addKind(
        QStringLiteral("palette_entry"),
        QJsonObject{{QStringLiteral("description"), QStringLiteral("[r, g, b]: levels as the executable holds them, 0 to 63 in the game")},
                    {QStringLiteral("type"), QStringLiteral("array")},
                    {QStringLiteral("prefixItems"), QJsonArray{level, level, level}},
                    {QStringLiteral("items"), false},
                    {QStringLiteral("minItems"), 3}});
    // Equal limits fix the number of rows, and hexText fixes each row at two digits for each
    // palette index.
    const QString fontCharacter = defs.addKind(
        QStringLiteral("font_character"),
        QJsonObject{{QStringLiteral("description"), QStringLiteral("the %1 rows of a character, each the hex text of its %2 palette indices").arg(kFontCellHeight).arg(kFontWidth)},
                    {QStringLiteral("type"), QStringLiteral("array")},
                    {QStringLiteral("items"), hexText(QStringLiteral("a row"), kFontWidth)},
                    {QStringLiteral("minItems"), kFontCellHeight},
                    {QStringLiteral("maxItems"), kFontCellHeight}});

    // That "from" is as long as "to" is told only in the description, as each pattern looks at one
    // text alone. "from" may also be left out.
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

    // None of these is required, so a document may hold a single table. "$schema" has to be listed
    // because other names are refused at the top level. Weapons and objects are keyed from 1,
    // palette entries and font characters from 0.
    const QJsonObject properties{
        {QStringLiteral("$schema"), QJsonObject{{QStringLiteral("description"), QStringLiteral("this schema")},
                                                {QStringLiteral("type"), QStringLiteral("string")}}},
        {QStringLiteral("format"), QJsonObject{{QStringLiteral("description"), QStringLiteral("the document's format; a document without it is one of older releases, "
                                                                                              "which apply takes too")},
                                               {QStringLiteral("const"), 2}}},
        {QStringLiteral("weapons"), entries(QStringLiteral("the %1 weapons").arg(kWeaponCount), QStringLiteral("weapon"), kWeaponCount)},
        {QStringLiteral("objects"), entries(QStringLiteral("the %1 objects").arg(kObjectCount), QStringLiteral("object"), kObjectCount)},
        {QStringLiteral("constants"), reference(QStringLiteral("constants"))},
        {QStringLiteral("palette"), numberedEntries(QStringLiteral("palette entries by number"), 0, 255, paletteEntry)},
        {QStringLiteral("font"), numberedEntries(QStringLiteral("font characters by number"), 0, kFontCells - 1, fontCharacter)},
        {QStringLiteral("bytes"), QJsonObject{{QStringLiteral("description"), QStringLiteral("ranges of bytes that no table names")},
                                              {QStringLiteral("type"), QStringLiteral("array")},
                                              {QStringLiteral("items"), byteRange}}},
    };
    // The definitions are copied as they stand at this point, so each addKind and insert has to
    // come before it.
    const QJsonObject schema{
        {QStringLiteral("$schema"), QStringLiteral("https://json-schema.org/draft/2020-12/schema")},
        {QStringLiteral("title"), QStringLiteral("zeziv-vok table document")},
        {QStringLiteral("description"), QStringLiteral("what dump writes, diff writes and apply takes")},
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"), properties},
        {QStringLiteral("additionalProperties"), false},
        {QStringLiteral("$defs"), defs.all()},
    };
    // QJsonObject keeps its names sorted, so their order in the text does not depend on the order
    // of the insertions above.
    return QJsonDocument(schema).toJson(QJsonDocument::Indented);
}

} // namespace vok::cli
