#include "formats/bitmap_file.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/exchange_formats.h"
#include "formats/png_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace vok {

namespace {

void put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// The bytes of one stored row: its pixels, padded to a multiple of four.
qint64 bitmapRowBytes(qint64 width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// What a bitmap's headers say about its pixels, read before any decoder sees them.
struct BitmapLayout {
    qint64 width = 0, height = 0; // height without its sign: negative heights store rows top first
    bool topFirst = false;
    quint32 headerSize = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    qint64 pixelOffset = 0;
};

// The bit count and the sizes stand where the header's size says: at 24 in the 12-byte core
// header, whose width and height are 16-bit, and at 28 in every longer one. Throws when the
// headers are cut off.
BitmapLayout bitmapLayoutOf(const QByteArray& bytes, const QString& name)
{
    const auto at32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto at16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    if (bytes.size() < 18)
        throw Error(QStringLiteral("%1: BMP header is cut off: the file ends at byte %2 of 18").arg(name).arg(bytes.size()));
    // 12 bytes for OS/2's core header, 124 for Windows' fifth and last.
    const quint32 headerSize = at32(14);
    if (headerSize < 12 || headerSize > 124)
        throw Error(QStringLiteral("%1: BMP header is not valid: it claims %2 bytes, 12 to 124 expected").arg(name).arg(headerSize));
    const qint64 needed = headerSize == 12 ? 26 : 14 + qMax<qint64>(headerSize, 40);
    if (bytes.size() < needed)
        throw Error(QStringLiteral("%1: BMP header is cut off: the file ends at byte %2 of %3").arg(name).arg(bytes.size()).arg(needed));
    BitmapLayout layout;
    layout.headerSize = headerSize;
    layout.pixelOffset = at32(10);
    if (headerSize == 12) {
        layout.width = at16(18);
        layout.height = at16(20);
        layout.bitsPerPixel = at16(24);
    } else {
        layout.width = qAbs(qint64(qint32(at32(18))));
        layout.height = qAbs(qint64(qint32(at32(22))));
        layout.topFirst = qint32(at32(22)) < 0;
        layout.bitsPerPixel = at16(28);
        layout.compression = at32(30);
    }
    return layout;
}

// Plain rows, or rows with bit fields: what the size of the pixel data follows from.
bool isUncompressed(const BitmapLayout& layout)
{
    return layout.compression == 0 || layout.compression == 3 || layout.compression == 6;
}

// Uncompressed rows (plain or with bit fields) must all be in the file: a decoder would take the
// missing ones as black.
void checkBitmapPixelsAreThere(const BitmapLayout& layout, qsizetype fileSize, const QString& name)
{
    if (layout.width == 0 || layout.height == 0)
        return;
    if (layout.pixelOffset >= fileSize)
        throw Error(QStringLiteral("%1: BMP pixel data starts at byte %2, past the end of the file at byte %3")
                        .arg(name).arg(layout.pixelOffset).arg(fileSize));
    if (!isUncompressed(layout) || layout.bitsPerPixel <= 0 || layout.bitsPerPixel > 32)
        return;
    const qint64 rowBytes = bitmapRowBytes(layout.width, layout.bitsPerPixel);
    const qint64 rows = (fileSize - layout.pixelOffset) / rowBytes;
    if (rows < layout.height)
        throw Error(QStringLiteral("%1: BMP pixel data ends after row %2 of %3").arg(name).arg(rows).arg(layout.height));
}

// What every picture reader gives: a colour table without alpha, a true-colour picture without an
// alpha channel.
QImage withoutAlpha(QImage picture)
{
    if (picture.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = picture.colorTable();
        for (QRgb& c : table)
            c |= 0xFF000000u;
        picture.setColorTable(table);
    } else if (picture.hasAlphaChannel()) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    return picture;
}

// The top-left `most` of an uncompressed bitmap file, as a bitmap of its own: the headers and
// colour table as they are, with the sizes of the part, and of each row of the part only the bytes
// its width needs. Rows stored bottom first keep that order, so the part's rows are the file's
// last ones. Reads nothing else of the file.
QByteArray topLeftOfBitmapFile(const QString& path, const BitmapLayout& layout, const QByteArray& headers, QSize most)
{
    const qint64 width = std::min<qint64>(layout.width, most.width()), height = std::min<qint64>(layout.height, most.height());
    const qint64 rowBytes = bitmapRowBytes(layout.width, layout.bitsPerPixel);
    const qint64 keptRowBytes = bitmapRowBytes(width, layout.bitsPerPixel);
    QByteArray part = headers;
    part.reserve(qsizetype(layout.pixelOffset + keptRowBytes * height));
    if (layout.headerSize == 12) {
        put16(part, 18, quint16(width));
        put16(part, 20, quint16(height));
    } else {
        put32(part, 18, quint32(width));
        put32(part, 22, quint32(layout.topFirst ? -qint32(height) : qint32(height)));
        put32(part, 34, quint32(keptRowBytes * height));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    const qint64 firstRow = layout.topFirst ? 0 : layout.height - height;
    for (qint64 row = firstRow; row < firstRow + height; ++row) {
        QByteArray bytes;
        if (file.seek(layout.pixelOffset + row * rowBytes))
            bytes = file.read(keptRowBytes);
        if (bytes.size() != keptRowBytes)
            throw InOutError(path, file.errorString());
        part += bytes;
    }
    put32(part, 2, quint32(part.size()));
    return part;
}

} // namespace

Error bitmapTooLarge(const QString& name, qint64 width, qint64 height)
{
    return Error(QStringLiteral("%1 is too large to be read as a bitmap: %2 x %3 pixels, at most %4 on a side expected")
                     .arg(name).arg(width).arg(height).arg(kBitmapSideLimit));
}

QImage topLeftPart(const QImage& picture, QSize most)
{
    if (picture.width() <= most.width() && picture.height() <= most.height())
        return picture;
    return picture.copy(0, 0, std::min(picture.width(), most.width()), std::min(picture.height(), most.height()));
}

QImage decodeBitmap(const QByteArray& bytes, const QString& name)
{
    if (looksLikePng(bytes))
        return decodePng(bytes, name);
    // Only Qt's BMP reader is asked: others guessed from the bytes (a JPEG's) have answered the
    // format of a broken file with no valid value at all.
    if (!bytes.startsWith("BM"))
        throw Error(QStringLiteral("%1: not a BMP or PNG picture").arg(name));
    const BitmapLayout layout = bitmapLayoutOf(bytes, name);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The size its header claims (negative heights for rows stored top first), before decoding.
    const qint64 width = qAbs(qint64(reader.size().width())), height = qAbs(qint64(reader.size().height()));
    if (width > kBitmapSideLimit || height > kBitmapSideLimit)
        throw bitmapTooLarge(name, width, height);
    checkBitmapPixelsAreThere(layout, bytes.size(), name);
    // Filled before decoding, so that rows a compressed bitmap's codes skip are black and not old memory.
    QImage image;
    const QImage::Format format = reader.imageFormat();
    const qint64 pixelBytes = width * height * (format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel()) / 8;
    if (pixelBytes > 0 && pixelBytes <= qint64(QImageReader::allocationLimit()) << 20) {
        image = QImage(int(width), int(height), format);
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull())
        throw Error(QStringLiteral("%1: BMP picture cannot be decoded: %2").arg(name, reader.errorString()));
    if (layout.bitsPerPixel == 24)
        image = image.convertToFormat(QImage::Format_RGB888);
    else if (layout.bitsPerPixel == 8 && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    return image;
}

QImage loadBitmapFile(const QString& path)
{
    return decodeBitmap(readWholeFile(path, kBitmapFileLimit, QStringLiteral("a bitmap")), path);
}

QImage readAnyPicture(const QString& path)
{
    return withoutAlpha(loadBitmapFile(path));
}

QImage readAnyPictureTopLeft(const QString& path, QSize most)
{
    const QByteArray start = readFileStart(path, 8);
    if (looksLikePng(start))
        return withoutAlpha(decodePng(readWholeFile(path, kBitmapFileLimit, QStringLiteral("a bitmap")), path, most));
    if (start.startsWith("BM")) {
        const qint64 size = fileSize(path);
        refuseLargerThan(path, size, kBitmapFileLimit, QStringLiteral("a bitmap"));
        // The longest header ends at byte 14 + 124; masks and colour table run on to where the
        // file says its pixels start, and are read with the headers.
        const QByteArray first = readFileStart(path, 14 + 124);
        const BitmapLayout layout = bitmapLayoutOf(first, path);
        if (layout.width > kBitmapSideLimit || layout.height > kBitmapSideLimit)
            throw bitmapTooLarge(path, layout.width, layout.height);
        checkBitmapPixelsAreThere(layout, size, path);
        const bool plainRows = isUncompressed(layout) && layout.bitsPerPixel > 0 && layout.bitsPerPixel <= 32
                               && layout.pixelOffset >= 14 + qint64(layout.headerSize);
        if (plainRows && (layout.width > most.width() || layout.height > most.height()))
            return withoutAlpha(decodeBitmap(topLeftOfBitmapFile(path, layout, readFileStart(path, layout.pixelOffset), most), path));
    }
    // Compressed rows, or a picture no larger than the part: read whole.
    return topLeftPart(readAnyPicture(path), most);
}

QByteArray encodeBitmap(const QImage& source)
{
    QImage image = source;
    int bits = 32;
    if (image.format() == QImage::Format_Indexed8)
        bits = 8;
    else if (image.format() == QImage::Format_RGB888)
        bits = 24;
    else
        image = image.convertToFormat(QImage::Format_RGB32);

    const int w = image.width(), h = image.height();
    const int rowBytes = ((w * bits / 8) + 3) & ~3; // rows padded to 4 bytes
    const int tableBytes = bits == 8 ? 256 * 4 : 0;
    const int dataOffset = 14 + 40 + tableBytes;
    QByteArray out(dataOffset + rowBytes * h, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, quint32(out.size()));
    put32(out, 10, quint32(dataOffset));
    put32(out, 14, 40);
    put32(out, 18, quint32(w));
    put32(out, 22, quint32(h));
    put16(out, 26, 1);
    put16(out, 28, quint16(bits));
    put32(out, 30, 0); // no compression
    put32(out, 34, quint32(rowBytes * h));
    put32(out, 38, 2835); // 72 dpi
    put32(out, 42, 2835);
    put32(out, 46, bits == 8 ? 256 : 0);
    if (bits == 8) {
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            const qsizetype at = 54 + 4 * i;
            out[at] = char(qBlue(c));
            out[at + 1] = char(qGreen(c));
            out[at + 2] = char(qRed(c));
        }
    }
    for (int y = 0; y < h; ++y) {
        // Bottom-up rows, as Windows bitmaps store them.
        char* row = out.data() + dataOffset + qsizetype(h - 1 - y) * rowBytes;
        const uchar* in = image.constScanLine(y);
        if (bits == 8) {
            memcpy(row, in, size_t(w));
        } else if (bits == 24) {
            for (int x = 0; x < w; ++x) {
                row[3 * x] = char(in[3 * x + 2]);
                row[3 * x + 1] = char(in[3 * x + 1]);
                row[3 * x + 2] = char(in[3 * x]);
            }
        } else {
            const QRgb* px = reinterpret_cast<const QRgb*>(in);
            for (int x = 0; x < w; ++x) {
                row[4 * x] = char(qBlue(px[x]));
                row[4 * x + 1] = char(qGreen(px[x]));
                row[4 * x + 2] = char(qRed(px[x]));
                row[4 * x + 3] = 0;
            }
        }
    }
    return out;
}

void saveBitmapFile(const QImage& image, const QString& path)
{
    saveFileAtomically(path, encodeBitmap(image));
}

// ".bmp", the default picture format: read by its content, written by encodeBitmap.
const ExchangeFormat& bitmapFormat()
{
    static const ExchangeFormat format{
        .name = QStringLiteral("Windows bitmap"),
        .extensions = {QStringLiteral(".bmp")},
        .content = ExchangeContent::Picture,
        .readPicture = readAnyPicture,
        .readPictureTopLeft = readAnyPictureTopLeft,
        .writePicture = [](const QString& path, const QImage& picture) { saveBitmapFile(picture, path); },
    };
    return format;
}

} // namespace vok
