/*
 * Derives an undo step limit from the size of a picture state.
 */
#include "model/picture_state.h"

#include <algorithm>

namespace vok {

int pictureUndoLimit(qint64 stateBytes)
{
    // States of 10 MiB make 20 MiB steps, so 10 fit in 200 MiB; zero bytes divides by 1.
    const qint64 stepBytes = std::max<qint64>(1, 2 * stateBytes);
    return int(std::clamp<qint64>(kMostPictureStepBytes / stepBytes, 1, kMostPictureSteps));
}

} // namespace vok
