// The font: the block in the executable (the input tiled over a file of about the block's end)
// and the font file. A block read fills the read buffer with the block's bytes as far as the file
// goes and leaves the rest of the buffer as it was; a font file read, written and read again gives
// the same strip.
#include "formats/font_data.h"
#include <algorithm>
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;
using vok::fuzz::rows;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);

    const qint64 needed = kExeFontOffset + kFontBlockSize;
    const QByteArray exe = fuzz::tiled(input.mid(2), fuzz::sizeFrom(input, needed, 50));
    const QString exePath = fuzz::writeInput(exe, QStringLiteral("zeziv.exe"));
    Picture buffer = makeFontReadBuffer();
    const QByteArray fresh = rows(buffer);
    const Picture exeStrip = readExeFont(exePath, buffer);
    const qsizetype present = qsizetype(std::clamp<qint64>(exe.size() - kExeFontOffset, 0, kFontBlockSize));
    check(rows(buffer) == exe.mid(kExeFontOffset, present) + fresh.mid(present),
          "the buffer holds the block's bytes as far as the file goes, and what it held past them");
    check(exeStrip.size() == QSize(kFontWidth, kFontRows), "the strip is a whole font");

    const QString file = fuzz::writeInput(input, QStringLiteral("in.lft"));
    Picture fileBuffer = makeFontReadBuffer();
    const Picture strip = readFontFile(file, fileBuffer);
    check(rows(fileBuffer).left(int(std::max<qint64>(0, input.size() - kFontHeaderSize)))
              == input.mid(kFontHeaderSize, kFontBlockSize),
          "the font file's rows fill the buffer as far as they go");
    const QString out = fuzz::fuzzPath(QStringLiteral("out.lft"));
    writeFontFile(out, strip);
    check(fuzz::readBack(out).size() == kFontFileSize, "a font file has its fixed size");
    Picture again = makeFontReadBuffer();
    check(rows(readFontFile(out, again)) == rows(strip), "read, write and read again gives the same strip");
    return 0;
}
