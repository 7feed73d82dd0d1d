/*
 * Turns GIMP palette text into a list of colours and a full palette back into text, and offers
 * both as an exchange format. Reading goes line by line and stops with the 1-based line number at
 * the first line that does not fit; writing builds the whole text before the file is saved.
 */
#include "formats/gimp_palette_file.h"

#include "files/files.h"
#include "formats/exchange_formats.h"
#include "formats/palette_files.h"

#include <QFileInfo>

namespace vok {

QList<Rgb> parseGimpPalette(const QByteArray& text)
{
    const QList<QByteArray> lines = paletteTextLines(text);
    expectLine(lines, 0, "GIMP Palette");
    QList<Rgb> colours;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Header lines count only until the first colour; after that such a line is parsed as a
        // colour like any other.
        if (colours.isEmpty() && line.startsWith("Name:"))
            continue;
        // The number after the 8 characters of "Columns:" is checked and then dropped, since the
        // layout does not affect the colours.
        if (colours.isEmpty() && line.startsWith("Columns:")) {
            if (wholeNumberIn(line.mid(8).trimmed(), 0, 256) < 0)
                throw PaletteSyntaxError(i + 1, QStringLiteral("expected a number of columns from 0 to 256"));
            continue;
        }
        // Tested before appending, so 256 colours pass, and comments or blank lines may still
        // follow them.
        if (colours.size() == 256)
            throw PaletteSyntaxError(i + 1, QStringLiteral("more than 256 colours"));
        colours.append(colourOfLine(line, i + 1));
    }
    return colours;
}

QByteArray formatGimpPalette(const Palette& palette, const QString& name)
{
    // simplified() turns line breaks in the name into spaces, which keeps the name on its one
    // header line.
    QByteArray out = "GIMP Palette\nName: " + name.simplified().toUtf8() + "\nColumns: 16\n";
    for (int i = 0; i < 256; ++i)
        out += QStringLiteral("%1 %2 %3\tIndex %4\n")
                   .arg(redOf(palette[i]), 3)
                   .arg(greenOf(palette[i]), 3)
                   .arg(blueOf(palette[i]), 3)
                   .arg(i)
                   .toLatin1();
    return out;
}

// ".gpl", named inside after the file.
const ExchangeFormat& gimpPaletteFormat()
{
    static const ExchangeFormat format{
        .name = QStringLiteral("GIMP palette"),
        .extensions = {QStringLiteral(".gpl")},
        .content = ExchangeContent::Colours,
        .readColours = [](const QString& path) { return readPaletteText(path, parseGimpPalette); },
        .writeColours =
            [](const QString& path, const Palette& palette) {
                saveFileAtomically(path, formatGimpPalette(palette, QFileInfo(path).completeBaseName()));
            },
    };
    return format;
}

} // namespace vok
