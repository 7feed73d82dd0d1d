/*
 * Checks that pictures survive being written, read, cut to a corner and passed over the clipboard,
 * down to their palette indices and colour tables. Helpers build small pictures with calculated
 * pixels, turn them into PNG or BMP bytes, partly by hand at fixed byte offsets, and the tests
 * compare what the program's readers return with the source picture or with Qt's reading. Pictures
 * are compared by index where they have a palette, because equal colours may hide a changed index.
 * The Qt message handler and the clipboard are state of the whole process, and the test that swaps
 * the handler puts the old one back.
 */
#include "palette/palette.h"
#include "formats/bitmap_file.h"
#include "files/errors.h"
#include "formats/exchange_formats.h"
#include "formats/png_file.h"
#include "platform/clipboard.h"
#include "platform/qimage_pictures.h"
#include "platform/picture_dialogs.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QtEndian>
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>

using namespace vok;
using vok::test::indexedRows;

namespace {

// Every index once per row, shifted from row to row.
Picture everyIndex(const Palette& palette, int width = 256, int height = 3)
{
    Picture image = makeIndexedImage(width, height, palette);
    // The cast to uchar wraps the sum at 256: in a row 301 wide, x = 300 gives index 44. A row
    // narrower than 256 holds just part of the indices; for a 5 x 3 picture the last row is 14 to
    // 18.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar(x + 7 * y);
    return image;
}

// A 24-bit bitmap of the picture with the 12-byte OS/2 core header instead of the usual 40 bytes.
QByteArray coreHeaderBitmap(const Picture& rgb)
{
    QByteArray core = encodeBitmap(rgb.convertToFormat(Picture::Format_RGB888));
    // Keeps the 14-byte file header and the first 12 bytes of the 40-byte header, so the pixels,
    // which followed at byte 54, now start at 26. This relies on a 24-bit bitmap having no colour
    // table in between. The rows themselves need no change.
    core.remove(14 + 12, 40 - 12);
    // From here on the fields are rewritten, because size and offset have moved and the core
    // header stores width and height as 16-bit numbers at 18 and 20, where the longer header has
    // one 32-bit width.
    qToLittleEndian<quint32>(quint32(core.size()), core.data() + 2);
    qToLittleEndian<quint32>(26, core.data() + 10);
    qToLittleEndian<quint32>(12, core.data() + 14);
    qToLittleEndian<quint16>(rgb.width(), core.data() + 18);
    qToLittleEndian<quint16>(rgb.height(), core.data() + 20);
    qToLittleEndian<quint16>(1, core.data() + 22);
    qToLittleEndian<quint16>(24, core.data() + 24);
    return core;
}

Palette greyRamp()
{
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = qRgb(i, i, i);
    return p;
}

// Eight colours, each at 32 indices.
Palette repeatedColours()
{
    Palette p{};
    // Indices 3 and 11, for example, both get (96, 207, 7). Code that looks an index up again by
    // its colour would merge them, which the comparisons of indices then show.
    for (int i = 0; i < 256; ++i)
        p[i] = qRgb((i % 8) * 32, 255 - (i % 8) * 16, 7);
    return p;
}

Picture decode(const QByteArray& bytes)
{
    // The reader is given bytes without a file name or format, so it has to recognise the format
    // from the content.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return toPicture(QImageReader(&buffer).read());
}

// PNG stores its numbers with the high byte first. The caller must make sure that four bytes
// follow at the position.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

} // namespace

