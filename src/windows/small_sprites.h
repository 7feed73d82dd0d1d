#pragma once
// The small sprite sheet a table window (weapons, objects, constants) draws its previews from:
// the sprite window's sheet, handed over at start-up and read as it stands at each draw.

#include "palette/picture.h"

#include <QImage>

namespace vok {

class SmallSpriteSource {
public:
    // The sheet must outlive the window that reads it; nullptr reads a blank sheet.
    void setSheet(const Picture* sheet) { sheet_ = sheet; }

    // The sheet as it stands; without one, an all-zero 7 x 910 sheet.
    Picture sheet() const;

    // The 21 x 21 preview of small sprite k of the sheet, as a label shows it.
    QImage preview(qint64 k) const;

private:
    const Picture* sheet_ = nullptr;
};

} // namespace vok
