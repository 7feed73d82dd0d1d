#include "formats/png_file.h"
#include "formats/png_rows.h"
#include "palette/palette.h"
#include "support/pictures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <random>
#include <vector>

using namespace vok;

namespace {

// A picture of `width` x `height` pixels of `pixelBytes` bytes each, byte (x, y) given by `byte`.
struct Bytes {
    std::vector<unsigned char> bytes;
    size_t rowBytes;
    int height;
    size_t pixelBytes;
    PngRows rows() const { return {bytes.data(), rowBytes, height, pixelBytes}; }
};

template <typename F> Bytes made(int width, int height, size_t pixelBytes, F byte)
{
    Bytes b{{}, size_t(width) * pixelBytes, height, pixelBytes};
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < b.rowBytes; ++i)
            b.bytes.push_back(static_cast<unsigned char>(byte(int(i), y)));
    return b;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    QByteArray chunk(type, 4);
    chunk += data;
    const quint32 size = qToBigEndian(quint32(data.size()));
    const quint32 crc = qToBigEndian(quint32(libdeflate_crc32(0, chunk.constData(), size_t(chunk.size()))));
    png += QByteArray(reinterpret_cast<const char*>(&size), 4) + chunk + QByteArray(reinterpret_cast<const char*>(&crc), 4);
}

// A PNG holding `filtered` as its pixel data: indexed with a grey table, or red, green and blue.
QByteArray pngOf(const Bytes& picture, const QByteArray& filtered)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(picture.rowBytes / picture.pixelBytes), header.data());
    qToBigEndian(quint32(picture.height), header.data() + 4);
    header[8] = 8;
    header[9] = picture.pixelBytes == 1 ? 3 : 2;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor, size_t(filtered.size()))), '\0');
    packed.truncate(qsizetype(libdeflate_zlib_compress(compressor, filtered.constData(), size_t(filtered.size()),
                                                       packed.data(), size_t(packed.size()))));
    libdeflate_free_compressor(compressor);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    if (picture.pixelBytes == 1) {
        QByteArray grey;
        for (int i = 0; i < 256; ++i)
            grey += QByteArray(3, char(i));
        appendChunk(png, "PLTE", grey);
    }
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

QByteArray bytesOf(const Picture& image, size_t rowBytes)
{
    QByteArray all;
    for (int y = 0; y < image.height(); ++y)
        all += QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(rowBytes));
    return all;
}

} // namespace

// libspng, which reads every PNG here, undoes each filter to the same bytes: one pixel a byte and
// three (where Sub, Average and Paeth look three bytes left), over bytes that take each of Paeth's
// branches and wrap around in every sum.
TEST(PngRows, EveryFilterIsUndoneByTheDecoderToTheSameBytes)
{
    std::mt19937 random(5);
    for (const size_t pixelBytes : {size_t(1), size_t(3)}) {
        const Bytes picture = made(37, 9, pixelBytes, [&](int i, int y) { return y % 3 ? int(random()) : 250 + i * 3 + y; });
        for (const PngFilter filter : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Average, PngFilter::Paeth}) {
            SCOPED_TRACE(testing::Message() << "filter " << int(filter) << ", " << pixelBytes << " bytes a pixel");
            const QByteArray filtered = filteredPngRows(picture.rows(), filter);
            ASSERT_EQ(filtered.size(), qsizetype((picture.rowBytes + 1) * 9));
            EXPECT_EQ(filtered[qsizetype(picture.rowBytes + 1) * 4], char(filter));
            const Picture back = decodePng(pngOf(picture, filtered), QStringLiteral("filtered.png"));
            EXPECT_EQ(bytesOf(back, picture.rowBytes),
                      QByteArray(reinterpret_cast<const char*>(picture.bytes.data()), qsizetype(picture.bytes.size())));
        }
    }
}

// A filter is chosen only where the bytes it leaves that are neither a run nor the row above take far
// fewer bits; random, flat and blocky pictures stay unfiltered.
TEST(PngRows, AFilterIsChosenWhereIndicesClimbInSteps)
{
    std::mt19937 random(9);
    std::vector<unsigned char> base(64);
    for (unsigned char& b : base)
        b = static_cast<unsigned char>(random());
    struct Case {
        const char* what;
        Bytes picture;
        PngFilter filter;
    };
    const Case cases[] = {
        {"random", made(64, 40, 1, [&](int, int) { return int(random()); }), PngFilter::None},
        {"flat", made(64, 40, 1, [](int, int) { return 7; }), PngFilter::None},
        {"the palette strip", made(256, 1, 1, [](int x, int) { return x; }), PngFilter::Sub},
        {"a ramp with noise", made(64, 40, 1, [&](int x, int y) { return x + y + int(random() % 3); }), PngFilter::Sub},
        {"blocks of colour", made(64, 40, 1, [](int x, int y) { return x / 16 * 40 + y / 10 * 3; }), PngFilter::None},
        {"every other column climbing", made(64, 40, 1, [&](int x, int y) { return base[size_t(x)] + y * (x % 2); }),
         PngFilter::Up},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pngFilterFor(c.picture.rows()), c.filter) << c.what;
    }
}

// The writer uses the choice: the palette strip's 256 climbing indices take a few bytes filtered
// instead of all 256 unfiltered.
TEST(PngRows, ThePaletteStripIsWrittenFiltered)
{
    Picture strip = makeIndexedImage(256, 1);
    for (int x = 0; x < 256; ++x)
        strip.scanLine(0)[x] = uchar(x);
    const QByteArray png = encodePng(strip);
    const quint32 pixelData = qFromBigEndian<quint32>(png.constData() + 8 + 25 + 780);
    EXPECT_LT(pixelData, 40u);
    EXPECT_EQ(test::indexedRows(decodePng(png, QStringLiteral("strip.png"))), test::indexedRows(strip));
}
