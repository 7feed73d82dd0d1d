// The constants of the executable (the input tiled over a file of about the last site's end): a
// file that ends before a site is refused; the values read and written back read the same, every
// site holds its row's value and no other byte changes; a custom value read and written back
// changes nothing.
#include "formats/exe_constants.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    qint64 end = 0;
    for (const ExeConstant& c : exeConstants())
        for (const qint64 site : c.sites())
            end = std::max(end, site + constantWidth(c.kind));
    const QByteArray exe = fuzz::tiled(input.mid(2), fuzz::sizeFrom(input, end, 40));
    const QString path = fuzz::writeInput(exe, QStringLiteral("zeziv.exe"));

    ConstantValues values{};
    try {
        values = readConstants(path);
    } catch (const Error&) {
        check(exe.size() < end, "only a short executable is refused");
        return 0;
    }
    check(exe.size() >= end, "a short executable is refused");
    writeConstants(path, [&](int row) { return std::optional<int>(values[size_t(row)]); });
    const QByteArray written = fuzz::readBack(path);
    check(readConstants(path) == values, "the values written read back the same");
    QByteArray rest = written;
    for (int row = 0; row < kConstantCount; ++row) {
        const ExeConstant& c = exeConstant(ConstantRow(row));
        const QByteArray bytes = encodeConstant(c.kind, values[size_t(row)]);
        check(decodeConstant(c.kind, bytes.constData()) == values[size_t(row)], "a value encodes and decodes back");
        for (const qint64 site : c.sites()) {
            check(written.mid(site, bytes.size()) == bytes, "every site holds its row's value");
            rest.replace(site, bytes.size(), exe.mid(site, bytes.size()));
        }
    }
    check(rest == exe, "no byte outside the sites changes");

    const int a = input.size() > 0 ? quint8(input[0]) : 0, b = input.size() > 1 ? quint8(input[1]) : 0;
    const qint64 offset = a * 509 % (exe.size() + 4) - 2;
    const int entry = b % kCustomDataTypeCount;
    try {
        const int value = readCustomValue(path, offset, entry);
        writeCustomValue(path, offset, entry, value);
        check(fuzz::readBack(path) == written, "a custom value read and written back changes nothing");
    } catch (const Error&) {
        check(offset < 0 || offset + constantWidth(customDataTypeKind(entry)) > exe.size(), "only an offset outside is refused");
        check(fuzz::readBack(path) == written, "a refused custom value changes nothing");
    }
    return 0;
}
