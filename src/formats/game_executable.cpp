/*
 * Judges by size alone whether a file can be the game's executable. The lower bound is computed
 * from the offsets and sizes of the tables and constants, so it moves with them, and both checks
 * end in the same test, which throws instead of returning a verdict.
 */
#include "formats/game_executable.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/object_table.h"
#include "formats/weapon_table.h"

#include <algorithm>

namespace vok {

qint64 executableMinimumSize()
{
    qint64 end = std::max({kWeaponNamesOffset + kWeaponNameTableSize, kWeaponBlockOffset + kWeaponBlockSize,
                           kObjectTableOffset + kObjectTableSize, kExeFontOffset + kFontBlockSize,
                           kExePaletteOffset + kPaletteBlockSize});
    // The furthest site ends at 115176 + 2 = 115178, before the font's end at 116773 + 16000 =
    // 132773, so the sites raise the bound only if one is added further out.
    for (const ExeConstant& constant : exeConstants())
        for (const qint64 site : constant.sites())
            end = std::max(end, site + constantWidth(constant.kind));
    return end;
}

void checkGameExecutable(const QString& path, qint64 size)
{
    if (size < executableMinimumSize())
        throw Error(QStringLiteral("%1 is not zeziv.exe: it is %2 bytes long, and the game's executable holds its tables "
                                   "up to byte %3")
                        .arg(path).arg(size).arg(executableMinimumSize()));
    if (size == kPixelBlockSize || size == kPowerlevelSize)
        throw Error(QStringLiteral("%1 is not zeziv.exe: it is %2 bytes long, the size of a %3")
                        .arg(path).arg(size).arg(size == kPixelBlockSize ? QStringLiteral("level") : QStringLiteral("powerlevel")));
}

void checkGameExecutable(const FileRewrite& exe)
{
    checkGameExecutable(exe.path(), exe.size());
}

} // namespace vok
