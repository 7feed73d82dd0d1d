// Levels and powerlevels: the pixel block reads into the level and writes back as the same bytes,
// the parts the powerlevel open uses are the file's start and end, and a palette block decodes and
// encodes back to its 6-bit levels.
#include "formats/level_file.h"
#include "fuzz_support.h"
#include "files/errors.h"

#include <QBuffer>

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);

    Picture level = makeIndexedImage(kLevelWidth, kLevelHeight);
    readLevelPixels(input, level);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeLevelPixels(out, level);
    const QByteArray start = input.left(kPixelBlockSize);
    check(out.data().size() == kPixelBlockSize && out.data().left(start.size()) == start
              && out.data().mid(start.size()) == QByteArray(kPixelBlockSize - start.size(), '\0'),
          "the pixel block reads and writes back as the same bytes");

    const QString path = fuzz::writeInput(input, QStringLiteral("in.lev"));
    const LevelFileParts parts = readLevelFileParts(path);
    check(parts.size == input.size() && parts.start == start
              && parts.end == input.right(kPowerlevelMarkerSize + kPaletteBlockSize),
          "the powerlevel open gets the file's start and end");
    check(readLevelFileStart(path) == start, "the level open gets the file's start");

    try {
        const Palette palette = powerlevelTrailerPalette(parts.end);
        check(input.size() >= kPowerlevelMarkerSize + kPaletteBlockSize, "a short file has no palette");
        check(palette == powerlevelTrailerPalette(input), "the end gives the palette the whole file gives");
        const QByteArray block = input.right(kPaletteBlockSize);
        QByteArray levels = block;
        for (char& c : levels)
            c = char(c & 0x3F);
        check(encodePaletteBlock(buildPaletteStrip(palette)) == levels, "a palette block encodes back to its levels");
    } catch (const Error&) {
        check(input.size() < kPowerlevelMarkerSize + kPaletteBlockSize, "only a short file has no palette");
    }
    return 0;
}
