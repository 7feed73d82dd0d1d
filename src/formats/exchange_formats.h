#pragma once
// The picture and palette files the program exchanges with paint programs, as one registered list
// of formats. Every dialog filter, default save name, command line choice and text that names
// formats is built from the list, so a new format is one new file and its entry in the list
// (exchange_formats.cpp).

#include "palette/palette.h"

#include "palette/picture.h"
#include <QList>
#include "palette/colour.h"
#include <QString>
#include <QStringList>

namespace vok {

enum class ExchangeContent { Picture, Colours };
enum class FileAccess { Read, Write, ReadOrWrite };

struct ExchangeFormat {
    QString name;           // what the format is called: "PNG", "GIMP palette"
    QStringList extensions; // lower case, with their dot; a name in any of them is of this format
    ExchangeContent content;
    // A picture format's reader and writer, null where it has none; each throws naming the file.
    Picture (*readPicture)(const QString& path) = nullptr;
    // Where the format can decode a top-left part alone: that part, of at most `most`.
    Picture (*readPictureTopLeft)(const QString& path, QSize most) = nullptr;
    void (*writePicture)(const QString& path, const Picture& picture) = nullptr;
    // A palette format's, for its colours in file order.
    QList<Rgb> (*readColours)(const QString& path) = nullptr;
    void (*writeColours)(const QString& path, const Palette& palette) = nullptr;

    bool holdsPicture() const { return content == ExchangeContent::Picture; }
    bool reads() const { return holdsPicture() ? readPicture != nullptr : readColours != nullptr; }
    bool writes() const { return holdsPicture() ? writePicture != nullptr : writeColours != nullptr; }
    bool can(FileAccess access) const;
};

// Every registered format, in the order texts list them.
const QList<const ExchangeFormat*>& exchangeFormats();
// What a picture save writes when its name is of no picture format that writes: BMP.
const ExchangeFormat& defaultPictureFormat();

// Puts a format at the end of the list for as long as it lives, so that a test can follow a new
// format into every dialog, name and text.
class ExchangeFormatRegistration {
public:
    explicit ExchangeFormatRegistration(const ExchangeFormat& format);
    ~ExchangeFormatRegistration();
    ExchangeFormatRegistration(const ExchangeFormatRegistration&) = delete;
    ExchangeFormatRegistration& operator=(const ExchangeFormatRegistration&) = delete;

private:
    const ExchangeFormat& format_;
};

// The format a name's extension (in any letter case) is of, or nullptr.
const ExchangeFormat* exchangeFormatOf(const QString& path);
// Whether the name is of a picture format, or a palette format (colours only), that can `access` it.
bool isPictureFileName(const QString& path, FileAccess access);
bool isPaletteFileName(const QString& path, FileAccess access);

// The extensions of the formats of `content` that can `access` files, in list order.
QStringList extensionsOf(ExchangeContent content, FileAccess access);
// The same as text: ".png, .bmp",
// or with `lastSeparator` before the last one (" or " gives ".gpl or .pal").
QString extensionList(ExchangeContent content, FileAccess access, const QString& lastSeparator = QStringLiteral(", "));

// Filters for the dialog seam ("desc|pattern|..."): "Pictures" (*.bmp;*.png, the default
// first), the default's own entry (*.bmp) and "All files" (*); the palette filter lists
// "Palettes" (*.gpl;*.pal) after the pictures. Each lists the formats that can `access` files.
QString pictureDialogFilter(FileAccess access);
QString paletteDialogFilter(FileAccess access);

// The name a picture save writes: a name of a picture format that writes stays as it is, any other
// gets the default's extension in place of its own (or added), as every bitmap save always has.
QString pictureSaveName(const QString& chosen);
// The same for a palette save, which also keeps a name of a palette format that writes.
QString paletteSaveName(const QString& chosen);

// A picture, read by the reader of the name's picture format, or the default's for any other
// name; the readers go by the content, so a picture whose name lies about its format still reads.
Picture readPicture(const QString& path);
// Its top-left part of at most `most`: decoded alone where the format can, else cut from the whole.
Picture readPictureTopLeft(const QString& path, QSize most);
// Writes `path` whole by its picture format's writer, or the default's for any other name.
void writePicture(const QString& path, const Picture& picture);

// The colours of a palette file, by its format. Throws an Error when the name is of no palette
// format that reads, OpenError / InOutError when it cannot be read, and
// Error("<path>, line <n>: <problem>") when it is malformed.
QList<Rgb> readPaletteFile(const QString& path);
// Writes a palette file whole by its format; throws an Error when the name is of none that writes.
void writePaletteFile(const QString& path, const Palette& palette);

} // namespace vok
