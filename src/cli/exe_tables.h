#pragma once
// The weapon table of an executable read once for a command (FileRewrite), so that what the
// command reads and what it writes back come from the same read.

namespace vok {
class FileRewrite;
class WeaponTable;
} // namespace vok

namespace vok::cli {

// The weapon names and data block as the file holds them. Throws InOutError for a file too short.
WeaponTable readWeaponTable(const FileRewrite& exe);

} // namespace vok::cli
