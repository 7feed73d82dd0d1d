// The sprite file reader: any file is refused (too small, too large) or read; a file read gives
// sheets whose bytes are the file's at their offsets, and writing them gives a file that reads
// back to the same sheets.
#include "formats/sprite_file.h"
#include "fuzz_support.h"
#include "palette/palette.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;
using vok::fuzz::rows;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setSpriteScratchFilePath(fuzz::fuzzPath(QStringLiteral("temp.vok")));
    const QByteArray input = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(input, QStringLiteral("in.chr"));
    Picture working = makeIndexedImage(16, 16);
    Picture largeSprites = makeIndexedImage(16, 1760), smallSprites = makeIndexedImage(7, 910), smallestSprites = makeIndexedImage(4, 120);
    try {
        readSpriteFile(path, working, largeSprites, smallSprites, smallestSprites);
    } catch (const Error&) {
        check(input.size() < kSpriteFileMinimumSize || input.size() > kSpriteFileLimit, "only a file of the wrong size is refused");
        return 0;
    }
    check(input.size() >= kSpriteFileMinimumSize, "a short file is refused");
    check(rows(largeSprites) == input.mid(10, 28160) && rows(smallSprites) == input.mid(28174, 6370)
              && rows(smallestSprites) == input.mid(34544, 480),
          "the sheets hold the file's bytes at their offsets");

    const QString out = fuzz::fuzzPath(QStringLiteral("out.chr"));
    writeSpriteFile(out, largeSprites, smallSprites, smallestSprites);
    const QByteArray written = fuzz::readBack(out);
    check(written.size() == kSpriteFileSize, "a written sprite file has its fixed size");
    Picture back1 = largeSprites, back2 = smallSprites, back3 = smallestSprites;
    readSpriteFile(out, working, back1, back2, back3);
    check(rows(back1) == rows(largeSprites) && rows(back2) == rows(smallSprites) && rows(back3) == rows(smallestSprites),
          "read, write and read again gives the same sheets");
    return 0;
}
