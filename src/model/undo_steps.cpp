/*
 * Sizes a picture window's undo stack by the memory its steps take, then pushes through pushStep.
 */
#include "model/undo_steps.h"

#include <algorithm>

namespace vok {

int pictureUndoLimit(qint64 stateBytes)
{
    // At least 1, since empty states would divide by zero; states of 10 MiB make steps of 20 MiB
    // and a limit of 10.
    const qint64 stepBytes = std::max<qint64>(1, 2 * stateBytes);
    return int(std::clamp<qint64>(kMostPictureStepBytes / stepBytes, 1, kMostPictureSteps));
}

bool pushPictureStep(QUndoStack& stack, const QString& text, PictureState before, PictureState after,
                     StateStep<PictureState>::Restore restore)
{
    // QUndoStack accepts a new limit only while it is empty.
    if (stack.count() == 0)
        stack.setUndoLimit(pictureUndoLimit(std::max(before.bytes(), after.bytes())));
    return pushStep(stack, text, std::move(before), std::move(after), std::move(restore));
}

} // namespace vok
