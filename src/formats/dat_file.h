#pragma once
// zeziv.dat as the program sees it: a 155-byte block of which only the blood amount, an
// unsigned 16-bit value at bytes 14 and 15, is read and changed; every other byte is carried
// through unchanged.

#include <QByteArray>
#include <QString>

namespace vok {

constexpr int kDatFileSize = 155;
constexpr int kDatBloodOffset = 14;

// The first 155 bytes of the file; a shorter file throws InOutError (OpenError when it
// cannot be opened).
QByteArray readDatFile(const QString& path);

// The blood amount of a 155-byte image.
int datBlood(const QByteArray& image);
// Stores the low 16 bits of `value`, low byte first, into the image.
void setDatBlood(QByteArray& image, int value);

// Writes the image over the first 155 bytes of the file, keeping any bytes after them (a file
// shorter than the image, or none, becomes the image); a failed write leaves the old file. An
// image of another size throws AssertionFailure before the file is touched.
void writeDatFile(const QString& path, const QByteArray& image);
// Writes only the image's blood amount into the file as it is now: the other bytes stay as the file
// has them, for the game or another program may have changed them since the image was read. A file
// shorter than the image, or none, becomes the image.
void writeDatBlood(const QString& path, const QByteArray& image);

} // namespace vok
