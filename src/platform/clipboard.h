#pragma once
// Pictures on the clipboard, for pictures of any pixel format.

#include <QImage>

namespace vok {

// Puts the picture on the clipboard: for other programs as `image/png` and `image/bmp` (an 8-bit
// image as an indexed PNG and an 8-bit BMP, with its palette), and in our own form too.
void copyImageToClipboard(const QImage& image);
// The picture on the clipboard (our own form, else a PNG, else a BMP, else any picture); throws
// Error("Unsupported clipboard format") when there is none.
QImage pasteImageFromClipboard();

} // namespace vok
