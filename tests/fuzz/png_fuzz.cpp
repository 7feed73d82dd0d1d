// PNG through libspng: a file is refused or gives a picture within the bitmap size limit, and its
// top-left part decoded alone is the corner of that picture; an 8-bit picture made of the input,
// written and read back, gives the same pixels and colour table.
#include "formats/bitmap_file.h"
#include "formats/png_file.h"
#include "palette/palette.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    try {
        const Picture read = decodePng(input, QStringLiteral("in.png"));
        check(!read.isNull(), "an accepted PNG gives a picture");
        check(read.width() <= kBitmapSideLimit && read.height() <= kBitmapSideLimit, "a picture read is within the size limit");
        check(read.format() == Picture::Format_Indexed8 || read.format() == Picture::Format_Grayscale8
                  || read.format() == Picture::Format_RGB888,
              "a picture read is 8-bit, grey or RGB");
        if (read.format() == Picture::Format_Indexed8)
            check(read.colorCount() >= 1 && read.colorCount() <= 256, "an indexed picture has 1 to 256 colours");
        const QSize within(1 + int(size % 7) * read.width() / 6, 1 + int(size % 5) * read.height() / 4);
        const Picture part = decodePng(input, QStringLiteral("in.png"), within);
        const Picture corner = read.copy(0, 0, std::min(read.width(), within.width()), std::min(read.height(), within.height()));
        check(part.format() == corner.format() && fuzz::rows(part) == fuzz::rows(corner), "the top-left part decoded alone is the picture's corner");
        // Indices past a short palette are black either way; the part's table reaches its own highest.
        check(part.colorTable() == corner.colorTable().mid(0, part.colorCount()), "the part's colour table is the picture's");
    } catch (const Error&) {
    }

    // Sides from the first two bytes, the colour table and pixels from the rest.
    const int width = input.size() > 0 ? quint8(input[0]) % 40 + 1 : 1;
    const int height = input.size() > 1 ? quint8(input[1]) % 40 + 1 : 1;
    Picture eight = makeIndexedImage(width, height);
    QList<Rgb> table = eight.colorTable();
    qsizetype at = 2;
    const auto next = [&]() { return at < input.size() ? quint8(input[at++]) : quint8(at++ * 31); };
    for (Rgb& c : table) {
        const int r = next(), g = next(), b = next();
        c = rgb(r, g, b);
    }
    eight.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            eight.scanLine(y)[x] = next();
    const Picture back = decodePng(encodePng(eight), QStringLiteral("made.png"));
    check(back.format() == Picture::Format_Indexed8 && back.size() == eight.size(), "an 8-bit picture reads back 8-bit");
    check(back.colorTable() == eight.colorTable(), "an 8-bit picture's colour table reads back the same");
    check(fuzz::rows(back) == fuzz::rows(eight), "an 8-bit picture's pixels read back the same");
    return 0;
}
