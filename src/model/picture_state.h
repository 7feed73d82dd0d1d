#pragma once
// What a picture window's undo step holds: its pictures and their palette, and the limits on how
// many such steps are kept.

#include "palette/colour.h"
#include "palette/picture.h"

#include <QVector>
#include <vector>

namespace vok {

// What a picture window's step replaces: its pictures (sheets, a level, a font strip) and the
// palette they are shown in. Picture shares its pixels, so a state that is also the window's
// current picture costs no copy.
struct PictureState {
    std::vector<Picture> pictures;
    QVector<Rgb> palette;
    friend bool operator==(const PictureState&, const PictureState&) = default;
    // The bytes the state holds (pixels and colours), shared ones counted too.
    qint64 bytes() const
    {
        qint64 total = qint64(palette.size()) * qint64(sizeof(Rgb));
        for (const Picture& picture : pictures)
            total += picture.sizeInBytes();
        return total;
    }
};

// At most this many picture steps are kept per window and at most this many bytes of pictures in
// them; the oldest go first.
constexpr int kMostPictureSteps = 50;
constexpr qint64 kMostPictureStepBytes = qint64(200) << 20;

// The undo limit of a picture window whose steps hold states of `stateBytes` bytes each (a step
// holds two): the step count that keeps within both limits.
int pictureUndoLimit(qint64 stateBytes);

} // namespace vok
