#pragma once
// The game font: 250 cells of 8 x 8 palette indices, kept in zeziv.exe as 2000 rows of 8 bytes.
// In memory it is the font strip, an 8 x 2000 8-bit image with the display palette. Font files
// (.lft) hold the same rows between an 8-byte header and a 1-byte trailer. The font picture
// (120 x 126) shows the strip as 15 columns of 16 cells, for export to bitmaps and editing.

#include <QByteArray>
#include "palette/picture.h"
#include <QPoint>
#include <QString>

namespace vok {

constexpr int kFontWidth = 8;
constexpr int kFontRows = 2000;
constexpr int kFontCellHeight = 8;
constexpr int kFontCells = kFontRows / kFontCellHeight; // 250
constexpr qint64 kFontBlockSize = qint64(kFontWidth) * kFontRows; // 16,000
constexpr qint64 kExeFontOffset = 116773;
constexpr qint64 kFontHeaderSize = 8;
constexpr qint64 kFontFileSize = kFontHeaderSize + kFontBlockSize + 1; // 16,009

constexpr int kFontPictureWidth = 120;
constexpr int kFontPictureHeight = 126;
constexpr int kFontPictureColumns = kFontPictureWidth / kFontWidth; // 15
constexpr int kFontBandRows = 128; // strip rows per picture column: 16 cells

// The strip pixel that picture pixel (px, py) shows: (px mod 8, 128 * (px div 8) + py).
QPoint stripPixelShownAt(int px, int py);
// Whether the picture shows strip row r (rows 126 and 127 of each band and rows 1920.. are not).
bool pictureShowsStripRow(int row);

// The built-in default font: printable ASCII (codes 32 to 126) in the cells of their own
// codes, white on black, every other cell black. As strip and as picture.
Picture defaultFontStrip();
Picture defaultFontPicture();

// A new read buffer: 8 x 2000, display palette, holding the default font, so that a short first
// read shows the default font past the end of the file rather than noise.
Picture makeFontReadBuffer();

// The font block of the game executable through `readBuffer`, as a new strip. A file that ends
// before the block does fills the buffer as far as it goes and the rest keeps the buffer's
// pixels. Throws OpenError when the file cannot be opened; the buffer is then unchanged.
Picture readExeFont(const QString& path, Picture& readBuffer);
// The bytes of the font block the executable holds (fewer when it ends inside the block). Throws
// OpenError / InOutError.
QByteArray readExeFontBlock(const QString& path);
// The font of a block readExeFontBlock gave.
Picture exeFontFromBlock(const QByteArray& block, Picture& readBuffer);
// Writes the 16,000 bytes of the block (one rewrite of the file); nothing else of the file changes.
// Throws Error when `strip` holds no font (not 8 x 2000), OpenError / InOutError when the file
// cannot take it. Gives the block as written, as readExeFontBlock would read it back.
QByteArray writeExeFont(const QString& path, const Picture& strip);

// A font file through `readBuffer`, as a new strip. Header and trailer are not looked at; a short
// file fills the buffer as far as it goes and the rest keeps the buffer's pixels. Throws OpenError.
Picture readFontFile(const QString& path, Picture& readBuffer);
// Header, the 2000 rows and trailer, written whole (an old file is replaced only when the new one
// is complete). Throws Error when `strip` holds no font, OpenError / InOutError on failure.
void writeFontFile(const QString& path, const Picture& strip);

// The strip's rows, 8 bytes each, row 0 first. Throws Error when `strip` is not 8 x 2000.
QByteArray encodeFontBlock(const Picture& strip);
// Puts `bytes` into the buffer's pixels from row 0, as far as they go; the rest keeps its pixels.
void fillFontReadBuffer(Picture& readBuffer, const QByteArray& bytes);

// Every picture pixel takes the strip pixel it shows.
void stripToPicture(const Picture& strip, Picture& picture);
// Every strip pixel the picture shows takes the picture pixel showing it; the rows it does not
// show keep their pixels. An empty strip stays empty.
void pictureToStrip(const Picture& picture, Picture& strip);

} // namespace vok