TEST(Pictures, DialogsOfferPicturesAndAllFilesAndWriteByTheNamesExtension)
{
    // Stands in for the dialogs: a test queues the paths to be chosen, a dialog that finds no
    // answer counts as cancelled, and each request is recorded in `shown`.
    test::ScriptedUserInterface ui;
    test::TempFolder dir;
    const Picture image = everyIndex(displayPalette(), 5, 3);

    EXPECT_FALSE(askSavePicture(nullptr, image)); // cancelled
    // `typed` is the name entered in the dialog, `written` the file expected on disk, and `png`
    // the format its content must have.
    struct Case { const char* typed; const char* written; bool png; };
    const Case cases[] = {
        {"typed", "typed.bmp", false},     // the default extension
        {"other.gif", "other.bmp", false}, // any other name is a bitmap, as always
        {"upper.BMP", "upper.bmp", false},
        {"shot.png", "shot.png", true},
        {"loud.PNG", "loud.PNG", true},
    };
    for (const Case& c : cases) {
        ui.saveAnswers.push_back(dir.path(QString::fromLatin1(c.typed)));
        EXPECT_TRUE(askSavePicture(nullptr, image)) << c.typed;
        const QByteArray written = dir.read(QString::fromLatin1(c.written));
        // The content is checked by its signature, so a file with the right extension but the
        // other format fails here.
        EXPECT_EQ(written.startsWith("\x89PNG"), c.png) << c.typed;
        EXPECT_EQ(written.startsWith("BM"), !c.png) << c.typed;

        Picture into;
        ui.openAnswers.push_back(dir.path(QString::fromLatin1(c.written)));
        EXPECT_TRUE(askOpenPicture(nullptr, into)) << c.typed;
        // An ASSERT ends the whole test, since comparing indices makes no sense once the format is
        // wrong.
        ASSERT_EQ(into.format(), Picture::Format_Indexed8) << c.typed;
        EXPECT_EQ(into.colorTable(), image.colorTable()) << c.typed;
        EXPECT_EQ(indexedRows(into), indexedRows(image)) << c.typed;
    }
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("other.gif"))));

    Picture into;
    EXPECT_FALSE(askOpenPicture(nullptr, into)); // cancelled
    // The file has the start of a PNG signature and nothing usable after it, so the dialog
    // succeeds and the reading fails. That must come out as an exception, unlike a cancelled
    // dialog, and leave `into` empty.
    ui.openAnswers.push_back(dir.write(QStringLiteral("broken.png"), QByteArray("\x89PNG no picture")));
    EXPECT_THROW(askOpenPicture(nullptr, into), Error);
    EXPECT_TRUE(into.isNull());

    // Each of the five cases shows one save and one open dialog; the cancelled save, the cancelled
    // open and the broken file add three, which makes 13.
    ASSERT_EQ(ui.shown.size(), 2u * std::size(cases) + 3u);
    for (const test::Shown& s : ui.shown)
        EXPECT_EQ(s.text, QStringLiteral("Pictures|*.bmp;*.png|*.bmp|*.bmp|All files|*"));
    for (const FileAccess access : {FileAccess::Read, FileAccess::Write})
        EXPECT_EQ(paletteDialogFilter(access), QStringLiteral("Pictures|*.bmp;*.png|Palettes|*.gpl;*.pal|*.bmp|*.bmp|All files|*"));
}

TEST(Pictures, PngOfAnEightBitImageIsIndexedWithEvery256EntryAndKeepsEveryIndex)
{
    // A grey ramp is written indexed too, not as a grey picture; repeated colours keep their
    // indices; a short table is filled to 256 entries.
    Picture shortTable = everyIndex(displayPalette(), 3, 1);
    // Three colours for the indices 0 to 2; filling with 2 then uses the last entry of the table,
    // the one an off-by-one would lose first.
    shortTable.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
    shortTable.fill(2);
    struct Case { const char* what; Picture image; };
    const Case cases[] = {
        {"display palette", everyIndex(displayPalette())},
        {"grey ramp", everyIndex(greyRamp())},
        {"repeated colours", everyIndex(repeatedColours(), 301, 2)},
        {"short table", shortTable},
    };
    for (const Case& c : cases) {
        const QByteArray png = encodePng(c.image);
        // The fixed positions follow from the PNG layout: 8 bytes of signature, then the IHDR
        // chunk of 25 bytes with the width at 16, the bit depth at 24 and the colour type at 25.
        // The next chunk starts at 33 with its length, and its name is at 37.
        EXPECT_EQ(bigEndian32(png, 16), quint32(c.image.width())) << c.what;
        EXPECT_EQ(png[24], 8) << c.what;
        EXPECT_EQ(png[25], 3) << c.what; // colour type 3: palette
        EXPECT_EQ(png.mid(37, 4), "PLTE") << c.what;
        // 256 entries of three bytes are 768, also for the picture with three colours.
        EXPECT_EQ(bigEndian32(png, 33), 768u) << c.what;

        const Picture back = decode(png);
        ASSERT_EQ(back.format(), Picture::Format_Indexed8) << c.what;
        // Supplies the entries a short table lacks: for the three-colour picture, 3 to 255 are
        // expected to be black.
        Palette black;
        black.fill(qRgb(0, 0, 0));
        EXPECT_EQ(back.colorTable(), toColorTable(fromColorTable(c.image.colorTable(), black))) << c.what;
        EXPECT_EQ(indexedRows(back), indexedRows(c.image)) << c.what;
        // A second decoder, Qt's own, reads the same picture (chunks, checksums and deflate stream).
        const Picture byQt = decode(png);
        ASSERT_FALSE(byQt.isNull()) << c.what;
        EXPECT_EQ(byQt.convertToFormat(Picture::Format_RGB32), back.convertToFormat(Picture::Format_RGB32)) << c.what;
    }

    // At 300 pixels the values masked with 255 wrap within the row, so x = 299 gives (43, 149,
    // 212) in the first row. The picture has no palette and must be written with its colours.
    Picture rgb(300, 2, Picture::Format_RGB32);
    for (int x = 0; x < 300; ++x) {
        rgb.setPixel(x, 0, qRgb(x & 255, x / 2, 255 - (x & 255)));
        rgb.setPixel(x, 1, qRgb(x % 7, 9, x % 251));
    }
    const QByteArray png = encodePng(rgb);
    EXPECT_EQ(png[25], 2); // colour type 2: red, green, blue
    EXPECT_EQ(decode(png).convertToFormat(Picture::Format_RGB32), rgb);
}

