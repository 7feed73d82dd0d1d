/*
 * Holds the item texts of the drop-down lists and hands them out by reference. valueListItems
 * picks a function by list name, and that function fills a local static on its first call, so
 * later calls share the same QStringList. An item's position is the value it stands for; the
 * digits in a text are for the reader and are not parsed here. Inserting, removing or reordering
 * an item therefore changes what an already stored byte shows.
 */
#include "formats/value_lists.h"

namespace vok {

// objectExplosionList copies items 0 to 10 of this list, so a change to one of those texts shows
// up there as well. Items 11 and 12 belong to this list alone.
const QStringList& explosionTypeList()
{
    static const QStringList items{
        QStringLiteral("0 - Nothing, silent"),
        QStringLiteral("1 - Large explosion"),
        QStringLiteral("2 - Medium explosion"),
        QStringLiteral("3 - Small explosion"),
        QStringLiteral("4 - Hellraider smoke, silent, no dirt destruction"),
        QStringLiteral("5 - Zimm flash, silent, small dirt destruction"),
        QStringLiteral("6 - Nuke smoke, silent, no dirt destruction"),
        QStringLiteral("7 - Flashing pixel, silent, no dirt destruction"),
        QStringLiteral("8 - Teleport flash, silent, no dirt destruction"),
        QStringLiteral("9 - Small explosion, silent"),
        QStringLiteral("10 - Very small explosion, silent"),
        QStringLiteral("11 - Medium explosion, less dirt desctruction"),
        QStringLiteral("12 - Unknown"),
    };
    return items;
}

namespace {

// Values 0 to 7. The small holes sit at 3, 4 and 6 with the dirtball between them, so the items
// cannot be grouped by kind without changing what those values show.
const QStringList& mapChangeList()
{
    static const QStringList items{
        QStringLiteral("0 - Default"),
        QStringLiteral("1 - Large hole"),
        QStringLiteral("2 - Medium hole"),
        QStringLiteral("3 - Small hole"),
        QStringLiteral("4 - Small hole, more destruction"),
        QStringLiteral("5 - Dirtball"),
        QStringLiteral("6 - Small hole, even more destruction"),
        QStringLiteral("7 - Greenball"),
    };
    return items;
}

// Item 0 means no object, so the objects count from 1. The names do not run on evenly:
// grasshoppers 1 to 5 are values 16 to 20, but 6 and 7 come after the two flags, at 23 and 24.
const QStringList& objectTypeList()
{
    static const QStringList items{
        QStringLiteral("0 - Nothing"),
        QStringLiteral("1 - Worm 1 parts"),
        QStringLiteral("2 - Worm 2 parts"),
        QStringLiteral("3 - Particle (disappearing)"),
        QStringLiteral("4 - Particle (small damage)"),
        QStringLiteral("5 - Particle (medium damage)"),
        QStringLiteral("6 - Particle (larger damage)"),
        QStringLiteral("7 - Blood"),
        QStringLiteral("8 - Shells"),
        QStringLiteral("9 - Clusterbomb bombs"),
        QStringLiteral("10 - Large nukes"),
        QStringLiteral("11 - Hellraider bullets"),
        QStringLiteral("12 - Small nukes"),
        QStringLiteral("13 - Napalm fireballs"),
        QStringLiteral("14 - Dirt"),
        QStringLiteral("15 - Chiquitabomb bombs"),
        QStringLiteral("16 - Grasshopper 1"),
        QStringLiteral("17 - Grasshopper 2"),
        QStringLiteral("18 - Grasshopper 3"),
        QStringLiteral("19 - Grasshopper 4"),
        QStringLiteral("20 - Grasshopper 5"),
        QStringLiteral("21 - Flag 1"),
        QStringLiteral("22 - Flag 2"),
        QStringLiteral("23 - Grasshopper 6"),
        QStringLiteral("24 - Grasshopper 7"),
    };
    return items;
}

// These texts carry no number, so their order alone ties them to the stored values. Counted from
// None as 0, each full row holds three: BAZOOKA is 4 and BURNER, the last, is 30.
const QStringList& soundList()
{
    static const QStringList items{
        QStringLiteral("None"),     QStringLiteral("SHOTGUN"),  QStringLiteral("SHOT"),
        QStringLiteral("RIFLE"),    QStringLiteral("BAZOOKA"),  QStringLiteral("BLASTER"),
        QStringLiteral("THROW"),    QStringLiteral("LARPA"),    QStringLiteral("EXP3A"),
        QStringLiteral("EXP3B"),    QStringLiteral("EXP2"),     QStringLiteral("EXP3"),
        QStringLiteral("EXP4"),     QStringLiteral("EXP5"),     QStringLiteral("DIRT"),
        QStringLiteral("BUMP"),     QStringLiteral("DEATH1"),   QStringLiteral("DEATH2"),
        QStringLiteral("DEATH3"),   QStringLiteral("HURT1"),    QStringLiteral("HURT2"),
        QStringLiteral("HURT3"),    QStringLiteral("ALIVE"),    QStringLiteral("BEGIN"),
        QStringLiteral("DROPSHEL"), QStringLiteral("RELOADED"), QStringLiteral("MOVEUP"),
        QStringLiteral("MOVEDOWN"), QStringLiteral("SELECT"),   QStringLiteral("BOING"),
        QStringLiteral("BURNER"),
    };
    return items;
}

// Above 0 the scale runs downwards: 1 is the most frequent choice and 4 the rarest.
const QStringList& shellList()
{
    static const QStringList items{
        QStringLiteral("0 - Never"),     QStringLiteral("1 - Always"),
        QStringLiteral("2 - Sometimes"), QStringLiteral("3 - Rarely"),
        QStringLiteral("4 - Very rarely"),
    };
    return items;
}

// There are just two items, so a stored byte above 1 has no text and must be checked against the
// list size before it is used as an index.
const QStringList& scatterList()
{
    static const QStringList items{
        QStringLiteral("0 - All directions"),
        QStringLiteral("1 - The direction the weapon is moving"),
    };
    return items;
}

// The type number in a text is not the stored value: "Direction type 2" is value 3, because the
// steerable type takes 2.
const QStringList& shotTypeList()
{
    static const QStringList items{
        QStringLiteral("0 - Normal"),
        QStringLiteral("1 - Direction type 1"),
        QStringLiteral("2 - Direction type steerable"),
        QStringLiteral("3 - Direction type 2"),
        QStringLiteral("4 - Laser type"),
    };
    return items;
}

// Value 0 is a real trail type here, unlike the object list, where 0 means nothing.
const QStringList& particleTrailList()
{
    static const QStringList items{
        QStringLiteral("0 - Crackler type"),
        QStringLiteral("1 - Larpa type"),
    };
    return items;
}

// What an object creates: the first eleven explosions of a weapon, then its own.
const QStringList& objectExplosionList()
{
    // mid(0, 11) copies items 0 to 10 into a new list, so the first text added lands at index 11.
    // The call also builds the weapon list if it does not exist yet, whichever list is asked for
    // first. Value 12 differs between the two: "Unknown" for a weapon, "Large explosion, smaller"
    // here.
    static const QStringList items = explosionTypeList().mid(0, 11) + QStringList{
        QStringLiteral("11 - Medium explosion, less dirt destruction"),
        QStringLiteral("12 - Large explosion, smaller"),
        QStringLiteral("13 - Large explosion, even smaller"),
        QStringLiteral("14 - Undefined"),
    };
    return items;
}

} // namespace

const QStringList& valueListItems(ValueList list)
{
    // Static because a reference to it is returned and must stay valid after the call.
    static const QStringList none;
    // Without a default label, a compiler that checks switches over enums can report a new list
    // that has no case. Such a value would reach the empty list below.
    switch (list) {
    case ValueList::ExplosionType: return explosionTypeList();
    case ValueList::MapChange: return mapChangeList();
    case ValueList::ObjectType: return objectTypeList();
    case ValueList::Sound: return soundList();
    case ValueList::Shell: return shellList();
    case ValueList::Scatter: return scatterList();
    case ValueList::ShotType: return shotTypeList();
    case ValueList::ParticleTrail: return particleTrailList();
    case ValueList::ObjectExplosion: return objectExplosionList();
    case ValueList::None: break;
    }
    return none;
}

} // namespace vok
