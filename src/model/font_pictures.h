#pragma once
// FontPictures: the game font as the font window shows it and the font command converts it: the
// 8 x 2000 strip the game holds and the 120 x 126 font picture drawn from it, kept together (a
// change to the picture is carried into the strip). A read either succeeds whole or changes nothing.

#include "model/picture_state.h"
#include "palette/palette.h"

#include <QByteArray>
#include "palette/picture.h"
#include <QString>

namespace vok {

class FontPictures {
public:
    // No rows yet, a black picture.
    FontPictures();
    // The default font, its picture on black: what a command starts from.
    void startWithDefaultFont();
    // What a window starts with instead (an empty strip and a picture of its own).
    void setStart(Picture strip, Picture picture);

    const Picture& strip() const { return strip_; }
    const Picture& picture() const { return picture_; }

    // The font block of zeziv.exe; gives the bytes read (for a fingerprint of the block).
    QByteArray readExe(const QString& path);
    void readFontFile(const QString& path);
    // A picture drawn over the font picture's top-left corner; the strip follows it. ExistingFirst
    // keeps the indices of a font read from a file where a pixel shows their colour (a default font
    // has none to keep); PictureFirst replaces the font, which is then no file's any more.
    void drawPicture(const Picture& picture, DrawnIndices order);
    // Gives the block written.
    QByteArray writeExe(const QString& path) const;
    void writeFontFile(const QString& path) const;

    // The strip and the picture as one undo state.
    PictureState state() const;
    void restore(const PictureState& state);

private:
    Picture strip_;
    Picture picture_;
    Picture readBuffer_;
    bool fromFile_ = false;
};

} // namespace vok