TEST(Pictures, PngAlphaIsIgnored)
{
    test::TempFolder dir;
    // ARGB32 keeps colour and alpha apart, so the pixel with alpha 0 still has its colour in the
    // file. A premultiplied format would have reduced it to black before the test began.
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(60, 172, 60, 0));
    argb.setPixel(1, 0, qRgba(9, 8, 7, 128));
    ASSERT_TRUE(argb.save(dir.path(QStringLiteral("alpha.png")), "PNG"));
    const Picture read = readPicture(dir.path(QStringLiteral("alpha.png")));
    EXPECT_NE(read.format(), Picture::Format_ARGB32);
    EXPECT_EQ(read.pixel(0, 0), qRgb(60, 172, 60));
    EXPECT_EQ(read.pixel(1, 0), qRgb(9, 8, 7));

    QImage indexed = toQImage(everyIndex(displayPalette(), 4, 1));
    // Row 0 holds the indices 0 to 3, so the transparent entry belongs to a pixel in use. Reading
    // must make the entry opaque and leave the index at 2.
    indexed.setColor(2, qRgba(1, 2, 3, 0)); // written as a transparent entry
    ASSERT_TRUE(indexed.save(dir.path(QStringLiteral("clear.png")), "PNG"));
    const Picture back = readPicture(dir.path(QStringLiteral("clear.png")));
    ASSERT_EQ(back.format(), Picture::Format_Indexed8);
    EXPECT_EQ(back.color(2), qRgb(1, 2, 3));
    EXPECT_EQ(indexedRows(back), indexedRows(toPicture(indexed)));
}

TEST(Bitmaps, BitCountIsReadWhereTheHeaderSizeSaysIt)
{
    // A 24-bit bitmap with the 12-byte OS/2 core header, 20 x 20 pixels of 400 colours; its first
    // pixel's red and the next pixel's blue, bytes 28 and 29, read 8 as a 16-bit number.
    const int w = 20, h = 20;
    // Rows are stored from the bottom and pixels as blue, green, red, so the file's first pixel is
    // (0, h - 1). Its bytes 26 to 28 are 60, 50 and 8, and byte 29 is the next pixel's blue, 0.
    const auto colourAt = [](int x, int y) { return x == 0 && y == h - 1 ? qRgb(8, 50, 60) : x == 1 && y == h - 1 ? qRgb(70, 80, 0) : qRgb(x * 12, y * 12, (x * y) & 255); };
    Picture rgb(w, h, Picture::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.setPixel(x, y, colourAt(x, y));
    const QByteArray bmp = coreHeaderBitmap(rgb);
    // Makes sure the trap is set: a 40-byte header has its bit count at byte 28, so a reader that
    // ignores the header size would take this file for an 8-bit bitmap.
    ASSERT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 8);

    const Picture image = decodeBitmap(bmp);
    ASSERT_EQ(image.format(), Picture::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(image.pixel(x, y), colourAt(x, y)) << x << "," << y;
}

TEST(Clipboard, OtherProgramsGetTheEightBitPictureWithItsPalette)
{
    const Picture image = everyIndex(repeatedColours(), 300, 4);
    copyImageToClipboard(image);
    // The clipboard owns this object, so the pointer must not be used after other data is put
    // there further down.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);

    ASSERT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    ASSERT_EQ(png.format(), QImage::Format_Indexed8);
    EXPECT_EQ(png.colorTable(), image.colorTable());
    EXPECT_EQ(indexedRows(toPicture(png)), indexedRows(image));

    ASSERT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    // In the 40-byte header, byte 28 holds the bits per pixel and byte 46 the number of colours in
    // the table.
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 46), 256u);
    EXPECT_EQ(indexedRows(decodeBitmap(bmp)), indexedRows(image));

    // An indexed PNG another program put there comes back with its indices and palette.
    auto* foreign = new QMimeData;
    foreign->setData(QStringLiteral("image/png"), encodePng(image));
    // A single red pixel offered as plain image data beside the PNG. If pasting preferred it, the
    // result would be 1 x 1 without a palette, and the checks below would fail.
    QImage rgb(1, 1, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    foreign->setImageData(rgb);
    // The clipboard takes ownership of `foreign`, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(foreign);
    const Picture pasted = pasteImageFromClipboard();
    ASSERT_EQ(pasted.format(), Picture::Format_Indexed8);
    EXPECT_EQ(pasted.colorTable(), image.colorTable());
    EXPECT_EQ(indexedRows(pasted), indexedRows(image));
}

