/*
 * Splits a palette text into lines and checks them piece by piece for the format parser that
 * readPaletteText is given. The helpers know only the line number of a fault, so readPaletteText
 * catches their error and throws a plain Error that names the path as well.
 */
#include "formats/palette_files.h"

#include "files/files.h"

namespace vok {

PaletteSyntaxError::PaletteSyntaxError(int line, const QString& problem)
    : Error(QStringLiteral("line %1: %2").arg(line).arg(problem)), line_(line), problem_(problem)
{
}

QList<QByteArray> paletteTextLines(const QByteArray& text)
{
    QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    // A final line feed leaves one empty piece ("a\n" gives "a" and ""). Only that piece is
    // dropped, so blank lines elsewhere still count in the line numbers.
    QList<QByteArray> lines = body.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // after the last line end
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

namespace {

bool isDecimal(const QByteArray& word)
{
    // Nine digits at most, 999999999, so that toInt cannot overflow an int.
    if (word.isEmpty() || word.size() > 9)
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

int wholeNumberIn(const QByteArray& word, int low, int high)
{
    if (!isDecimal(word))
        return -1;
    const int value = word.toInt();
    return value >= low && value <= high ? value : -1;
}

Rgb colourOfLine(const QByteArray& line, int lineNumber)
{
    static const QString problem = QStringLiteral("expected red, green and blue, each 0 to 255");
    // Tabs and runs of spaces become single spaces, so the split gives no empty words between
    // numbers.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < 3)
        throw PaletteSyntaxError(lineNumber, problem);
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        parts[k] = wholeNumberIn(words[k], 0, 255);
        if (parts[k] < 0)
            throw PaletteSyntaxError(lineNumber, problem);
    }
    return rgb(parts[0], parts[1], parts[2]);
}

void expectLine(const QList<QByteArray>& lines, int index, const char* text)
{
    if (index >= lines.size() || lines[index].trimmed() != text)
        throw PaletteSyntaxError(index + 1, QStringLiteral("expected \"%1\"").arg(QLatin1String(text)));
}

QList<Rgb> readPaletteText(const QString& path, QList<Rgb> (*parse)(const QByteArray& text))
{
    const QByteArray text = readWholeFile(path, kPaletteFileLimit, QStringLiteral("a palette file"));
    try {
        return parse(text);
    } catch (const PaletteSyntaxError& e) {
        throw Error(QStringLiteral("%1, line %2: %3").arg(path).arg(e.line()).arg(e.problem()));
    }
}

} // namespace vok
