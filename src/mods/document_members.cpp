/*
 * Builds the member lists from the field tables, in table order, as new lists on each call.
 * Weapons and objects share fieldMember, which takes the description, range and value list from
 * the field and leaves the older name empty. Weapons then get that name by field position, while
 * constants are built separately and look theirs up by key.
 */
#include "mods/document_members.h"

#include "files/latin1_text.h"

#include "mods/older_members.h"
#include "formats/exe_constants.h"
#include "formats/object_table.h"
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"

namespace vok {

namespace {

DocumentMember fieldMember(const TableField& field)
{
    QString description = latin1Text(field.description);
    if (!field.unit.empty())
        description += QStringLiteral(" (%1)").arg(latin1Text(field.unit));
    if (field.type == FieldType::Flag)
        description += QStringLiteral("; 0 is off, any other value on");
    if (field.type == FieldType::Colour)
        description += QStringLiteral("; an index of the palette");
    const FieldRange range = fieldRange(field);
    // Filled by position, so the order must follow DocumentMember: `low` and `high` have one type,
    // and swapping them would still compile.
    return {latin1Text(field.key), description, range.low, range.high, field.list, QString()};
}

} // namespace

QString valueListName(ValueList list)
{
    switch (list) {
    // None leaves the switch and gives an empty string. Without a default case, a compiler that
    // warns about unhandled enum values can point out a list added without a name.
    case ValueList::None: break;
    case ValueList::ExplosionType: return QStringLiteral("explosion_type");
    case ValueList::MapChange: return QStringLiteral("map_change");
    case ValueList::ObjectType: return QStringLiteral("object_type");
    case ValueList::Sound: return QStringLiteral("sound");
    case ValueList::Shell: return QStringLiteral("shell");
    case ValueList::Scatter: return QStringLiteral("scatter");
    case ValueList::ShotType: return QStringLiteral("shot_type");
    case ValueList::ParticleTrail: return QStringLiteral("particle_trail");
    case ValueList::ObjectExplosion: return QStringLiteral("object_explosion");
    }
    return QString();
}

QList<DocumentMember> weaponDocumentMembers()
{
    QList<DocumentMember> members;
    // Counts by index because weaponPluginName takes the field's number, so the plugin names must
    // keep the order of weaponFields().
    for (qsizetype f = 0; f < qsizetype(weaponFields().size()); ++f) {
        members.append(fieldMember(weaponFields()[size_t(f)]));
        // Documents of the releases before the keys named the weapon fields as plugins do.
        members.last().olderName = weaponPluginName(int(f));
    }
    return members;
}

QList<DocumentMember> objectDocumentMembers()
{
    QList<DocumentMember> members;
    for (const TableField& field : objectFields())
        members.append(fieldMember(field));
    return members;
}

QList<DocumentMember> constantDocumentMembers()
{
    // Fetched once, before the loop, since it is searched again for each constant.
    const QList<OlderMember> older = olderConstantMembers();
    QList<DocumentMember> members;
    for (const ExeConstant& c : exeConstants()) {
        // A constant's range comes from its kind, not from fieldRange as for the table fields.
        const ConstantRange range = constantRange(c.kind);
        QString description = latin1Text(c.description);
        if (c.use == ConstantUse::PaletteIndex)
            description += QStringLiteral("; an index of the palette");
        // Such a constant stays in the list, and only its description tells that it cannot be
        // changed.
        if (!c.editable)
            description += QStringLiteral("; shown only, written back as read");
        DocumentMember member{latin1Text(c.key), description, range.low, range.high,
                              c.use == ConstantUse::ExplosionType ? ValueList::ExplosionType : ValueList::None, QString()};
        // A constant with no match keeps an empty older name; if a key were listed twice, the last
        // entry would win, as the loop does not stop at a match.
        for (const OlderMember& o : older)
            if (o.key == member.key)
                member.olderName = o.name;
        members.append(member);
    }
    return members;
}

} // namespace vok
