#pragma once
// Windows bitmap files, for pictures of any pixel format; the default picture exchange format.

#include <QByteArray>
#include "palette/picture.h"
#include <QString>

namespace vok {

// Larger files, and pictures claiming more pixels on a side, are refused before anything of them is
// read or decoded.
constexpr qint64 kBitmapFileLimit = qint64(64) << 20;
constexpr int kBitmapSideLimit = 16384;

class Error;
// The refusal of a picture (`name`) whose header claims more than kBitmapSideLimit on a side.
Error bitmapTooLarge(const QString& name, qint64 width, qint64 height);
// The picture's top-left part of at most `most` (the picture itself where it is no larger).
Picture topLeftPart(const Picture& picture, QSize most);

// Reads a bitmap file as it is: a file of 1, 4 or 8 bits becomes an 8-bit image with the file's
// colour table (run-length codes of 4 and 8 bits decoded), a 24-bit file a Format_RGB888 picture,
// 16 and 32 bits (plain or bit fields) a Format_RGB32 one; a PNG as decodePng reads it. Throws OpenError when
// the file cannot be opened, and an Error naming it (`name`), the format and the reason when it is
// no picture, is over a limit or is cut off ("x.bmp: BMP pixel data ends after row 12 of 350").
Picture loadBitmapFile(const QString& path);
Picture decodeBitmap(const QByteArray& bytes, const QString& name = QStringLiteral("The picture"));
// A BMP or PNG file, chosen by its content, as loadBitmapFile reads it and with its alpha
// dropped: the reader of every picture format that has none of its own.
Picture readAnyPicture(const QString& path);
// Its top-left part of at most `most`, as readAnyPicture reads it and then cuts it, but decoding
// only that part: of a PNG the rows down to its last one, of an uncompressed BMP only its rows and
// of each only the bytes of its width (a compressed BMP is decoded whole).
Picture readAnyPictureTopLeft(const QString& path, QSize most);
// The size a BMP's or PNG's header claims, read before any pixel; invalid for any other file and
// for headers that are cut off.
QSize pictureFileSize(const QString& path);

// An uncompressed Windows BMP in the picture's own depth: 8 bits with a 256-entry colour table
// for an 8-bit image, 24 bits for Format_RGB888, 32 bits otherwise.
QByteArray encodeBitmap(const Picture& image);
// Written whole to a temporary file and moved into place.
void saveBitmapFile(const Picture& image, const QString& path);

} // namespace vok
