#pragma once
// SpriteSheets: the three sheets of a sprite file and the exchange picture they go in and out
// through, as the sprite window shows them and the sprite conversions work on them. They start
// as the built-in sheets.

#include "model/picture_state.h"
#include "palette/palette.h"

#include "palette/picture.h"
#include <QString>

namespace vok {

struct SpriteSheets {
    SpriteSheets();

    // Large (16 x 1760), small (7 x 910) and smallest (4 x 120) sprites.
    Picture large;
    Picture small;
    Picture smallest;
    // The exchange picture: 8-bit with the display palette, also after a true-colour import.
    Picture exchange;

    // Reads the sheets of a sprite file through the reader's working image; throws
    // Error("<path>: file is too small !") for a short file before any change, and a sheet read
    // before a later failure stays.
    void read(const QString& path);
    void write(const QString& path) const;
    // The exchange picture made anew from the sheets.
    const Picture& rebuildExchange();
    // A picture into the sheets, drawn with its own indices (ExistingFirst: over a file's sheets,
    // whose indices a pixel of their colour keeps); then fitted for the next export.
    void applyExchange(const Picture& picture, DrawnIndices order);

    // The sheets and the exchange picture as one undo state.
    PictureState state() const;
    // Assigned, not replaced: the sheets stay at their addresses.
    void restore(const PictureState& state);

private:
    Picture working_;
};

} // namespace vok
