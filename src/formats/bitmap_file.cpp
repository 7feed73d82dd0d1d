#include "formats/bitmap_file.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/exchange_formats.h"
#include "formats/png_file.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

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
Picture withoutAlpha(Picture picture)
{
    if (picture.format() == Picture::Format_Indexed8) {
        QList<Rgb> table = picture.colorTable();
        for (Rgb& c : table)
            c |= 0xFF000000u;
        picture.setColorTable(table);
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


// One colour channel of a bit-field pixel: its mask, where it starts and its full-scale value.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 most = 0;

    explicit Channel(quint32 m = 0) : mask(m)
    {
        if (!mask)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        most = mask >> shift;
    }
    // The channel's value scaled to 0..255 as Qt's reader scales it, which the program used before:
    // the low bits 0 (five bits of 31 give 248).
    int of(quint32 pixel) const
    {
        return int(qint64((pixel & mask) >> shift) * 256 / (qint64(most) + 1));
    }
};

// The pixels of a bitmap whose headers `layout` read: 1, 4 and 8 bits to an 8-bit picture with the
// file's colour table, every other depth to true colour (24 bits to Format_RGB888). Rows a
// run-length code skips stay 0.
Picture decodeBitmapPixels(const QByteArray& bytes, const BitmapLayout& layout, const QString& name)
{
    const auto at32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto undecodable = [&](const QString& reason) {
        return Error(QStringLiteral("%1: BMP picture cannot be decoded: %2").arg(name, reason));
    };
    const int bits = layout.bitsPerPixel;
    const quint32 compression = layout.compression;
    const bool runLengths = compression == 1 || compression == 2;
    const bool validDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool validCompression = compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4)
                                  || ((compression == 3 || compression == 6) && (bits == 16 || bits == 32));
    if (!validDepth || !validCompression)
        throw undecodable(QStringLiteral("%1 bits per pixel with compression %2 is not supported").arg(bits).arg(compression));
    if (layout.width <= 0 || layout.height <= 0)
        throw undecodable(QStringLiteral("the picture has no pixels"));
    const int width = int(layout.width), height = int(layout.height);
    const qsizetype size = bytes.size();
    const qint64 tableAt = 14 + qint64(layout.headerSize);

    Picture image(width, height, bits <= 8 ? Picture::Format_Indexed8 : bits == 24 ? Picture::Format_RGB888 : Picture::Format_RGB32);
    if (image.isNull())
        throw undecodable(QStringLiteral("%1 x %2 pixels do not fit in memory").arg(width).arg(height));

    // Bit fields follow a 40-byte header and stand inside every longer one.
    std::array<Channel, 3> channels;
    if (bits == 16)
        channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
    else
        channels = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF)};
    qint64 masksEnd = tableAt;
    if (compression == 3 || compression == 6) {
        const qint64 masksAt = 14 + 40;
        masksEnd = std::max<qint64>(tableAt, masksAt + (compression == 6 ? 16 : 12));
        if (masksAt + 12 > size)
            throw undecodable(QStringLiteral("its bit fields are cut off"));
        channels = {Channel(at32(masksAt)), Channel(at32(masksAt + 4)), Channel(at32(masksAt + 8))};
    }

    if (bits <= 8) {
        const quint32 used = layout.headerSize == 12 ? 0 : at32(46);
        const qint64 count = used ? qint64(used) : qint64(1) << bits;
        if (count > 256)
            throw undecodable(QStringLiteral("its colour table claims %1 entries, at most 256 expected").arg(count));
        const int entryBytes = layout.headerSize == 12 ? 3 : 4;
        const qint64 from = compression == 3 || compression == 6 ? masksEnd : tableAt;
        if (from + count * entryBytes > size)
            throw undecodable(QStringLiteral("its colour table is cut off"));
        QList<Rgb> table;
        for (qint64 i = 0; i < count; ++i) {
            const uchar* e = reinterpret_cast<const uchar*>(bytes.constData() + from + i * entryBytes);
            table.append(rgb(e[2], e[1], e[0]));
        }
        image.setColorTable(table);
    }

    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 start = layout.pixelOffset;
    // Rows are stored bottom first unless the height was negative.
    const auto rowOf = [&](int stored) { return layout.topFirst ? stored : height - 1 - stored; };

    if (runLengths) {
        // Pairs: a run of one index (or of two alternating nibbles), or after a 0 an end of line (0),
        // the end (1), a move (2, dx, dy) or that many literal indices padded to whole words.
        qint64 at = start;
        int x = 0, stored = 0;
        const bool nibbles = compression == 2;
        const auto put = [&](int index) {
            if (x < width && stored < height)
                image.scanLine(rowOf(stored))[x] = uchar(index);
            ++x;
        };
        while (at + 2 <= size && stored < height) {
            const int first = data[at], second = data[at + 1];
            at += 2;
            if (first > 0) {
                for (int i = 0; i < first; ++i)
                    put(nibbles ? (i % 2 ? second & 0xF : second >> 4) : second);
            } else if (second == 0) {
                x = 0;
                ++stored;
            } else if (second == 1) {
                break;
            } else if (second == 2) {
                if (at + 2 > size)
                    break;
                x += data[at];
                stored += data[at + 1];
                at += 2;
            } else {
                const qint64 literalBytes = nibbles ? (second + 1) / 2 : second;
                if (at + literalBytes > size)
                    throw undecodable(QStringLiteral("its run-length codes are cut off"));
                for (int i = 0; i < second; ++i)
                    put(nibbles ? (i % 2 ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i]);
                at += (literalBytes + 1) / 2 * 2;
            }
        }
        return image;
    }

    const qint64 rowBytes = bitmapRowBytes(width, bits);
    for (int stored = 0; stored < height; ++stored) {
        const qint64 rowAt = start + stored * rowBytes;
        if (rowAt + rowBytes > size)
            throw undecodable(QStringLiteral("its pixel data ends after row %1 of %2").arg(stored).arg(height));
        const uchar* in = data + rowAt;
        uchar* out = image.scanLine(rowOf(stored));
        if (bits == 8) {
            std::memcpy(out, in, size_t(width));
        } else if (bits < 8) {
            const int perByte = 8 / bits, mask = (1 << bits) - 1;
            for (int x = 0; x < width; ++x)
                out[x] = uchar((in[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & mask);
        } else if (bits == 24) {
            for (int x = 0; x < width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        } else {
            Rgb* pixels = reinterpret_cast<Rgb*>(out);
            for (int x = 0; x < width; ++x) {
                const quint32 value = bits == 16 ? quint32(qFromLittleEndian<quint16>(in + 2 * x)) : qFromLittleEndian<quint32>(in + 4 * x);
                pixels[x] = rgb(channels[0].of(value), channels[1].of(value), channels[2].of(value));
            }
        }
    }
    return image;
}

} // namespace

Error bitmapTooLarge(const QString& name, qint64 width, qint64 height)
{
    return Error(QStringLiteral("%1 is too large to be read as a bitmap: %2 x %3 pixels, at most %4 on a side expected")
                     .arg(name).arg(width).arg(height).arg(kBitmapSideLimit));
}

Picture topLeftPart(const Picture& picture, QSize most)
{
    if (picture.width() <= most.width() && picture.height() <= most.height())
        return picture;
    return picture.copy(0, 0, std::min(picture.width(), most.width()), std::min(picture.height(), most.height()));
}

Picture decodeBitmap(const QByteArray& bytes, const QString& name)
{
    if (looksLikePng(bytes))
        return decodePng(bytes, name);
    // Only Qt's BMP reader is asked: others guessed from the bytes (a JPEG's) have answered the
    // format of a broken file with no valid value at all.
    if (!bytes.startsWith("BM"))
        throw Error(QStringLiteral("%1: not a BMP or PNG picture").arg(name));
    const BitmapLayout layout = bitmapLayoutOf(bytes, name);
    if (layout.width > kBitmapSideLimit || layout.height > kBitmapSideLimit)
        throw bitmapTooLarge(name, layout.width, layout.height);
    checkBitmapPixelsAreThere(layout, bytes.size(), name);
    return decodeBitmapPixels(bytes, layout, name);
}

Picture loadBitmapFile(const QString& path)
{
    return decodeBitmap(readWholeFile(path, kBitmapFileLimit, QStringLiteral("a bitmap")), path);
}

Picture readAnyPicture(const QString& path)
{
    return withoutAlpha(loadBitmapFile(path));
}

Picture readAnyPictureTopLeft(const QString& path, QSize most)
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

QSize pictureFileSize(const QString& path)
{
    try {
        const QByteArray start = readFileStart(path, 14 + 124);
        if (looksLikePng(start) && start.size() >= 24)
            return QSize(int(qFromBigEndian<quint32>(start.constData() + 16)), int(qFromBigEndian<quint32>(start.constData() + 20)));
        if (start.startsWith("BM")) {
            const BitmapLayout layout = bitmapLayoutOf(start, path);
            return QSize(int(std::min<qint64>(layout.width, INT_MAX)), int(std::min<qint64>(layout.height, INT_MAX)));
        }
    } catch (const Error&) {
    }
    return QSize();
}

QByteArray encodeBitmap(const Picture& source)
{
    Picture image = source;
    int bits = 32;
    if (image.format() == Picture::Format_Indexed8)
        bits = 8;
    else if (image.format() == Picture::Format_RGB888)
        bits = 24;
    else
        image = image.convertToFormat(Picture::Format_RGB32);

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
        const QList<Rgb> table = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const Rgb c = i < table.size() ? table[i] : rgb(0, 0, 0);
            const qsizetype at = 54 + 4 * i;
            out[at] = char(blueOf(c));
            out[at + 1] = char(greenOf(c));
            out[at + 2] = char(redOf(c));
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
            const Rgb* px = reinterpret_cast<const Rgb*>(in);
            for (int x = 0; x < w; ++x) {
                row[4 * x] = char(blueOf(px[x]));
                row[4 * x + 1] = char(greenOf(px[x]));
                row[4 * x + 2] = char(redOf(px[x]));
                row[4 * x + 3] = 0;
            }
        }
    }
    return out;
}

void saveBitmapFile(const Picture& image, const QString& path)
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
        .writePicture = [](const QString& path, const Picture& picture) { saveBitmapFile(picture, path); },
    };
    return format;
}

} // namespace vok
