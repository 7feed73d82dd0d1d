/*
 * Moves levels, powerlevels and the game palette between files and pictures. A level is a fixed
 * block of pixel indices; a powerlevel adds a marker and a palette block after it. In memory the
 * palette travels as a strip 256 pixels wide, converted to a stored block only at the file
 * boundary. Saves go through an atomic write, and the executable's palette is patched in place
 * through a rewrite.
 */
#include "formats/level_file.h"

#include "files/errors.h"
#include "files/files.h"

#include <QFile>
#include <QFileDevice>
#include <cstring>

namespace vok {

namespace {

QString deviceName(QIODevice& device)
{
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        return file->fileName();
    return QStringLiteral("output");
}

void writeChecked(QIODevice& out, const QByteArray& bytes)
{
    // A failed write returns -1 and a partial one a smaller count; both differ from the size and
    // throw, which ends the save.
    if (out.write(bytes) != bytes.size())
        throw InOutError(deviceName(out), out.errorString());
}

} // namespace

bool isPowerlevelSize(qint64 size)
{
    return size == kPowerlevelSize;
}

void readLevelPixels(const QByteArray& bytes, Picture& image)
{
    const qsizetype available = std::min<qsizetype>(bytes.size(), kPixelBlockSize);
    const int width = std::min(image.width(), kLevelWidth);
    for (int y = 0; y < kLevelHeight && y < image.height(); ++y) {
        const qsizetype start = qsizetype(y) * kLevelWidth;
        if (start >= available)
            return;
        // The last row may be partial: only the bytes present are copied, and the pixels after
        // them keep their values. Rows in `bytes` are always kLevelWidth apart, whatever the width
        // of the image.
        const qsizetype count = std::min<qsizetype>(width, available - start);
        std::memcpy(image.scanLine(y), bytes.constData() + start, size_t(count));
    }
}

void writeLevelPixels(QIODevice& out, const Picture& image)
{
    // Zero-filled at full size, so a smaller image is padded with index 0 and the block length
    // never varies.
    QByteArray block(kPixelBlockSize, '\0');
    const int width = std::min(image.width(), kLevelWidth);
    for (int y = 0; y < kLevelHeight && y < image.height(); ++y)
        std::memcpy(block.data() + qsizetype(y) * kLevelWidth, image.constScanLine(y), size_t(width));
    writeChecked(out, block);
}

Palette decodePaletteBlock(const QByteArray& block)
{
    return paletteFromStored(block);
}

QByteArray encodePaletteBlock(const Picture& strip)
{
    return paletteToStored(stripPalette(strip));
}

Picture buildPaletteStrip(const Palette& palette)
{
    Picture strip = makeIndexedImage(256, 1, palette);
    uchar* row = strip.scanLine(0);
    // Pixel x holds index x, so its colour is entry x of the palette, which is what stripPalette
    // reads back.
    for (int x = 0; x < 256; ++x)
        row[x] = uchar(x);
    return strip;
}

Palette stripPalette(const Picture& strip)
{
    // Entries beyond the width of a narrow strip stay 0, without the opaque alpha the others are
    // given.
    Palette p{};
    for (int x = 0; x < 256 && x < strip.width(); ++x)
        p[x] = strip.pixel(x, 0) | 0xFF000000u;
    return p;
}

void drawPictureOntoPowerlevel(Picture& image, Picture& strip, const Picture& picture)
{
    // The picture's palette first: drawn under its own colour table, an 8-bit picture gives its
    // indices, and only the pixels it does not cover are fitted to the new colours.
    strip = buildPaletteStrip(paletteOf(picture, stripPalette(strip)));
    refitToPalette(image, stripPalette(strip));
    drawImage(image, picture, 0, 0);
}

Palette readExePalette(const QString& path)
{
    const QByteArray block = readFileStart(path, kPaletteBlockSize, kExePaletteOffset);
    // A file that ends inside the palette yields a short block, which must not reach the decoder.
    if (block.size() < kPaletteBlockSize)
        throw Error(QStringLiteral("%1 is too short to hold the game palette: %2 bytes, at least %3 needed")
                        .arg(path).arg(fileSize(path)).arg(kExePaletteOffset + kPaletteBlockSize));
    return decodePaletteBlock(block);
}

void writeExePalette(const QString& path, const Picture& strip)
{
    const QByteArray block = encodePaletteBlock(strip);
    FileRewrite exe(path);
    exe.patch(kExePaletteOffset, block);
    exe.commit();
}

QByteArray readLevelFileStart(const QString& path)
{
    return readFileStart(path, kPixelBlockSize);
}

LevelFileParts readLevelFileParts(const QString& path)
{
    constexpr qint64 kEndSize = kPowerlevelMarkerSize + kPaletteBlockSize;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    LevelFileParts parts;
    parts.size = file.size();
    parts.start = file.read(kPixelBlockSize);
    // A longer file is positioned so that exactly its last kEndSize bytes remain. In a powerlevel
    // these are the marker and palette; in a plain level they are its last pixels, so `end`
    // overlaps `start`.
    if (parts.size > kEndSize && !file.seek(parts.size - kEndSize))
        throw InOutError(path, file.errorString());
    // The first read has moved the position, so a short file is rewound and `end` receives all of
    // it.
    if (parts.size <= kEndSize)
        file.seek(0);
    parts.end = file.read(kEndSize);
    if (file.error() != QFileDevice::NoError)
        throw InOutError(path, file.errorString());
    return parts;
}

Palette powerlevelTrailerPalette(const QByteArray& file, const QString& name)
{
    if (file.size() < kPowerlevelMarkerSize + kPaletteBlockSize)
        throw Error(name.isEmpty() ? QStringLiteral("Stream read error")
                                   : QStringLiteral("%1: Stream read error").arg(shownName(name)));
    // Counted from the end, so a whole file and the `end` part of readLevelFileParts both work.
    // The marker's room is required, but its bytes are not compared.
    return decodePaletteBlock(file.right(kPaletteBlockSize));
}

void saveLevelFile(const QString& path, const Picture& image)
{
    saveFileAtomically(path, [&](QIODevice& file) { writeLevelPixels(file, image); });
}

void savePowerlevelFile(const QString& path, const Picture& image, const Picture& strip)
{
    // The palette has to come last, because powerlevelTrailerPalette takes it from the end of the
    // file.
    saveFileAtomically(path, [&](QIODevice& file) {
        writeLevelPixels(file, image);
        writeChecked(file, QByteArray(kPowerlevelMarker, kPowerlevelMarkerSize));
        writeChecked(file, encodePaletteBlock(strip));
    });
}

} // namespace vok
