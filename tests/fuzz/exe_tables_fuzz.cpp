// The weapon and object tables of the executable (the input tiled over a file of about the tables'
// end): a file too short is refused; tables read and written back in one rewrite change no byte
// outside the weapon name records, whose names read back the same.
#include "formats/object_table.h"
#include "formats/weapon_table.h"
#include "fuzz_support.h"
#include "files/errors.h"
#include "files/files.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const qint64 end = kWeaponBlockOffset + kWeaponBlockSize;
    const QByteArray exe = fuzz::tiled(input.mid(2), fuzz::sizeFrom(input, end, 40));
    const QString path = fuzz::writeInput(exe, QStringLiteral("zeziv.exe"));

    WeaponTable weapons;
    ObjectTable objects;
    try {
        weapons.readFromExecutable(path);
        objects.readFromExecutable(path);
    } catch (const Error&) {
        check(exe.size() < end, "only a short executable is refused");
        return 0;
    }
    check(exe.size() >= end, "a short executable is refused");
    check(objects.bytes() == exe.mid(kObjectTableOffset, kObjectTableSize), "the object table is the file's bytes");
    for (int w = 0; w < kWeaponCount; ++w)
        for (int f = 0; f < kWeaponFieldCount; ++f)
            weapons.setFieldValue(w, f, weapons.fieldValue(w, f));
    check(weapons.block() == exe.mid(kWeaponBlockOffset, kWeaponBlockSize), "storing every value read changes nothing");

    FileRewrite rewrite(path);
    weapons.writeToExecutable(rewrite);
    objects.writeToExecutable(rewrite);
    rewrite.commit();
    const QByteArray written = fuzz::readBack(path);
    check(written.size() == exe.size(), "the file keeps its length");
    check(written.left(kWeaponNamesOffset) == exe.left(kWeaponNamesOffset)
              && written.mid(kWeaponBlockOffset) == exe.mid(kWeaponBlockOffset),
          "no byte outside the name records changes");
    check(WeaponTable::decodeNameTable(written.mid(kWeaponNamesOffset, kWeaponNameTableSize)) == weapons.names(),
          "the names read back the same");
    return 0;
}
