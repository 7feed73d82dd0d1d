#pragma once
// Save number i of the weapon table and of the constants, so that a file can be checked to hold
// exactly one whole save: shared by save_forever and the test that kills it.

#include "formats/exe_constants.h"
#include "formats/weapon_table.h"

#include <optional>

namespace vok::test {

inline WeaponTable numberedWeaponSave(int i)
{
    WeaponTable table;
    QByteArray block(kWeaponBlockSize, '\0');
    for (int j = 0; j < kWeaponBlockSize; ++j)
        block[j] = char((i * 37 + j) & 0xFF);
    table.setBlock(block);
    QStringList names;
    for (int w = 0; w < kWeaponCount; ++w)
        names << QStringLiteral("S%1 W%2").arg(i).arg(w);
    table.setNames(names);
    return table;
}

// Fits every kind of constant as the same number.
inline int numberedConstant(int i, int row)
{
    return (i + row) % 100;
}

} // namespace vok::test
