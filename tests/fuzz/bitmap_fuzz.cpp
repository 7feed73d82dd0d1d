// Bitmap import from a file: anything is refused or decoded; a picture
// decoded and encoded again decodes to the same pixels (and colour table, for 8-bit ones).
#include "fuzz_support.h"
#include "palette/palette.h"
#include "formats/bitmap_file.h"
#include "files/errors.h"

#include <cstring>

using namespace vok;
using vok::fuzz::check;

namespace {

// An 8-bit picture keeps the colour table its file lists, which may be shorter than 256 entries
// (the palette reader fills the rest from elsewhere); a written bitmap lists 256, the rest black.
bool samePixels(const Picture& a, const Picture& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    if (a.format() == Picture::Format_Indexed8) {
        for (int i = 0; i < a.colorCount() && i < b.colorCount(); ++i)
            if (a.color(i) != b.color(i))
                return false;
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width())) != 0)
                return false;
        return true;
    }
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    Picture image;
    try {
        image = loadBitmapFile(fuzz::writeInput(input, QStringLiteral("in.bmp")));
    } catch (const Error&) {
        // refused: no picture
    }
    if (!image.isNull()) {
        check(image.width() <= kBitmapSideLimit && image.height() <= kBitmapSideLimit, "no picture is larger than the limit");
        const QByteArray encoded = encodeBitmap(image);
        const Picture expected = image.format() == Picture::Format_Indexed8 || image.format() == Picture::Format_RGB888
                                    ? image
                                    : image.convertToFormat(Picture::Format_RGB32);
        // A small 16-bit file can claim a picture that written as 32 bits is more than a picture holds.
        const bool decodable = expected.sizeInBytes() <= Picture::kMostBytes;
        try {
            check(samePixels(decodeBitmap(encoded), expected) && decodable,
                  "decoded, encoded and decoded again gives the same picture");
        } catch (const Error&) {
            check(!decodable, "what was encoded decodes, unless it is more than a picture holds");
        }
    }

    return 0;
}
