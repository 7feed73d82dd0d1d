/*
 * Reads and writes JASC palette text and offers both as an exchange format. The reader trusts the
 * announced count: it takes exactly that many colour lines, then insists that nothing but blank
 * lines remains.
 */
#include "formats/jasc_palette_file.h"

#include "files/files.h"
#include "formats/exchange_formats.h"
#include "formats/palette_files.h"

namespace vok {

QList<Rgb> parseJascPalette(const QByteArray& text)
{
    const QList<QByteArray> lines = paletteTextLines(text);
    expectLine(lines, 0, "JASC-PAL");
    expectLine(lines, 1, "0100");
    // A missing third line gives -1, as an unusable number does, so one test covers both.
    const int count = lines.size() > 2 ? wholeNumberIn(lines[2].trimmed(), 0, 256) : -1;
    if (count < 0)
        throw PaletteSyntaxError(3, QStringLiteral("expected the number of colours, 0 to 256"));
    QList<Rgb> colours;
    int i = 3;
    for (; colours.size() < count; ++i) {
        if (i >= lines.size())
            throw PaletteSyntaxError(i + 1, QStringLiteral("the file ends after %1 of its %2 colours").arg(colours.size()).arg(count));
        colours.append(colourOfLine(lines[i], i + 1));
    }
    for (; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            throw PaletteSyntaxError(i + 1, QStringLiteral("more colours than the %1 the file announces").arg(count));
    return colours;
}

QByteArray formatJascPalette(const Palette& palette)
{
    // The count is fixed at 256 and has to agree with the number of entries the loop writes.
    QByteArray out = "JASC-PAL\r\n0100\r\n256\r\n";
    for (const Rgb c : palette)
        out += QByteArray::number(redOf(c)) + ' ' + QByteArray::number(greenOf(c)) + ' ' + QByteArray::number(blueOf(c)) + "\r\n";
    return out;
}

// ".pal".
const ExchangeFormat& jascPaletteFormat()
{
    static const ExchangeFormat format{
        .name = QStringLiteral("JASC palette"),
        .extensions = {QStringLiteral(".pal")},
        .content = ExchangeContent::Colours,
        .readColours = [](const QString& path) { return readPaletteText(path, parseJascPalette); },
        .writeColours = [](const QString& path, const Palette& palette) { saveFileAtomically(path, formatJascPalette(palette)); },
    };
    return format;
}

} // namespace vok
