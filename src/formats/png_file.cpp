#include "formats/png_file.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/bitmap_file.h"
#include "formats/exchange_formats.h"
#include "formats/png_rows.h"

#include <QList>
#include <QtEndian>

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vok {

namespace {

// Ancillary chunks (text, colour profiles) are of no use here; this much of them is kept at most.
constexpr size_t kPngAncillaryLimit = size_t(1) << 20;

// One libspng context, freed however the reading or writing ends.
class SpngContext {
public:
    // `name`: the file the PNG is read from, for the error.
    explicit SpngContext(int flags, const QString& name = {}) : ctx_(spng_ctx_new(flags))
    {
        if (!ctx_)
            throw Error(name.isEmpty() ? QStringLiteral("Out of memory for a PNG")
                                       : QStringLiteral("%1: out of memory for a PNG").arg(name));
    }
    ~SpngContext() { spng_ctx_free(ctx_); }
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
    operator spng_ctx*() const { return ctx_; }

private:
    spng_ctx* ctx_;
};

QString spngReason(int error) { return QString::fromUtf8(spng_strerror(error)); }

void checkEncoding(int error)
{
    if (error)
        throw Error(QStringLiteral("PNG could not be written: %1").arg(spngReason(error)));
}

// Bits 1, 2 and 4 per pixel are widened to one index a byte, leftmost pixel in the high bits.
void unpackIndices(const uchar* packed, uchar* out, int width, int bits)
{
    const int perByte = 8 / bits, mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x)
        out[x] = uchar((packed[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & mask);
}

struct PngReading {
    const QByteArray& bytes;
    qsizetype at;
};

int readPngBytes(spng_ctx*, void* user, void* destination, size_t length)
{
    auto* reading = static_cast<PngReading*>(user);
    if (size_t(reading->bytes.size() - reading->at) < length)
        return SPNG_IO_EOF;
    memcpy(destination, reading->bytes.constData() + reading->at, length);
    reading->at += qsizetype(length);
    return 0;
}

// A short palette stays short, so that a palette taken from it changes only its entries; indices
// past it are black, as if the palette went on.
Picture withIndicesInTheTable(Picture image)
{
    if (image.format() != Picture::Format_Indexed8 || image.colorCount() == 256)
        return image;
    int highest = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            highest = qMax(highest, int(line[x]));
    }
    if (highest >= image.colorCount()) {
        QList<Rgb> table = image.colorTable();
        table.resize(highest + 1, rgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 4);
}

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    appendBigEndian32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian32(out, quint32(libdeflate_crc32(0, out.constData() + start, size_t(out.size() - start))));
}

// The rows stored with the filter chosen for them, deflated once.
QByteArray deflatedPixelData(const PngRows& rows)
{
    const PngFilter filter = pngFilterFor(rows);
    const QByteArray filtered = filteredPngRows(rows, filter);
    const bool longFiltered = filter != PngFilter::None && size_t(filtered.size()) > kDeflateWindow;
    libdeflate_compressor* compressor =
        libdeflate_alloc_compressor(longFiltered ? kLongFilteredPngDeflateLevel : kIndexedPngDeflateLevel);
    if (!compressor)
        throw Error(QStringLiteral("Out of memory for a PNG"));
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor, size_t(filtered.size()))), Qt::Uninitialized);
    const size_t size = libdeflate_zlib_compress(compressor, filtered.constData(), size_t(filtered.size()), packed.data(),
                                                 size_t(packed.size()));
    libdeflate_free_compressor(compressor);
    if (size == 0)
        throw Error(QStringLiteral("PNG could not be written: its pixels did not fit the compressed size"));
    packed.truncate(qsizetype(size));
    return packed;
}

