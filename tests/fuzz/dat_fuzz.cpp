// zeziv.dat: a file shorter than 155 bytes is refused; the blood value read and stored again
// leaves the image as it was, and the image written reads back the same.
#include "formats/dat_file.h"
#include "model/dat_file_model.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    QByteArray image;
    try {
        image = readDatFile(fuzz::writeInput(input, QStringLiteral("zeziv.dat")));
    } catch (const Error&) {
        check(input.size() < kDatFileSize, "only a short file is refused");
        return 0;
    }
    check(image == input.left(kDatFileSize), "the image is the file's first 155 bytes");
    const int blood = datBlood(image);
    check(blood >= 0 && blood <= 65535 && DatFileModel::cappedBlood(blood) <= DatFileModel::kMostBlood,
          "the blood value is an unsigned word");
    QByteArray stored = image;
    setDatBlood(stored, blood);
    check(stored == image, "storing the value read changes nothing");
    const QString out = fuzz::fuzzPath(QStringLiteral("out.dat"));
    writeDatFile(out, image);
    check(readDatFile(out) == image && fuzz::readBack(out).size() == kDatFileSize, "written and read back the same");
    return 0;
}