namespace {

// A PNG written by libspng itself, in shapes the program never writes: grey, packed indices,
// interlaced.
QByteArray spngWrite(int width, int height, uint8_t colourType, uint8_t bitDepth, bool interlaced, const QByteArray& rows)
{
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Has libspng collect the file in memory it allocates itself; the buffer is fetched after
    // encoding.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_ihdr header{uint32_t(width), uint32_t(height), bitDepth, colourType, 0, 0, uint8_t(interlaced)};
    spng_set_ihdr(ctx, &header);
    if (colourType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        // 4, 16 or 256 entries for 2, 4 or 8 bits, so whatever bits `rows` contains, each index
        // has a colour. The colour values wrap at 256 for the larger tables.
        plte.n_entries = 1u << bitDepth;
        for (uint32_t i = 0; i < plte.n_entries; ++i)
            plte.entries[i] = {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5), 255};
        spng_set_plte(ctx, &plte);
    }
    // SPNG_FMT_PNG means the rows are already in the layout the header describes, with small
    // indices packed, so their size must match it exactly. Finalizing adds the closing chunk.
    int error = spng_encode_image(ctx, rows.constData(), size_t(rows.size()), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t size = 0;
    // Fetching the buffer passes it to the caller. It therefore outlives the context freed next,
    // and has to be released with free() once QByteArray has made its copy. After an encoding
    // error it stays null with size 0.
    void* buffer = error ? nullptr : spng_get_png_buffer(ctx, &size, &error);
    spng_ctx_free(ctx);
    EXPECT_EQ(error, 0) << spng_strerror(error);
    QByteArray png(static_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return png;
}

QByteArray patternRows(qsizetype bytes)
{
    QByteArray rows(bytes, '\0');
    // The product alone would repeat every 256 bytes; the shifted term changes that. Byte 0 is 0,
    // but byte 256 is 8, so rows that are swapped or shifted are noticed.
    for (qsizetype i = 0; i < bytes; ++i)
        rows[i] = char((i * 37) ^ (i >> 5));
    return rows;
}

// Messages Qt's own readers would print while decoding.
QStringList* printedMessages = nullptr;
// A Qt message handler is a plain function without a context argument, hence the global pointer.
// It must point to a living list for as long as the handler is installed.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { printedMessages->append(message); }

} // namespace

TEST(Pictures, PngsOfOtherShapesReadAsQtReadsThem)
{
    // `rowBytes` is the packed row rounded up to whole bytes: 13 indices of 4 bits take 52 bits,
    // so 7 bytes, and 13 of 2 bits take 26 bits, so 4 bytes.
    struct Case { const char* what; int width, height; uint8_t colourType, bitDepth; bool interlaced; qsizetype rowBytes; };
    const Case cases[] = {
        {"grey", 13, 9, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, 13},
        {"4-bit indices", 13, 9, SPNG_COLOR_TYPE_INDEXED, 4, false, 7},
        {"2-bit indices, interlaced", 13, 9, SPNG_COLOR_TYPE_INDEXED, 2, true, 4},
        {"RGB, interlaced", 13, 9, SPNG_COLOR_TYPE_TRUECOLOR, 8, true, 39},
        {"RGBA", 5, 3, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, 20},
    };
    for (const Case& c : cases) {
        const QByteArray png = spngWrite(c.width, c.height, c.colourType, c.bitDepth, c.interlaced, patternRows(c.rowBytes * c.height));
        const Picture ours = decodePng(png, QStringLiteral("x.png"));
        const Picture qts = decode(png);
        ASSERT_FALSE(qts.isNull()) << c.what;
        EXPECT_NE(ours.format(), Picture::Format_ARGB32) << c.what;
        EXPECT_EQ(ours.convertToFormat(Picture::Format_RGB32), qts.convertToFormat(Picture::Format_RGB32)) << c.what;
        if (c.colourType == SPNG_COLOR_TYPE_INDEXED) {
            EXPECT_EQ(indexedRows(ours), indexedRows(qts.convertToFormat(Picture::Format_Indexed8))) << c.what;
        }
    }
}

namespace {

// A bitmap with a 40-byte header: `masks` (red, green, blue) after it for bit fields, then the
// colour table, then `pixels` as they are stored.
QByteArray bitmapOf(int width, int height, int bits, int compression, const QList<quint32>& masks,
                    const QList<QRgb>& table, const QByteArray& pixels)
{
    // Starts all zero, so header fields not set below stay 0. The sizes and offsets can be filled
    // in once the parts before them are in place.
    QByteArray bmp(14 + 40, '\0');
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), bmp.data() + 28);
    put32(30, quint32(compression));
    put32(34, quint32(pixels.size()));
    // States how long the table is. Without it a reader would expect a full table, 256 entries at
    // 8 bits, and take pixel bytes for colours.
    put32(46, quint32(table.size()));
    for (quint32 m : masks) {
        bmp.append(4, '\0');
        qToLittleEndian(m, bmp.data() + bmp.size() - 4);
    }
    for (QRgb c : table)
        bmp += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
    // Set after masks and table but before the pixels, as the current size is where the pixels
    // begin: 66 with three masks, 70 with four colours.
    put32(10, quint32(bmp.size()));
    bmp += pixels;
    put32(2, quint32(bmp.size()));
    return bmp;
}

