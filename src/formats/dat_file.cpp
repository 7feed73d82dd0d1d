/*
 * Reads and writes a block of fixed size at the start of a file, and the 16-bit value inside it.
 * Each function that takes an image checks its size first.
 */
#include "formats/dat_file.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

namespace {

void checkImage(const QByteArray& image)
{
    if (image.size() != kDatFileSize)
        throw AssertionFailure(QStringLiteral("zeziv.dat image is %1 bytes, not %2").arg(image.size()).arg(kDatFileSize),
                               QStringLiteral(__FILE__), __LINE__);
}

} // namespace

QByteArray readDatFile(const QString& path)
{
    return readFileRange(path, 0, kDatFileSize);
}

int datBlood(const QByteArray& image)
{
    checkImage(image);
    // Read as unsigned, so that a byte above 127 does not turn negative in the sum.
    const auto* b = reinterpret_cast<const unsigned char*>(image.constData() + kDatBloodOffset);
    return b[0] | (b[1] << 8);
}

void setDatBlood(QByteArray& image, int value)
{
    checkImage(image);
    // 1000 (0x03E8) is stored as E8 03; 65536 would be stored as 0.
    image[kDatBloodOffset] = char(value & 0xFF);
    image[kDatBloodOffset + 1] = char((value >> 8) & 0xFF);
}

void writeDatFile(const QString& path, const QByteArray& image)
{
    checkImage(image);
    // A file picked by mistake (zeziv.exe) loses 155 bytes at most, never its length.
    if (fileSize(path) >= kDatFileSize) {
        FileRewrite dat(path);
        dat.patch(0, image);
        dat.commit();
        return;
    }
    saveFileAtomically(path, image);
}

void writeDatBlood(const QString& path, const QByteArray& image)
{
    checkImage(image);
    // Two bytes can be patched only where a whole block already stands.
    if (fileSize(path) < kDatFileSize)
        return writeDatFile(path, image);
    FileRewrite dat(path);
    dat.patch(kDatBloodOffset, image.mid(kDatBloodOffset, 2));
    dat.commit();
}

} // namespace vok
