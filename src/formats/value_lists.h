#pragma once
// The numbered item texts of the drop-down lists whose selected item number is a stored byte.
// The weapon, object and constants windows all take their lists from here.

#include <QStringList>

namespace vok {

enum class ValueList {
    None,
    ExplosionType, // what an explosion creates
    MapChange,     // dirt effect of an explosion
    ObjectType,    // 0 for none, then the 24 objects of the object table
    Sound,
    Shell,
    Scatter,
    ShotType,
    ParticleTrail,
    ObjectExplosion, // what an object creates when it explodes or leaves as a trail
};

// Item k stands for the stored value k. Empty for ValueList::None.
const QStringList& valueListItems(ValueList list);

// The items of ValueList::ExplosionType, which the constants window lists too.
const QStringList& explosionTypeList();

} // namespace vok