// Indexed PNGs are written here rather than through libspng so that libdeflate compresses them:
// a random level in a quarter of zlib's time at the same size (tests/benchmarks/png_write_benchmark.cpp).
QByteArray encodeIndexedPng(const Picture& image)
{
    const int w = image.width(), h = image.height();
    QByteArray header;
    appendBigEndian32(header, quint32(w));
    appendBigEndian32(header, quint32(h));
    header.append("\x08\x03\x00\x00\x00", 5); // 8 bits, palette, deflate, the five row filters, not interlaced

    // Every entry, also those a short table lacks (black), so that indices keep their meaning.
    const QList<Rgb> table = image.colorTable();
    QByteArray plte(768, '\0');
    for (int i = 0; i < 256 && i < table.size(); ++i) {
        plte[3 * i] = char(redOf(table[i]));
        plte[3 * i + 1] = char(greenOf(table[i]));
        plte[3 * i + 2] = char(blueOf(table[i]));
    }

    QByteArray indices(qsizetype(w) * h, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        memcpy(indices.data() + qsizetype(w) * y, image.constScanLine(y), size_t(w));
    const QByteArray pixels =
        deflatedPixelData({reinterpret_cast<const unsigned char*>(indices.constData()), size_t(w), h, 1});

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(8 + 25 + 780 + 12 + pixels.size() + 12);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "PLTE", plte);
    appendChunk(png, "IDAT", pixels);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

QByteArray encodePng(const Picture& source)
{
    if (source.format() == Picture::Format_Indexed8)
        return encodeIndexedPng(source);
    // True colour is rare here (a picture the user asked to keep as it is): libspng picks its row filters.
    const Picture image = source.convertToFormat(Picture::Format_RGB888);
    const int w = image.width(), h = image.height();

    SpngContext ctx(SPNG_CTX_ENCODER);
    checkEncoding(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1));
    checkEncoding(spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kPngCompressionLevel));
    spng_ihdr header{};
    header.width = uint32_t(w);
    header.height = uint32_t(h);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    checkEncoding(spng_set_ihdr(ctx, &header));
    checkEncoding(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    for (int y = 0; y < h; ++y) {
        const int error = spng_encode_row(ctx, image.constScanLine(y), size_t(w) * 3);
        if (error != SPNG_EOI)
            checkEncoding(error);
    }
    size_t size = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx, &size, &error);
    checkEncoding(error);
    QByteArray png(static_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return png;
}

bool looksLikePng(const QByteArray& bytes) { return bytes.startsWith("\x89PNG\r\n\x1a\n"); }

