#pragma once
// The weapon and object tables as the tests use them: fields by their keys, and an executable whose
// weapons hold what the controls cannot show.

#include "formats/object_table.h"
#include "formats/weapon_table.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace vok::test {

// The index of the field with that key; a key of no field fails the test.
inline int weaponField(const char* key)
{
    const int index = weaponFieldIndex(key);
    EXPECT_GE(index, 0) << "no weapon field " << key;
    return index;
}

inline int objectField(const char* key)
{
    const int index = objectFieldIndex(key);
    EXPECT_GE(index, 0) << "no object field " << key;
    return index;
}

// The synthetic executable with weapon names in the written form ("GUN 1" ...), weapon 5's in
// lower case ("larpa"); weapon 3 holds a list value past its list's last item (shot_type 20) and a
// flag byte that is neither 0 nor 1 (loop_sound 2).
inline QByteArray weaponExe()
{
    QByteArray exe = syntheticExeBytes();
    for (int i = 0; i < kWeaponCount; ++i)
        exe.replace(kWeaponNamesOffset + 14 * i, 14, WeaponTable::encodeNameRecord(QStringLiteral("GUN %1").arg(i + 1)));
    exe.replace(kWeaponNamesOffset + 14 * 4, 14, WeaponTable::encodeNameRecord(QStringLiteral("larpa")));
    exe[kWeaponBlockOffset + weaponFields()[size_t(weaponField("shot_type"))].column + 2] = 20;
    exe[kWeaponBlockOffset + weaponFields()[size_t(weaponField("loop_sound"))].column + 2] = 2;
    return exe;
}

} // namespace vok::test
