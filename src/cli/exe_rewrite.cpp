/*
 * Holds a file as two copies in memory, the bytes first read and the bytes being patched. read()
 * and patch() work on the second, so a read sees earlier patches, and only commit() touches the
 * disk again.
 */
#include "cli/exe_rewrite.h"

#include "formats/weapon_table.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace vok::cli {

ExeRewrite::ExeRewrite(const QString& path) : path_(path), original_(readWholeFile(path)), bytes_(original_) {}

void ExeRewrite::checkRange(qint64 offset, qint64 length) const
{
    // Without this check mid() would quietly return fewer bytes than asked for.
    if (offset < 0 || length < 0 || offset + length > bytes_.size())
        throw InOutError(path_, QStringLiteral("the file is %1 bytes long, too short for %2 bytes at offset %3")
                                    .arg(bytes_.size())
                                    .arg(length)
                                    .arg(offset));
}

QByteArray ExeRewrite::read(qint64 offset, qint64 length) const
{
    checkRange(offset, length);
    return bytes_.mid(offset, length);
}

void ExeRewrite::patch(qint64 offset, const QByteArray& bytes)
{
    checkRange(offset, bytes.size());
    // As many bytes go out as come in, so the file's length and all later offsets stay put.
    bytes_.replace(offset, bytes.size(), bytes);
}

void ExeRewrite::commit()
{
    // original_ stays as first read, so changed() still answers true after a commit that wrote
    // changes.
    saveFileAtomically(path_, bytes_);
}

WeaponTable readWeaponTable(const ExeRewrite& exe)
{
    WeaponTable table;
    table.setNames(WeaponTable::decodeNameTable(exe.read(kWeaponNamesOffset, kWeaponNameTableSize)));
    table.setBlock(exe.read(kWeaponBlockOffset, kWeaponBlockSize));
    return table;
}

void writeWeaponTable(ExeRewrite& exe, const WeaponTable& table)
{
    // Changes memory only; the caller still has to commit().
    exe.patch(kWeaponBlockOffset, table.block());
    exe.patch(kWeaponNamesOffset, table.nameTable());
}

} // namespace vok::cli
