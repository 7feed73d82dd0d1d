/*
 * Copies pictures between the core's type and QImage, one row at a time in both directions. The
 * target is made first in a matching pixel format, then gets the colour table if it is an indexed
 * picture, then the rows. A null source, or a target that could not be made, gives a null result
 * before a row is copied.
 */
#include "platform/qimage_pictures.h"

#include <cstring>

namespace vok {

namespace {

QImage::Format qimageFormatOf(Picture::Format format)
{
    switch (format) {
    case Picture::Format_Indexed8:
        return QImage::Format_Indexed8;
    case Picture::Format_RGB32:
        return QImage::Format_RGB32;
    case Picture::Format_ARGB32:
        return QImage::Format_ARGB32;
    case Picture::Format_RGB888:
        return QImage::Format_RGB888;
    case Picture::Format_Grayscale8:
        return QImage::Format_Grayscale8;
    case Picture::Format_Invalid:
        break;
    }
    // Format_Invalid ends here; a QImage made with it is null, which toQImage() checks before
    // copying.
    return QImage::Format_Invalid;
}

} // namespace

QImage toQImage(const Picture& picture)
{
    if (picture.isNull())
        return QImage();
    QImage image(picture.width(), picture.height(), qimageFormatOf(picture.format()));
    if (image.isNull())
        return image;
    if (picture.format() == Picture::Format_Indexed8)
        image.setColorTable(picture.colorTable());
    // The length is the picture's, so its rows must not be longer than the QImage's, which are
    // padded to 4 bytes: 8 for 5 pixels of 8 bits.
    const size_t rowBytes = size_t(picture.bytesPerLine());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image.scanLine(y), picture.constScanLine(y), rowBytes);
    return image;
}

Picture toPicture(const QImage& image)
{
    if (image.isNull())
        return Picture();
    QImage source = image;
    Picture::Format format = Picture::Format_RGB32;
    switch (image.format()) {
    case QImage::Format_Indexed8:
        format = Picture::Format_Indexed8;
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        format = Picture::Format_Indexed8;
        // Picture has no 1-bit format, so the bits are widened to one index byte per pixel and the
        // row copy below fits.
        source = image.convertToFormat(QImage::Format_Indexed8);
        break;
    case QImage::Format_RGB888:
        format = Picture::Format_RGB888;
        break;
    case QImage::Format_Grayscale8:
        format = Picture::Format_Grayscale8;
        break;
    default:
        // `format` still holds its first value, Format_RGB32, which matches this conversion.
        source = image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    Picture picture(source.width(), source.height(), format);
    if (picture.isNull())
        return picture;
    if (format == Picture::Format_Indexed8)
        picture.setColorTable(source.colorTable());
    const size_t rowBytes = size_t(picture.bytesPerLine());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), source.constScanLine(y), rowBytes);
    return picture;
}

} // namespace vok