QByteArray qtBitmapOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// Our BMP reader against Qt's on every depth and compression paint programs write: the same
// colours, and of a file with a colour table the same indices and table.
TEST(Bitmaps, EveryDepthAndCompressionReadsAsQtReadsIt)
{
    QImage mono(13, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(250, 240, 230)});
    // Qt writes an 8-bit image with at most 16 colours as a 4-bit bitmap, which is how the "4
    // bits" case gets its file.
    QImage sixteen(13, 5, QImage::Format_Indexed8);
    QList<QRgb> table16;
    for (int i = 0; i < 16; ++i)
        table16 << qRgb(i * 16, 255 - i * 8, 7 * i);
    sixteen.setColorTable(table16);
    QImage rgb(13, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) {
            mono.setPixel(x, y, uint((x + y) % 2));
            sixteen.setPixel(x, y, uint((x * 3 + y) % 16));
            rgb.setPixel(x, y, qRgb(x * 19, y * 50, (x * y * 7) & 255));
        }
    // Stored pixels for the hand-built files. The 32-bit masks leave the lowest byte unused: pixel
    // (1, 0) of `words32` is 40, 0, 170, 60, which reads as red 60, green 170, blue 0.
    QByteArray words16, words32;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            words16 += QByteArray(1, char((x * 11 + y * 7) & 0xFF)) + char((x * 29 + y * 90) & 0x7F);
            words32 += QByteArray(1, char(x * 40)) + char(y * 90) + char(200 - x * 30) + char(x * 60);
        }
        // Bitmap rows fill whole groups of four bytes: three 16-bit pixels take 6, so two are
        // added. The 32-bit rows take 12 and need none.
        words16 += QByteArray(2, '\0');
    }
    const QList<QRgb> four = {qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};
    // Runs, literals of odd length (padded to whole words) and ends of line over every pixel (Qt
    // leaves pixels that codes skip as they were in memory), then the end.
    const QByteArray rle8("\x03\x01\x00\x03\x02\x03\x02\x00\x00\x00\x02\x01\x02\x03\x02\x00\x00\x00\x06\x02\x00\x01", 22);
    // A run alternates between the two halves of its byte: 05 12 gives 1 2 1 2 1, and 01 30 adds a
    // 3 to complete the six pixels. The literal 00 03 23 10 gives 2 3 1. The length is passed
    // because the data contains zero bytes.
    const QByteArray rle4("\x05\x12\x01\x30\x00\x00\x00\x03\x23\x10\x03\x31\x00\x00\x06\x12\x00\x01", 18);
    // Qt turns a 1-bit picture's table and indices around; the colours stay.
    struct Case { const char* what; QByteArray bmp; bool sameIndices = true; };
    const Case cases[] = {
        {"1 bit", qtBitmapOf(mono), false},
        {"4 bits", qtBitmapOf(sixteen)},
        {"8 bits", qtBitmapOf(toQImage(everyIndex(displayPalette(), 13, 5)))},
        {"24 bits", qtBitmapOf(rgb)},
        {"16 bits, 5-5-5", bitmapOf(3, 2, 16, 0, {}, {}, words16)},
        {"16 bits, 5-6-5 fields", bitmapOf(3, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, words16)},
        {"32 bits, fields", bitmapOf(3, 2, 32, 3, {0xFF000000u, 0x00FF0000, 0x0000FF00}, {}, words32)},
        {"RLE8", bitmapOf(6, 3, 8, 1, {}, four, rle8)},
        {"RLE4", bitmapOf(6, 3, 4, 2, {}, four, rle4)},
    };
    for (const Case& c : cases) {
        const Picture ours = decodeBitmap(c.bmp);
        const Picture qts = decode(c.bmp);
        ASSERT_FALSE(qts.isNull()) << c.what;
        EXPECT_EQ(ours.convertToFormat(Picture::Format_RGB32), qts.convertToFormat(Picture::Format_RGB32)) << c.what;
        if (qts.format() == Picture::Format_Indexed8) {
            ASSERT_EQ(ours.format(), Picture::Format_Indexed8) << c.what;
            if (!c.sameIndices)
                continue;
            EXPECT_EQ(indexedRows(ours), indexedRows(qts)) << c.what;
            EXPECT_EQ(ours.colorTable(), qts.colorTable()) << c.what;
        }
    }
}

