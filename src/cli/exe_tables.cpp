/*
 * Builds a weapon table from two separate regions of the executable, the encoded names and the
 * data block, without changing the file.
 */
#include "cli/exe_tables.h"

#include "formats/weapon_table.h"
#include "platform/files.h"

namespace vok::cli {

WeaponTable readWeaponTable(const FileRewrite& exe)
{
    WeaponTable table;
    table.setNames(WeaponTable::decodeNameTable(exe.read(kWeaponNamesOffset, kWeaponNameTableSize)));
    table.setBlock(exe.read(kWeaponBlockOffset, kWeaponBlockSize));
    return table;
}

} // namespace vok::cli
