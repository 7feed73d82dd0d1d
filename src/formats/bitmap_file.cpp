#include "formats/bitmap_file.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/exchange_formats.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace vok {

namespace {

void put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// The bit count stands where the header's size says: at 24 in the 12-byte core header, whose
// width and height are 16-bit, and at 28 in every longer one.
int bitsPerPixelOf(const QByteArray& bytes)
{
    if (bytes.size() < 18 || !bytes.startsWith("BM"))
        return 0;
    const quint32 headerSize = qFromLittleEndian<quint32>(bytes.constData() + 14);
    const qsizetype at = headerSize == 12 ? 24 : 28;
    if (headerSize < 12 || bytes.size() < at + 2)
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

QImage decodeBitmap(const QByteArray& bytes, const QString& name)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size its header claims (negative heights for rows stored top first), before decoding.
    const qint64 width = qAbs(qint64(reader.size().width())), height = qAbs(qint64(reader.size().height()));
    if (width > kBitmapSideLimit || height > kBitmapSideLimit)
        throw Error(QStringLiteral("%1 is too large to be read as a bitmap: %2 x %3 pixels, at most %4 on a side expected")
                        .arg(name).arg(width).arg(height).arg(kBitmapSideLimit));
    // Filled before decoding, so that rows a cut-off file lacks are black and not old memory.
    QImage image;
    const QImage::Format format = reader.imageFormat();
    const qint64 pixelBytes = width * height * (format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel()) / 8;
    if (pixelBytes > 0 && pixelBytes <= qint64(QImageReader::allocationLimit()) << 20) {
        image = QImage(int(width), int(height), format);
        image.fill(0);
    }
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull())
        throw Error(QStringLiteral("Bitmap image is not valid"));
    const int bits = bitsPerPixelOf(bytes);
    if (bits == 24)
        image = image.convertToFormat(QImage::Format_RGB888);
    else if (bits == 8 && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    return image;
}

QImage loadBitmapFile(const QString& path)
{
    return decodeBitmap(readWholeFile(path, kBitmapFileLimit, QStringLiteral("a bitmap")), path);
}

QImage readAnyPicture(const QString& path)
{
    QImage picture = loadBitmapFile(path);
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
        .writePicture = [](const QString& path, const QImage& picture) { saveBitmapFile(picture, path); },
    };
    return format;
}

} // namespace vok
