#pragma once
// The picture and palette files the program exchanges with paint programs, in one list that every
// dialog walks: which formats there are, which extension chooses each, the dialog filters, and
// reading and writing pictures by name.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace vok {

enum class ExchangeFormat { Bitmap, Png, GimpPalette, JascPalette };

struct ExchangeFileType {
    ExchangeFormat format;
    QString extension; // lower case, with its dot
    bool holdsPicture; // false: a palette file, colours only
};

// Every exchange format, the picture formats first; BMP is the default of every save.
const QList<ExchangeFileType>& exchangeFileTypes();

// The format a name's extension (in any letter case) chooses, or none.
std::optional<ExchangeFormat> exchangeFormatOf(const QString& path);
// Whether the name's extension is that of a picture, or of a palette file (colours only).
bool isPictureFileName(const QString& path);
bool isPaletteFileName(const QString& path);

// Filters for the dialog seam ("desc|pattern|..."): "Pictures" (*.bmp *.png), "*.bmp" and
// "All files" (*); the palette filter also lists "Palettes" (*.gpl *.pal) after the pictures.
QString pictureDialogFilter();
QString paletteDialogFilter();

// The name a picture save writes: a name ending in ".png" stays as it is, any other gets ".bmp"
// in place of its extension (or added), as every bitmap save always has.
QString pictureSaveName(const QString& chosen);
// The same for a palette save, which also keeps the extension of a palette file format.
QString paletteSaveName(const QString& chosen);

// Any picture file the platform reads, chosen by its content (BMP, PNG ...), as loadBitmapFile
// reads it; a PNG's alpha is dropped, as a bitmap's is. Throws as loadBitmapFile does.
QImage readPicture(const QString& path);
// Writes `path` whole, by its extension: ".png" as PNG, anything else as BMP (encodeBitmap).
void writePicture(const QString& path, const QImage& image);

// A PNG of the picture: an 8-bit image as an indexed PNG (colour type 3) with all 256 entries
// of its colour table, any other as a true-colour PNG (colour type 2); no alpha.
QByteArray encodePng(const QImage& image);

} // namespace vok
