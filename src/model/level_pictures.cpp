/*
 * Holds two level pictures, one of them with a palette strip, and tracks edits by comparing them
 * with saved copies. A file is first read into parts, which the take methods then decode through
 * one shared working image into their own picture. Undo states carry the pictures by fixed
 * position. Saving a tab renews its saved copies, which resets its modified answer.
 */
#include "model/level_pictures.h"

#include "files/errors.h"
#include "files/files.h"

namespace vok {

LevelPictures::LevelPictures(ShortLevelFill fill)
    : fill_(fill), level_(makeIndexedImage(kLevelWidth, kLevelHeight)), powerlevel_(level_.copy()),
      strip_(buildPaletteStrip(displayPalette())), working_(level_.copy())
{
    levelSaved();
    powerlevelSaved();
}

void LevelPictures::setStartPictures(Picture level, Picture powerlevel)
{
    level_ = std::move(level);
    powerlevel_ = std::move(powerlevel);
    levelSaved();
    powerlevelSaved();
}

LevelFileParts LevelPictures::read(const QString& path)
{
    return readLevelFileParts(path);
}

QString LevelPictures::shortLevelWarning(const QString& path, qint64 size)
{
    if (size >= kPixelBlockSize)
        return {};
    return QStringLiteral("%1: a level is %2 bytes; this one is %3, the rest is black")
        .arg(path).arg(kPixelBlockSize).arg(size);
}

// For a file of 1000 bytes, Black leaves the pixels past those bytes at index 0, while the other
// fill leaves what the last read of either tab put there. The caller gets a copy, since the
// working image is kept for the next read.
Picture LevelPictures::pixelsOf(const LevelFileParts& file, const Palette& palette)
{
    if (fill_ == ShortLevelFill::Black)
        working_ = makeIndexedImage(kLevelWidth, kLevelHeight, palette);
    else
        refitToPalette(working_, palette);
    readLevelPixels(file.start, working_);
    return working_.copy();
}

void LevelPictures::takeLevel(const LevelFileParts& file)
{
    level_ = pixelsOf(file, paletteOf(level_, displayPalette()));
}

void LevelPictures::takePowerlevel(const LevelFileParts& file, const QString& name)
{
    // Decoded before anything is assigned, because this call throws on a file too short for a
    // palette. A file of another size passes this check too, but its palette is then dropped and
    // the current one stays.
    const Palette palette = powerlevelTrailerPalette(file.end, name);
    if (isPowerlevelSize(file.size))
        setPowerlevelPalette(palette);
    // Must follow the palette change: the palette is taken from the powerlevel picture, which by
    // now has the file's own if it brought one.
    powerlevel_ = pixelsOf(file, paletteOf(powerlevel_, displayPalette()));
}

void LevelPictures::setPowerlevelPalette(const Palette& palette)
{
    // Strip and picture change together, as powerlevelPalette() answers from the strip while
    // takePowerlevel() asks the picture.
    strip_ = buildPaletteStrip(palette);
    refitToPalette(powerlevel_, palette);
}

void LevelPictures::startPowerlevel(const Palette& palette)
{
    strip_ = buildPaletteStrip(palette);
    powerlevel_ = makeIndexedImage(kLevelWidth, kLevelHeight, palette);
}

void LevelPictures::drawOntoLevel(const Picture& picture, DrawnIndices order)
{
    drawImage(level_, picture, 0, 0, order);
}

void LevelPictures::drawOntoPowerlevel(const Picture& picture, DrawnIndices order)
{
    // A paint program may trim, reorder or merge the powerlevel's table, or drop it for true colour:
    // as long as the colours are the powerlevel's own, its palette is the one meant.
    if (order == DrawnIndices::ExistingFirst && paletteHoldsColoursOf(powerlevelPalette(), picture)) {
        drawImage(powerlevel_, picture, 0, 0, order);
        return;
    }
    // A palette of its own makes the picture a new powerlevel: its own indices, where they mean its colours.
    drawPictureOntoPowerlevel(powerlevel_, strip_, picture);
}

void LevelPictures::saveLevel(const QString& path)
{
    // The saved copy is renewed only after the write returns, so a write that throws leaves the
    // tab modified.
    saveLevelFile(path, level_);
    levelSaved();
}

void LevelPictures::savePowerlevel(const QString& path)
{
    savePowerlevelFile(path, powerlevel_, strip_);
    powerlevelSaved();
}

void LevelPictures::levelSaved()
{
    savedLevel_ = level_;
}

void LevelPictures::powerlevelSaved()
{
    savedPowerlevel_ = powerlevel_;
    savedStrip_ = strip_;
}

bool LevelPictures::levelModified() const
{
    return savedLevel_ != level_;
}

bool LevelPictures::powerlevelModified() const
{
    // The strip is compared as well, so a change to the palette strip alone counts as an edit.
    return savedPowerlevel_ != powerlevel_ || savedStrip_ != strip_;
}

PictureState LevelPictures::state() const
{
    // Positions 0 to 3 are level, powerlevel, strip and working image; restore and both takeOpened
    // methods index by them.
    return {{level_, powerlevel_, strip_, working_}, {}};
}

void LevelPictures::restore(const PictureState& state)
{
    level_ = state.pictures[0];
    powerlevel_ = state.pictures[1];
    strip_ = state.pictures[2];
    working_ = state.pictures[3];
}

void LevelPictures::takeOpenedLevel(PictureState& state, const PictureState& now)
{
    state.pictures[0] = now.pictures[0];
    state.pictures[3] = now.pictures[3];
}

void LevelPictures::takeOpenedPowerlevel(PictureState& state, const PictureState& now)
{
    for (const size_t part : {size_t(1), size_t(2), size_t(3)})
        state.pictures[part] = now.pictures[part];
}

QByteArray LevelPictures::exePaletteBlock(const QString& path)
{
    return readFileRange(path, kExePaletteOffset, kPaletteBlockSize);
}

QByteArray LevelPictures::exePaletteBlockOf(const Picture& strip)
{
    return encodePaletteBlock(strip);
}

} // namespace vok
