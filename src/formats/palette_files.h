#pragma once
// What the palette text formats (GIMP .gpl, JASC-PAL .pal) share: one colour a line as decimal red,
// green and blue, and errors that name the line.

#include "files/errors.h"

#include <QByteArray>
#include <QList>
#include "palette/colour.h"
#include <QString>

namespace vok {

// What a palette text gets wrong, and on which line (counted from 1).
class PaletteSyntaxError : public Error {
public:
    PaletteSyntaxError(int line, const QString& problem);
    int line() const { return line_; }
    const QString& problem() const { return problem_; }

private:
    int line_;
    QString problem_;
};

// The lines of a text without their line ends (LF or CR LF), a byte-order mark before the first
// left off.
QList<QByteArray> paletteTextLines(const QByteArray& text);
// A whole decimal number from `low` to `high`, or -1.
int wholeNumberIn(const QByteArray& word, int low, int high);
// "red green blue" and whatever follows them (a GIMP colour name, a fourth value).
Rgb colourOfLine(const QByteArray& line, int lineNumber);
// Throws unless line `index` (from 0), trimmed, is `text`.
void expectLine(const QList<QByteArray>& lines, int index, const char* text);

// 256 colours take under 8 KiB; a larger file is refused before it is read.
constexpr qint64 kPaletteFileLimit = qint64(1) << 20;

// The colours of the palette file at `path` as `parse` reads its text. Throws OpenError /
// InOutError when it cannot be read, and Error("<path>, line <n>: <problem>") when it is malformed.
QList<Rgb> readPaletteText(const QString& path, QList<Rgb> (*parse)(const QByteArray& text));

} // namespace vok
