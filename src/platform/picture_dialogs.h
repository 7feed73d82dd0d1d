#pragma once
// The picture dialogs of every picture window.

#include "palette/picture.h"

class QWidget;

namespace vok {

// The picture dialogs of every picture window, through the seam in ui.h with pictureDialogFilter()
// of what they read or write.
// Asks for a picture to open and reads it into `picture`; false when cancelled (a file that fails
// to read throws and leaves `picture` as it was).
bool askOpenPicture(QWidget* parent, Picture& picture);
// Asks for a name and writes the picture under pictureSaveName of it; false when cancelled.
bool askSavePicture(QWidget* parent, const Picture& picture);

} // namespace vok
