#pragma once
// The game's sprite file (.chr): a 10-byte header and three sprite sheets stored as raw palette
// indices, and the 44 x 2790 exchange picture that stacks the three sheets for bitmap files and
// the clipboard. Sheets are 8-bit images (Picture::Format_Indexed8).

#include "palette/palette.h"

#include "palette/picture.h"
#include <QString>

namespace vok {

// Every sprite file written is exactly this long.
constexpr qint64 kSpriteFileSize = 35053;
// A file is read when it is at least this long (the tail is never read) and at most the limit.
constexpr qint64 kSpriteFileMinimumSize = 35028;
constexpr qint64 kSpriteFileLimit = qint64(1) << 20;

// Where one sheet (1 = large, 2 = small, 3 = smallest sprites) lives in the file and in the
// exchange picture.
struct SpriteSheetPlace {
    qint64 fileOffset;
    int width;
    int height;
    int exchangeTop; // first row of the sheet in the exchange picture
};
// Throws Error for a sheet number other than 1, 2 or 3.
SpriteSheetPlace spriteSheetPlace(int sheet);

// The sheets the sprite window starts with, before any file is read: numbered cells in the display
// palette. Throws Error for a sheet number other than 1, 2 or 3.
Picture builtInSpriteSheet(int sheet);

constexpr int kExchangeWidth = 44;
constexpr int kExchangeHeight = 2790;

// The scratch file every sheet read is staged through: "c:\temp.vok" on Windows, temp.vok in a
// folder of this user alone elsewhere: the runtime folder when it is the user's own and closed
// to others, otherwise a private folder made for this run. `setSpriteScratchFilePath` moves it
// (empty restores the usual place), so that parallel test runs do not share one file.
QString spriteScratchFilePath();
void setSpriteScratchFilePath(const QString& path);

// Throws Error("<path>: file is too small !") when the file is shorter than kSpriteFileMinimumSize
// (or missing), and an Error naming the file and its size when it is larger than
// kSpriteFileLimit. Reads nothing.
void checkSpriteFileSize(const QString& path);

// Reads sheet `sheet` of the file at `path` into `working` (resized to the sheet, keeping its
// palette) via the scratch file, then copies `working` into `dest`. A failure leaves `dest` as
// it was and throws (OpenError / InOutError, Error for a file over kSpriteFileLimit).
void readSpriteSheet(int sheet, const QString& path, Picture& working, Picture& dest);

// The size check, then the three sheets in order; a sheet read before a failure keeps its new
// contents.
void readSpriteFile(const QString& path, Picture& working, Picture& largeSprites, Picture& smallSprites, Picture& smallestSprites);

// The file's bytes for three sheets. Sheets are taken as they are, so a sheet of the wrong size
// gives bytes of the wrong length (which writeSpriteFile refuses).
QByteArray encodeSpriteFile(const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites);

// Writes the sprite file whole and moves it into place only when it is exactly kSpriteFileSize
// bytes; otherwise throws AssertionFailure and leaves any old file untouched.
void writeSpriteFile(const QString& path, const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites);

// Grows the exchange picture to 44 x 2790 (keeping its format, palette and the pixels that
// still fit; new pixels are 0 / black) and draws the three sheets onto it.
void rebuildExchangeImage(Picture& exchange, const Picture& largeSprites, const Picture& smallSprites, const Picture& smallestSprites);

// Draws the exchange picture back onto the three sheets, each at its own rows, matching colours
// to the sheets' palettes; a smaller picture changes only what it covers.
void applyExchangeImage(const Picture& exchange, Picture& largeSprites, Picture& smallSprites, Picture& smallestSprites,
                        DrawnIndices order = DrawnIndices::PictureFirst);

// What an imported or pasted picture leaves as the exchange picture once applied: always 8-bit
// with the display palette (true colour, 1-bit, 4-bit, grey or another palette reduced to it), so
// that every later export and copy is an indexed picture that gives back the sheets' indices.
Picture exchangeImageAfterImport(const Picture& picture);

} // namespace vok
