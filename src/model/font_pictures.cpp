/*
 * Keeps a font in two forms that must agree. Reading or loading the default fills the strip and
 * derives the picture from it; drawing goes the other way, from picture to strip. Writing uses the
 * strip alone, so each change has to reach it first.
 */
#include "model/font_pictures.h"

#include "formats/font_data.h"
#include "palette/palette.h"

namespace vok {

FontPictures::FontPictures()
    : picture_(makeIndexedImage(kFontPictureWidth, kFontPictureHeight)), readBuffer_(makeFontReadBuffer())
{
}

void FontPictures::startWithDefaultFont()
{
    strip_ = defaultFontStrip();
    stripToPicture(strip_, picture_);
    fromFile_ = false;
}

void FontPictures::setStart(Picture strip, Picture picture)
{
    strip_ = std::move(strip);
    picture_ = std::move(picture);
    fromFile_ = false;
}

QByteArray FontPictures::readExe(const QString& path)
{
    const QByteArray block = readExeFontBlock(path);
    strip_ = exeFontFromBlock(block, readBuffer_);
    stripToPicture(strip_, picture_);
    fromFile_ = true;
    return block;
}

void FontPictures::readFontFile(const QString& path)
{
    strip_ = vok::readFontFile(path, readBuffer_);
    stripToPicture(strip_, picture_);
    fromFile_ = true;
}

void FontPictures::drawPicture(const Picture& picture, DrawnIndices order)
{
    // PictureFirst clears the flag for later calls too: an ExistingFirst draw after it is also
    // done as PictureFirst, until a font is read again.
    if (order == DrawnIndices::PictureFirst)
        fromFile_ = false;
    drawImage(picture_, picture, 0, 0, fromFile_ ? order : DrawnIndices::PictureFirst);
    pictureToStrip(picture_, strip_);
}

QByteArray FontPictures::writeExe(const QString& path) const
{
    return writeExeFont(path, strip_);
}

void FontPictures::writeFontFile(const QString& path) const
{
    vok::writeFontFile(path, strip_);
}

PictureState FontPictures::state() const
{
    // The order is strip, then picture; restore takes them back by these positions.
    return {{strip_, picture_}, {}};
}

void FontPictures::restore(const PictureState& state)
{
    strip_ = state.pictures[0];
    picture_ = state.pictures[1];
}

} // namespace vok
