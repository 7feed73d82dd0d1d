// The weapon pack: a file shorter than 3100 bytes is refused, any other is read as its first 3100
// bytes; a pack read and saved again holds the same block and names.
#include "formats/weapon_pack.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    WeaponPack pack;
    try {
        pack = readWeaponPack(fuzz::writeInput(input, QStringLiteral("in.wpk")));
    } catch (const Error&) {
        check(input.size() < kWeaponPackSize, "only a short pack is refused");
        return 0;
    }
    check(input.size() >= kWeaponPackSize, "a short pack is refused");
    const WeaponPack decoded = decodeWeaponPack(input.left(kWeaponPackSize));
    check(decoded.block == pack.block && decoded.names == pack.names && decoded.question == pack.question,
          "a file reads as its first 3100 bytes");
    check(pack.block == input.left(kWeaponBlockSize), "the block is the pack's first 2360 bytes");

    WeaponTable table;
    table.setBlock(pack.block);
    table.setNames(pack.names);
    const QString out = fuzz::fuzzPath(QStringLiteral("out.wpk"));
    saveWeaponPack(out, table, pack.question);
    const QByteArray saved = fuzz::readBack(out);
    check(saved.size() == kWeaponPackSize, "a saved pack is 3100 bytes");
    const WeaponPack again = decodeWeaponPack(saved);
    check(again.block == pack.block && again.names == pack.names, "read and save keeps the block and the names");
    return 0;
}
