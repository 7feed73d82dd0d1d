#pragma once
// LevelPictures: what the level window shows and what the level commands work on: the plain
// level (always in the display palette), the powerlevel and its palette strip, and the working
// image a level file is read through. A file is read whole before anything changes, so a read
// that fails leaves every picture as it was. The model also keeps the pictures as last read or
// saved, tab by tab, to say which tab holds edits its file lacks.

#include "formats/level_file.h"
#include "model/picture_state.h"
#include "palette/palette.h"

#include "palette/picture.h"
#include <QString>

namespace vok {

// How a level shorter than its pixel block fills the pixels past its end.
enum class ShortLevelFill {
    // The level window: the working image both tabs share keeps the pixels of the level read
    // before it (as the game's own editor shows a short file).
    PreviousLevel,
    // The commands: every conversion starts from black (index 0).
    Black,
};

class LevelPictures {
public:
    explicit LevelPictures(ShortLevelFill fill);

    ShortLevelFill shortLevelFill() const { return fill_; }

    // The pictures a window starts with (drawn by it); they count as read.
    void setStartPictures(Picture level, Picture powerlevel);

    const Picture& level() const { return level_; }
    const Picture& powerlevel() const { return powerlevel_; }
    const Picture& strip() const { return strip_; }
    Palette powerlevelPalette() const { return stripPalette(strip_); }

    // Reads a level file (at most its pixel block and its last 778 bytes); throws OpenError /
    // InOutError and changes nothing.
    static LevelFileParts read(const QString& path);
    // The warning a command gives for a level shorter than its pixel block, "FILE: a level is
    // 176400 bytes; this one is N, the rest is black"; empty for one that is not short.
    static QString shortLevelWarning(const QString& path, qint64 size);

    // The file's pixels into the plain level, through the working image in the display palette.
    void takeLevel(const LevelFileParts& file);
    // The file's pixels into the powerlevel; a file of the powerlevel's size brings its palette.
    // Throws Error("<name>: Stream read error") before any change when the file is too short to
    // hold a palette, whatever its size.
    void takePowerlevel(const LevelFileParts& file, const QString& name);

    // A new strip from `palette`, the powerlevel refitted to it.
    void setPowerlevelPalette(const Palette& palette);
    // A black powerlevel (index 0) in `palette`.
    void startPowerlevel(const Palette& palette);
    // A picture drawn onto the plain level at its top-left corner, fitted to the display palette;
    // ExistingFirst where it goes over a file's level, whose indices a pixel of their colour keeps.
    void drawOntoLevel(const Picture& picture, DrawnIndices order);
    // A picture brought onto the powerlevel at its top-left corner. Drawn over a file's powerlevel
    // (ExistingFirst) whose palette holds every colour the picture shows, the palette stays and the
    // picture is drawn as onto the level; otherwise the powerlevel takes the picture's palette (a
    // short table keeps the entries past its end, a true-colour picture keeps the palette whole)
    // and its indices.
    void drawOntoPowerlevel(const Picture& picture, DrawnIndices order);

    void saveLevel(const QString& path);
    void savePowerlevel(const QString& path);
    // The file's pictures are those the window shows: after a read that was not an edit.
    void levelSaved();
    void powerlevelSaved();
    // Whether a tab's pictures differ from those last read or saved.
    bool levelModified() const;
    bool powerlevelModified() const;

    // Both tabs' pictures, the strip and the working image, as one undo state.
    PictureState state() const;
    void restore(const PictureState& state);
    // Into an undo state, the parts of `now` an open of that tab replaced (the tab's pictures and
    // the working image), so that the state keeps only what it holds of the other tab.
    static void takeOpenedLevel(PictureState& state, const PictureState& now);
    static void takeOpenedPowerlevel(PictureState& state, const PictureState& now);

    // The palette block of a game executable, as its file holds it and as a strip writes it: what
    // a window's fingerprint of the palette it read or installed is taken of.
    static QByteArray exePaletteBlock(const QString& path);
    static QByteArray exePaletteBlockOf(const Picture& strip);

private:
    // The pixels of `file` in `palette`, as the fill choice says.
    Picture pixelsOf(const LevelFileParts& file, const Palette& palette);

    ShortLevelFill fill_;
    Picture level_;
    Picture powerlevel_;
    Picture strip_;
    Picture working_;
    Picture savedLevel_;
    Picture savedPowerlevel_;
    Picture savedStrip_;
};

} // namespace vok