TEST(Pictures, CutOffOrMisplacedPixelDataIsRefusedWithTheFormatAndWhereItEnds)
{
    test::TempFolder dir;
    const Picture picture = everyIndex(displayPalette(), 5, 350);
    const QByteArray bmp = encodeBitmap(picture); // 8 bytes a row after 1078 bytes of headers
    QByteArray farOffset = bmp;
    // Bytes 10 to 13 hold where the pixels start; everything else in the file stays intact.
    qToLittleEndian<quint32>(1000000000, farOffset.data() + 10);
    const QByteArray png = encodePng(everyIndex(displayPalette(), 256, 350));
    // A picture whose zlib stream libspng splits into IDAT chunks of 8 KiB.
    const QByteArray severalChunks = spngWrite(256, 350, SPNG_COLOR_TYPE_INDEXED, 8, false, patternRows(256 * 350));
    QByteArray badStream = png;
    // The sum skips the signature (8), IHDR (25), the PLTE chunk (768 bytes of colours and 12 of
    // framing) and the length and name of the first IDAT chunk, which leads to byte 821.
    badStream[8 + 25 + 780 + 8] = 0x7F; // the zlib stream's first byte: no such method
    struct Case { const char* name; QByteArray bytes; QString message; };
    // The cut bitmap has 12 full rows and the five pixels of the next, but not its three bytes of
    // padding, so that row does not count. In "BM not really a bitmap", bytes 14 to 17 are "a bi",
    // which as a little-endian number is the 1768038497 of the message.
    const Case cases[] = {
        {"cut.bmp", bmp.left(1078 + 12 * 8 + 5), "cut.bmp: BMP pixel data ends after row 12 of 350"},
        {"far.bmp", farOffset, QStringLiteral("far.bmp: BMP pixel data starts at byte 1000000000, past the end of the file at byte %1").arg(bmp.size())},
        {"header.bmp", "BM not really a bitmap", "header.bmp: BMP header is not valid: it claims 1768038497 bytes, 12 to 124 expected"},
        {"short.bmp", bmp.left(40), "short.bmp: BMP header is cut off: the file ends at byte 40 of 54"},
        {"idat.png", png.left(png.size() / 2), QStringLiteral("idat.png: PNG pixel data ends before row 1: the file ends at byte %1").arg(png.size() / 2)},
        // How many rows the first chunks hold depends on zlib; that some do, on the reader.
        {"rows.png", severalChunks.left(severalChunks.size() - 40), "rows.png: PNG pixel data ends after row "},
        {"plte.png", png.left(33 + 400), "plte.png: PNG palette is cut off: the file ends at byte 433"},
        {"zlib.png", badStream, "zlib.png: PNG pixel data is not valid before row 1"},
        {"text.png", "hello", "text.png: not a BMP or PNG picture"},
        // Begins as a JPEG does: no other reader of Qt's is asked what it is.
        {"photo.bmp", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(200, '\xff'), "photo.bmp: not a BMP or PNG picture"},
    };
    QStringList printed;
    printedMessages = &printed;
    // From here until the handler is restored, whatever Qt would print goes into `printed`, which
    // must stay empty: a refused file is reported by the exception alone.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    for (const Case& c : cases) {
        try {
            loadBitmapFile(dir.write(QString::fromUtf8(c.name), c.bytes));
            ADD_FAILURE() << c.name << " was read";
        } catch (const Error& e) {
            // Each message begins with the file name, so putting the folder before it gives the
            // full path the error has to start with. A prefix is enough because the row number in
            // "rows.png" is left open.
            EXPECT_TRUE(e.message().startsWith(dir.path(c.message))) << e.message().toStdString();
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(printed, QStringList{});
}

TEST(Pictures, GreyPngAtTheSizeLimitIsReadAndOnePixelMoreIsRefused)
{
    // 16384 x 15000 are 245,760,000 pixels at one byte each; at four bytes each they would take
    // 983,040,000.
    const QByteArray large = spngWrite(kBitmapSideLimit, 15000, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, QByteArray(qsizetype(kBitmapSideLimit) * 15000, '\x40'));
    const Picture read = decodePng(large, QStringLiteral("large.png"));
    EXPECT_EQ(read.size(), QSize(kBitmapSideLimit, 15000));
    EXPECT_EQ(read.pixel(kBitmapSideLimit - 1, 14999), qRgb(0x40, 0x40, 0x40));

    // One row of 16385 pixels is tiny in memory, so it is the length of the side that gets it
    // refused, not the amount of data.
    const QByteArray wider = spngWrite(kBitmapSideLimit + 1, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, QByteArray(kBitmapSideLimit + 1, '\0'));
    try {
        decodePng(wider, QStringLiteral("wide.png"));
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("wide.png is too large to be read as a bitmap: 16385 x 1 pixels, at most 16384 on a side expected"));
    }
}

