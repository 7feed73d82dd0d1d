// GIMP (.gpl) and JASC-PAL (.pal) palette texts: each reader refuses the text or gives at most
// 256 colours, and a palette written in either format reads back the same 256 colours.
#include "formats/gimp_palette_file.h"
#include "formats/jasc_palette_file.h"
#include "formats/palette_files.h"
#include "fuzz_support.h"

using namespace vok;
using vok::fuzz::check;

namespace {

// The colours read, the display palette's after them: what a write of them holds.
Palette filled(const QList<Rgb>& colours)
{
    Palette palette = displayPalette();
    for (qsizetype i = 0; i < colours.size(); ++i)
        palette[size_t(i)] = colours[i];
    return palette;
}

void checkRoundTrip(const Palette& palette)
{
    const QList<Rgb> all(palette.begin(), palette.end());
    check(parseGimpPalette(formatGimpPalette(palette, QStringLiteral("fuzz"))) == all, "a written .gpl reads back the same");
    check(parseJascPalette(formatJascPalette(palette)) == all, "a written .pal reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const std::function<QList<Rgb>(const QByteArray&)> readers[] = {parseGimpPalette, parseJascPalette};
    for (const auto& read : readers) {
        QList<Rgb> colours;
        try {
            colours = read(input);
        } catch (const PaletteSyntaxError&) {
            continue;
        }
        check(colours.size() <= 256, "a palette text gives at most 256 colours");
        for (const Rgb c : colours)
            check(alphaOf(c) == 255, "a palette's colours are opaque");
        checkRoundTrip(filled(colours));
    }
    // The input's bytes as colours, so that every level is written and read.
    Palette palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const qsizetype at = qsizetype(3 * i);
        palette[i] = input.size() >= at + 3 ? rgb(quint8(input[at]), quint8(input[at + 1]), quint8(input[at + 2])) : rgb(0, 0, 0);
    }
    checkRoundTrip(palette);
    return 0;
}
