#pragma once
// Palette files that paint programs read and write: GIMP palettes (.gpl) and JASC-PAL (.pal).
// Both are text, one colour a line as decimal red, green and blue.

#include "palette/palette.h"
#include "files/errors.h"
#include "formats/picture_files.h" // isPaletteFileName

#include <QByteArray>
#include <QList>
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

// The colours of a palette text, in file order, at most 256. Throw PaletteSyntaxError.
// GIMP: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments and blank lines,
// then "red green blue [name]" lines.
QList<QRgb> parseGimpPalette(const QByteArray& text);
// JASC-PAL: "JASC-PAL", "0100", the number of colours, then one "red green blue" line each.
QList<QRgb> parseJascPalette(const QByteArray& text);

// "GIMP Palette", "Name: <name>", "Columns: 16", then 256 lines "red green blue<TAB>Index i".
QByteArray formatGimpPalette(const Palette& palette, const QString& name);
// "JASC-PAL", "0100", "256", then 256 lines "red green blue", with CR LF line ends.
QByteArray formatJascPalette(const Palette& palette);

// Reads a .gpl or .pal file, chosen by its extension. Throws OpenError / InOutError when it
// cannot be read, and Error("<path>, line <n>: <problem>") when it is malformed.
QList<QRgb> readPaletteFile(const QString& path);
// Writes a .gpl (named after the file) or .pal file whole, chosen by its extension.
void writePaletteFile(const QString& path, const Palette& palette);

} // namespace vok