namespace {

// The bitmap with its rows stored top first, as a negative height says.
QByteArray topFirst(const QByteArray& bottomFirst)
{
    QByteArray bmp = bottomFirst;
    const qint32 width = qFromLittleEndian<qint32>(bmp.constData() + 18), height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const int bits = qFromLittleEndian<quint16>(bmp.constData() + 28);
    // Rounds a row up to whole groups of 32 bits: 13 pixels of 24 bits are 312 bits, so 40 bytes.
    // The header must be the 40-byte kind with a positive height, and the rows uncompressed.
    const qint64 offset = qFromLittleEndian<quint32>(bmp.constData() + 10), rowBytes = (qint64(width) * bits + 31) / 32 * 4;
    // Copies from the untouched original; swapping within `bmp` this way would read rows that had
    // already been overwritten.
    for (qint32 y = 0; y < height; ++y)
        memcpy(bmp.data() + offset + y * rowBytes, bottomFirst.constData() + offset + (height - 1 - y) * rowBytes, size_t(rowBytes));
    qToLittleEndian<qint32>(-height, bmp.data() + 22);
    return bmp;
}

// The 8-bit bitmap with its rows run-length encoded (RLE8): runs of one index, then end of line.
QByteArray runLengthEncoded(const Picture& image)
{
    // Encoded normally first, to take over headers and colour table; the plain pixels are then cut
    // off and replaced.
    QByteArray bmp = encodeBitmap(image);
    const qint64 offset = qFromLittleEndian<quint32>(bmp.constData() + 10);
    bmp.truncate(qsizetype(offset));
    // The height in the header stays positive, so the bottom row comes first.
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            int run = 1;
            // The count is one byte, so a longer run is split after 255. It starts at 1 and cannot
            // become 0, which would begin a control code instead of a run.
            while (x + run < image.width() && run < 255 && row[x + run] == row[x])
                ++run;
            bmp += char(run);
            bmp += char(row[x]);
            x += run;
        }
        bmp += QByteArray("\0\0", 2);
    }
    bmp += QByteArray("\0\1", 2);
    qToLittleEndian<quint32>(1, bmp.data() + 30); // BI_RLE8
    // Compressed rows have no size that follows from width and height, so the header has to give
    // it, and the file size changes with it.
    qToLittleEndian<quint32>(quint32(bmp.size() - offset), bmp.data() + 34);
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 2);
    return bmp;
}

} // namespace

