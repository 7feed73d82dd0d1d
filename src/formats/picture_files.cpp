/*
 * Recognises exchange files by extension, builds dialog filters and save names from that, and
 * reads and writes pictures. The list in exchangeFileTypes feeds both the name tests and the
 * filter patterns, so the two agree. Reading goes through loadBitmapFile and then makes the
 * colours opaque. Saving picks PNG or bitmap by the extension; encodePng assembles a whole PNG in
 * memory from chunks before it is saved.
 */
#include "formats/picture_files.h"

#include "formats/bitmap_file.h"
#include "files/files.h"

#include <QStringList>
#include <QtEndian>

#include <array>

namespace vok {

namespace {

// Follows the order of the type list: true gives "*.bmp;*.png", false gives "*.gpl;*.pal".
QString patternsOf(bool pictures)
{
    QStringList patterns;
    for (const ExchangeFileType& type : exchangeFileTypes())
        if (type.holdsPicture == pictures)
            patterns << QLatin1Char('*') + type.extension;
    return patterns.join(QLatin1Char(';'));
}

// "*.bmp|*.bmp", the filter every picture dialog had on its own, stays as an entry.
QString dialogFilter(bool withPalettes)
{
    // Labels and patterns alternate and are joined with "|", so entries must be added in pairs.
    QStringList entries{QStringLiteral("Pictures"), patternsOf(true)};
    if (withPalettes)
        entries << QStringLiteral("Palettes") << patternsOf(false);
    entries << QStringLiteral("*.bmp") << QStringLiteral("*.bmp") << QStringLiteral("All files") << QStringLiteral("*");
    return entries.join(QLatin1Char('|'));
}

// The CRC-32 that PNG requires, taken a byte at a time. The table is built on the first call and
// kept.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ uchar(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    // The checksum covers type and data, while the length counts the data alone. An empty IEND
    // chunk thus has length 0 but takes 12 bytes.
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian(crc32(typed), crc);
    png.append(crc, 4);
}

} // namespace

const QList<ExchangeFileType>& exchangeFileTypes()
{
    // Extensions are written in lower case with their dot, because exchangeFileTypeOf compares
    // them with a lower-cased one.
    static const QList<ExchangeFileType> types = {
        {ExchangeFormat::Bitmap, QStringLiteral(".bmp"), true},
        {ExchangeFormat::Png, QStringLiteral(".png"), true},
        {ExchangeFormat::GimpPalette, QStringLiteral(".gpl"), false},
        {ExchangeFormat::JascPalette, QStringLiteral(".pal"), false},
    };
    return types;
}

namespace {

const ExchangeFileType* exchangeFileTypeOf(const QString& path)
{
    const QString extension = lowerExtension(path);
    for (const ExchangeFileType& type : exchangeFileTypes())
        if (type.extension == extension)
            return &type;
    return nullptr;
}

} // namespace

std::optional<ExchangeFormat> exchangeFormatOf(const QString& path)
{
    const ExchangeFileType* type = exchangeFileTypeOf(path);
    return type ? std::optional(type->format) : std::nullopt;
}

bool isPictureFileName(const QString& path)
{
    const ExchangeFileType* type = exchangeFileTypeOf(path);
    // An unknown extension is neither picture nor palette, so a false here does not mean a palette
    // file.
    return type && type->holdsPicture;
}

bool isPaletteFileName(const QString& path)
{
    const ExchangeFileType* type = exchangeFileTypeOf(path);
    return type && !type->holdsPicture;
}

QString pictureDialogFilter()
{
    return dialogFilter(false);
}

QString paletteDialogFilter()
{
    return dialogFilter(true);
}

QString pictureSaveName(const QString& chosen)
{
    // Any name that is not a PNG gets ".bmp", including one with no known extension; an empty
    // optional compares unequal to Png.
    return exchangeFormatOf(chosen) == ExchangeFormat::Png ? chosen : changeExtension(chosen, QStringLiteral(".bmp"));
}

QString paletteSaveName(const QString& chosen)
{
    const std::optional<ExchangeFormat> format = exchangeFormatOf(chosen);
    // Palette names stay as chosen; the rest follow the picture rule, since a palette can also be
    // saved as a picture.
    return format == ExchangeFormat::GimpPalette || format == ExchangeFormat::JascPalette ? chosen
                                                                                          : pictureSaveName(chosen);
}

QImage readPicture(const QString& path)
{
    QImage picture = loadBitmapFile(path);
    // Tested first because an indexed image with a translucent table entry also reports an alpha
    // channel. The other branch would turn it into RGB32 and lose its indices.
    if (picture.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = picture.colorTable();
        for (QRgb& c : table)
            c |= 0xFF000000u;
        picture.setColorTable(table);
    } else if (picture.hasAlphaChannel()) {
        // RGB32 drops the alpha without blending the colour against a background.
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    return picture;
}

void writePicture(const QString& path, const QImage& image)
{
    // Every name other than a PNG one is written as a bitmap, whatever its extension.
    if (exchangeFormatOf(path) == ExchangeFormat::Png)
        saveFileAtomically(path, encodePng(image));
    else
        saveBitmapFile(image, path);
}

QByteArray encodePng(const QImage& source)
{
    const bool indexed = source.format() == QImage::Format_Indexed8;
    // RGB888 stores red, green and blue as three bytes in that order, as PNG wants them. Indexed
    // images stay as they are, so their indices survive.
    const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();

    // Width takes bytes 0 to 3 and height 4 to 7, both big-endian; the five bytes after them are
    // single settings.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(w), header.data());
    qToBigEndian(quint32(h), header.data() + 4);
    header[8] = 8;                  // bits per sample
    header[9] = char(indexed ? 3 : 2); // palette or RGB; compression, filter and interlace 0

    const qsizetype rowBytes = qsizetype(w) * (indexed ? 1 : 3);
    QByteArray rows;
    // The extra byte in each row is its filter type.
    rows.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        rows.append('\0'); // no filter: the rows stay as they are
        // Copies rowBytes and not the full scan line, which QImage pads to 4 bytes: an RGB row of
        // width 5 uses 15 of its 16 bytes.
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    }

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    if (indexed) {
        // Every entry, also those a short table lacks (black), so that indices keep their meaning.
        const QList<QRgb> table = image.colorTable();
        QByteArray plte(768, '\0');
        for (int i = 0; i < 256 && i < table.size(); ++i) {
            // Entry i takes bytes 3i to 3i + 2, so entry 2 fills 6 to 8. Alpha is not written.
            plte[3 * i] = char(qRed(table[i]));
            plte[3 * i + 1] = char(qGreen(table[i]));
            plte[3 * i + 2] = char(qBlue(table[i]));
        }
        // PNG requires the palette before the first IDAT chunk.
        appendChunk(png, "PLTE", plte);
    }
    appendChunk(png, "IDAT", qCompress(rows).mid(4)); // a zlib stream after Qt's 4-byte length
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace vok
