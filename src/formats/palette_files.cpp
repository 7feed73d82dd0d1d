#include "formats/palette_files.h"

#include "files/files.h"
#include "formats/picture_files.h"

#include <QFileInfo>

namespace vok {

namespace {

const QString kColourProblem = QStringLiteral("expected red, green and blue, each 0 to 255");

// The lines of a text without their line ends, a byte-order mark before the first left off.
QList<QByteArray> linesOf(const QByteArray& text)
{
    QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    QList<QByteArray> lines = body.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // after the last line end
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

bool isDecimal(const QByteArray& word)
{
    if (word.isEmpty() || word.size() > 9)
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A whole decimal number from `low` to `high`, or -1.
int numberIn(const QByteArray& word, int low, int high)
{
    if (!isDecimal(word))
        return -1;
    const int value = word.toInt();
    return value >= low && value <= high ? value : -1;
}

// "red green blue" and whatever follows them (a GIMP colour name, a fourth value).
QRgb colourOf(const QByteArray& line, int lineNumber)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < 3)
        throw PaletteSyntaxError(lineNumber, kColourProblem);
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
        rgb[k] = numberIn(words[k], 0, 255);
        if (rgb[k] < 0)
            throw PaletteSyntaxError(lineNumber, kColourProblem);
    }
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

void expectLine(const QList<QByteArray>& lines, int index, const char* text)
{
    if (index >= lines.size() || lines[index].trimmed() != text)
        throw PaletteSyntaxError(index + 1, QStringLiteral("expected \"%1\"").arg(QLatin1String(text)));
}

} // namespace

PaletteSyntaxError::PaletteSyntaxError(int line, const QString& problem)
    : Error(QStringLiteral("line %1: %2").arg(line).arg(problem)), line_(line), problem_(problem)
{
}

QList<QRgb> parseGimpPalette(const QByteArray& text)
{
    const QList<QByteArray> lines = linesOf(text);
    expectLine(lines, 0, "GIMP Palette");
    QList<QRgb> colours;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (colours.isEmpty() && line.startsWith("Name:"))
            continue;
        if (colours.isEmpty() && line.startsWith("Columns:")) {
            if (numberIn(line.mid(8).trimmed(), 0, 256) < 0)
                throw PaletteSyntaxError(i + 1, QStringLiteral("expected a number of columns from 0 to 256"));
            continue;
        }
        if (colours.size() == 256)
            throw PaletteSyntaxError(i + 1, QStringLiteral("more than 256 colours"));
        colours.append(colourOf(line, i + 1));
    }
    return colours;
}

QList<QRgb> parseJascPalette(const QByteArray& text)
{
    const QList<QByteArray> lines = linesOf(text);
    expectLine(lines, 0, "JASC-PAL");
    expectLine(lines, 1, "0100");
    const int count = lines.size() > 2 ? numberIn(lines[2].trimmed(), 0, 256) : -1;
    if (count < 0)
        throw PaletteSyntaxError(3, QStringLiteral("expected the number of colours, 0 to 256"));
    QList<QRgb> colours;
    int i = 3;
    for (; colours.size() < count; ++i) {
        if (i >= lines.size())
            throw PaletteSyntaxError(i + 1, QStringLiteral("the file ends after %1 of its %2 colours").arg(colours.size()).arg(count));
        colours.append(colourOf(lines[i], i + 1));
    }
    for (; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            throw PaletteSyntaxError(i + 1, QStringLiteral("more colours than the %1 the file announces").arg(count));
    return colours;
}

QByteArray formatGimpPalette(const Palette& palette, const QString& name)
{
    QByteArray out = "GIMP Palette\nName: " + name.simplified().toUtf8() + "\nColumns: 16\n";
    for (int i = 0; i < 256; ++i)
        out += QStringLiteral("%1 %2 %3\tIndex %4\n")
                   .arg(qRed(palette[i]), 3)
                   .arg(qGreen(palette[i]), 3)
                   .arg(qBlue(palette[i]), 3)
                   .arg(i)
                   .toLatin1();
    return out;
}

QByteArray formatJascPalette(const Palette& palette)
{
    QByteArray out = "JASC-PAL\r\n0100\r\n256\r\n";
    for (const QRgb c : palette)
        out += QByteArray::number(qRed(c)) + ' ' + QByteArray::number(qGreen(c)) + ' ' + QByteArray::number(qBlue(c)) + "\r\n";
    return out;
}

namespace {

Error notAPaletteFile(const QString& path)
{
    return Error(QStringLiteral("%1 is no palette file: its name ends neither in .gpl nor in .pal").arg(path));
}

} // namespace

QList<QRgb> readPaletteFile(const QString& path)
{
    if (!isPaletteFileName(path))
        throw notAPaletteFile(path);
    const std::optional<ExchangeFormat> format = exchangeFormatOf(path);
    const QByteArray text = readWholeFile(path);
    try {
        return format == ExchangeFormat::GimpPalette ? parseGimpPalette(text) : parseJascPalette(text);
    } catch (const PaletteSyntaxError& e) {
        throw Error(QStringLiteral("%1, line %2: %3").arg(path).arg(e.line()).arg(e.problem()));
    }
}

void writePaletteFile(const QString& path, const Palette& palette)
{
    const std::optional<ExchangeFormat> format = exchangeFormatOf(path);
    if (format == ExchangeFormat::GimpPalette)
        saveFileAtomically(path, formatGimpPalette(palette, QFileInfo(path).completeBaseName()));
    else if (format == ExchangeFormat::JascPalette)
        saveFileAtomically(path, formatJascPalette(palette));
    else
        throw notAPaletteFile(path);
}

} // namespace vok