// The top-left part of a picture, decoded alone, is the corner of the picture read whole: of every
// PNG shape, of bitmaps stored bottom first and top first, with 8, 24 and 32 bits, the core header
// or compressed rows; as wide, as high or as large as the part, or smaller.
TEST(Pictures, TopLeftPartDecodedAloneIsTheCornerOfTheWholePicture)
{
    const int w = 13, h = 9;
    Picture indexed = everyIndex(displayPalette(), w, h);
    // The first six pixels of a row form one run and the others differ from their neighbours, so a
    // corner 5 or 3 wide ends inside a run of the compressed file.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indexed.setPixel(x, y, uint(x < 6 ? 40 : (x * 31 + y * 7) % 256)); // runs and single pixels
    Picture rgb(w, h, Picture::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.setPixel(x, y, qRgb(x * 19, y * 27, (x * y * 5) & 255));
    const QByteArray core = coreHeaderBitmap(rgb); // the same pixels after a 12-byte core header

    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"indexed.png", encodePng(indexed)},
        {"rgb.png", encodePng(rgb)},
        {"grey.png", spngWrite(w, h, SPNG_COLOR_TYPE_GRAYSCALE, 8, false, patternRows(qsizetype(w) * h))},
        {"four-bit.png", spngWrite(w, h, SPNG_COLOR_TYPE_INDEXED, 4, false, patternRows(7 * h))},
        {"two-bit-interlaced.png", spngWrite(w, h, SPNG_COLOR_TYPE_INDEXED, 2, true, patternRows(4 * h))},
        {"rgba.png", spngWrite(w, h, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, patternRows(qsizetype(w) * 4 * h))},
        {"eight-bit.bmp", encodeBitmap(indexed)},
        {"eight-bit-top-first.bmp", topFirst(encodeBitmap(indexed))},
        {"24-bit.bmp", encodeBitmap(rgb)},
        {"24-bit-top-first.bmp", topFirst(encodeBitmap(rgb))},
        {"32-bit.bmp", encodeBitmap(rgb.convertToFormat(Picture::Format_RGB32))},
        {"core-header.bmp", core},
        {"rle8.bmp", runLengthEncoded(indexed)},
    };
    const test::TempFolder folder;
    for (const Case& c : cases) {
        const QString path = folder.write(QString::fromLatin1(c.name), c.bytes);
        const Picture whole = readAnyPicture(path);
        ASSERT_EQ(whole.size(), QSize(w, h)) << c.name;
        // In turn smaller both ways, as wide as the picture, as high as it, a single pixel, and
        // larger both ways. Widths 5, 3 and 1 also end in the middle of a byte of packed indices.
        for (const QSize most : {QSize(5, 4), QSize(13, 2), QSize(3, 9), QSize(1, 1), QSize(40, 50)}) {
            const Picture part = readPictureTopLeft(path, most);
            // Limited to the picture's own size, so asking for 40 x 50 must give the whole 13 x 9
            // picture without any added border.
            const Picture corner = whole.copy(0, 0, std::min(w, most.width()), std::min(h, most.height()));
            EXPECT_EQ(part.format(), corner.format()) << c.name << " " << most.width() << " x " << most.height();
            EXPECT_EQ(part.colorTable(), corner.colorTable()) << c.name << " " << most.width() << " x " << most.height();
            EXPECT_EQ(part, corner) << c.name << " " << most.width() << " x " << most.height();
        }
    }
}

// A PNG that cannot be encoded names the file it was to be written to.
TEST(PngFiles, AWriteThatFailsNamesTheFile)
{
    vok::test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("empty.png"));
    try {
        // A default-made picture has no pixels to encode, so the failure comes from the picture
        // and not from the path, which is in a usable folder.
        vok::writePicture(path, Picture());
        ADD_FAILURE() << "an empty picture was written";
    } catch (const vok::Error& error) {
        EXPECT_TRUE(error.message().startsWith(path + QStringLiteral(": PNG could not be written")))
            << error.message().toStdString();
    }
}