Picture decodePng(const QByteArray& bytes, const QString& name, QSize within)
{
    const auto refuse = [&](const QString& reason) { return Error(QStringLiteral("%1: %2").arg(name, reason)); };
    // libspng takes a chunk whole, so a file cut inside one says which part it held.
    const auto refusePart = [&](int error, const QString& part) {
        if (error == SPNG_IO_EOF || error == SPNG_EOF)
            return refuse(QStringLiteral("PNG %1 is cut off: the file ends at byte %2").arg(part).arg(bytes.size()));
        return refuse(QStringLiteral("PNG %1 is not valid: %2").arg(part, spngReason(error)));
    };
    SpngContext ctx(0, name);
    spng_set_image_limits(ctx, kBitmapSideLimit, kBitmapSideLimit);
    spng_set_chunk_limits(ctx, size_t(kBitmapFileLimit), kPngAncillaryLimit);
    // Read as a stream rather than a buffer, so that libspng takes a chunk's data as it needs it
    // and a cut-off file still says how many rows it holds.
    PngReading reading{bytes, 0};
    spng_set_png_stream(ctx, readPngBytes, &reading);

    spng_ihdr header{};
    int error = spng_get_ihdr(ctx, &header);
    if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) {
        const quint32 width = qFromBigEndian<quint32>(bytes.constData() + 16), height = qFromBigEndian<quint32>(bytes.constData() + 20);
        throw bitmapTooLarge(name, width, height);
    }
    if (error)
        throw refusePart(error, QStringLiteral("header"));

    const bool indexed = header.color_type == SPNG_COLOR_TYPE_INDEXED;
    const bool grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header.bit_depth == 8;
    const int format = indexed || grey ? SPNG_FMT_PNG : SPNG_FMT_RGB8;
    const int width = int(header.width), height = int(header.height);
    // Only the top-left part is kept, and rows are decoded only down to its last one.
    const int keptWidth = within.isValid() ? std::min(width, within.width()) : width;
    const int keptHeight = within.isValid() ? std::min(height, within.height()) : height;
    const Picture::Format imageFormat = indexed ? Picture::Format_Indexed8 : grey ? Picture::Format_Grayscale8 : Picture::Format_RGB888;
    Picture image(keptWidth, keptHeight, imageFormat);
    if (image.isNull() && keptWidth > 0 && keptHeight > 0)
        throw refuse(QStringLiteral("PNG of %1 x %2 pixels does not fit in memory").arg(width).arg(height));

    if (indexed) {
        spng_plte plte{};
        error = spng_get_plte(ctx, &plte);
        if (error)
            throw refusePart(error, QStringLiteral("palette"));
        QList<Rgb> table;
        for (uint32_t i = 0; i < plte.n_entries; ++i)
            table.append(rgb(plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue));
        image.setColorTable(table);
    }

    size_t imageBytes = 0;
    error = spng_decoded_image_size(ctx, format, &imageBytes);
    if (error)
        throw refusePart(error, QStringLiteral("pixel data"));
    const size_t rowBytes = imageBytes / size_t(height);
    const size_t keptRowBytes = rowBytes / size_t(width) * size_t(keptWidth);
    const auto store = [&](int y, const uchar* row) {
        if (y >= keptHeight)
            return;
        if (indexed && header.bit_depth < 8)
            unpackIndices(row, image.scanLine(y), keptWidth, header.bit_depth);
        else
            memcpy(image.scanLine(y), row, keptRowBytes);
    };
    const auto refuseRows = [&](int error, const QString& where) {
        if (error == SPNG_IO_EOF || error == SPNG_EOF || error == SPNG_EIDAT_TOO_SHORT)
            return refuse(QStringLiteral("PNG pixel data ends %1: the file ends at byte %2").arg(where).arg(bytes.size()));
        return refuse(QStringLiteral("PNG pixel data is not valid %1: %2").arg(where, spngReason(error)));
    };

    if (header.interlace_method) {
        // Interlaced rows arrive in seven passes; the picture is whole only after the last.
        QByteArray pixels(qsizetype(imageBytes), '\0');
        error = spng_decode_image(ctx, pixels.data(), imageBytes, format, 0);
        if (error)
            throw refuseRows(error, QStringLiteral("before its last interlace pass"));
        for (int y = 0; y < height; ++y)
            store(y, reinterpret_cast<const uchar*>(pixels.constData()) + size_t(y) * rowBytes);
        return withIndicesInTheTable(image);
    }

    // One row at a time: libspng inflates only what the rows need, so data past them costs nothing.
    error = spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE);
    if (error)
        throw refuseRows(error, QStringLiteral("before row 1"));
    QByteArray row(qsizetype(rowBytes), '\0');
    for (int y = 0; y < keptHeight; ++y) {
        error = spng_decode_row(ctx, row.data(), rowBytes);
        if (error && error != SPNG_EOI)
            throw refuseRows(error, QStringLiteral("after row %1 of %2").arg(y).arg(height));
        store(y, reinterpret_cast<const uchar*>(row.constData()));
    }
    return withIndicesInTheTable(image);
}

// ".png": read by its content, as a bitmap is, written by encodePng.
const ExchangeFormat& pngFormat()
{
    static const ExchangeFormat format{
        .name = QStringLiteral("PNG"),
        .extensions = {QStringLiteral(".png")},
        .content = ExchangeContent::Picture,
        .readPicture = readAnyPicture,
        .readPictureTopLeft = readAnyPictureTopLeft,
        .writePicture =
            [](const QString& path, const Picture& picture) {
                QByteArray png;
                try {
                    png = encodePng(picture);
                } catch (const Error& error) {
                    // The encoder knows no file; the user must learn which save failed.
                    throw Error(QStringLiteral("%1: %2").arg(path, error.message()));
                }
                saveFileAtomically(path, png);
            },
    };
    return format;
}

} // namespace vok
