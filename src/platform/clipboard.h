#pragma once
// Pictures on the clipboard, for pictures of any pixel format.

#include "palette/picture.h"

namespace vok {

// Puts the picture on the clipboard: for other programs as `image/png` and `image/bmp` (an 8-bit
// image as an indexed PNG and an 8-bit BMP, with its palette), and in our own form too.
void copyImageToClipboard(const Picture& image);
// The picture on the clipboard (our own form, else a PNG, else a BMP, else any picture); throws
// Error("Unsupported clipboard format") when there is none.
Picture pasteImageFromClipboard();

} // namespace vok
