#pragma once
// Levels and powerlevels: a 504 x 350 block of raw palette indices, which a powerlevel follows
// with the marker "POWERLEVEL" and a 768-byte palette block of 6-bit levels. The game's own
// palette sits in the same block layout inside zeziv.exe.

#include "palette/palette.h"

#include <QByteArray>
#include "palette/picture.h"
#include <QString>

class QIODevice;

namespace vok {

constexpr int kLevelWidth = 504;
constexpr int kLevelHeight = 350;
constexpr qint64 kPixelBlockSize = qint64(kLevelWidth) * kLevelHeight; // 176,400
constexpr char kPowerlevelMarker[] = "POWERLEVEL";
constexpr qint64 kPowerlevelMarkerSize = 10;
constexpr qint64 kPaletteBlockSize = 768;
constexpr qint64 kPowerlevelSize = kPixelBlockSize + kPowerlevelMarkerSize + kPaletteBlockSize;
constexpr qint64 kExePaletteOffset = 132774;
// One entry of a palette block: its three 6-bit levels, red first.
constexpr qint64 kPaletteEntrySize = 3;
constexpr int kPaletteEntries = 256;
// Where the game palette's entry `entry` stands in zeziv.exe.
constexpr qint64 exePaletteEntryOffset(int entry)
{
    return kExePaletteOffset + kPaletteEntrySize * entry;
}

// A file is a powerlevel exactly when it has the powerlevel's size; the marker is never compared.
bool isPowerlevelSize(qint64 size);

// Fills `image` (504 x 350, 8-bit) from the pixel block at the start of `bytes`, row by row; the
// pixels past the end of a short block keep their values, bytes past the block are ignored.
void readLevelPixels(const QByteArray& bytes, Picture& image);

// Writes the 176,400-byte pixel block of `image`; throws InOutError when the device takes less.
void writeLevelPixels(QIODevice& out, const Picture& image);

// 768 bytes of 6-bit levels to a palette: v * 4, low 8 bits kept (64 wraps to 0).
Palette decodePaletteBlock(const QByteArray& block);
// Entry i is the colour of strip pixel i, each component c div 4.
QByteArray encodePaletteBlock(const Picture& strip);

// The 256 x 1 8-bit image whose pixel x holds index x, with `palette`.
Picture buildPaletteStrip(const Palette& palette);
// The palette a strip holds: the colours of its 256 pixels, pixel 0 first.
Palette stripPalette(const Picture& strip);

// A picture brought onto a powerlevel, as its editor opens or pastes one: the strip becomes the
// picture's own palette (a true-colour picture keeps the strip's), the image is refitted to it,
// and then the picture is drawn onto the image.
void drawPictureOntoPowerlevel(Picture& image, Picture& strip, const Picture& picture);

// The palette block of the game executable, read alone. Throws OpenError when the file cannot be
// opened and Error when it is too short to hold the block.
Palette readExePalette(const QString& path);
// Writes the 768 bytes of the block (one rewrite of the file); nothing else of the file changes.
void writeExePalette(const QString& path, const Picture& strip);

// The start of a level file, at most the pixel block; throws OpenError / InOutError.
QByteArray readLevelFileStart(const QString& path);

// What the powerlevel open uses of a file of any size: the size, the start (at most the pixel
// block) and the end (its last 778 bytes, the marker and the palette block, or the whole file
// when it is shorter). Throws OpenError / InOutError.
struct LevelFileParts {
    qint64 size = 0;
    QByteArray start;
    QByteArray end;
};
LevelFileParts readLevelFileParts(const QString& path);

// The palette from the last 768 bytes of a file read whole (or of its end, LevelFileParts::end),
// as a powerlevel keeps it (only meaningful when isPowerlevelSize). Throws Error("<name>: Stream
// read error") when the bytes are fewer than the marker and the palette block.
Palette powerlevelTrailerPalette(const QByteArray& file, const QString& name = {});

// Plain level: the pixel block alone. Powerlevel: pixel block, marker, encoded strip.
// Both are written whole and replace the old file only when every byte was written.
void saveLevelFile(const QString& path, const Picture& image);
void savePowerlevelFile(const QString& path, const Picture& image, const Picture& strip);

} // namespace vok
