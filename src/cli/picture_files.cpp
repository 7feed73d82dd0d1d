/*
 * Loads PNG and BMP pictures for the commands, putting the path before a failed load's message,
 * and saves them as PNG or, for every other extension, through the bitmap writer.
 */
#include "cli/picture_files.h"

#include "platform/bitmaps.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <QBuffer>
#include <QImageWriter>

namespace vok::cli {

bool isPictureFile(const QString& path)
{
    const QString ext = lowerExtension(path);
    return ext == QLatin1String(".png") || ext == QLatin1String(".bmp");
}

QImage readPicture(const QString& path)
{
    try {
        return loadBitmapFile(path);
    } catch (const OpenError&) {
        // An OpenError passes on unchanged, so callers can still catch it by its own type.
        throw;
    } catch (const Error& e) {
        throw Error(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

void writePicture(const QString& path, const QImage& image)
{
    if (lowerExtension(path) != QLatin1String(".png")) {
        saveBitmapFile(image, path);
        return;
    }
    // The PNG is encoded in memory first: a picture the writer refuses throws before the file at
    // `path` is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw InOutError(path, writer.errorString());
    saveFileAtomically(path, bytes);
}

bool isPaletteFile(const QString&)
{
    return false;
}

Palette readPaletteFile(const QString& path, const Palette&)
{
    throw Error(QStringLiteral("%1: palette files cannot be read yet").arg(path));
}

void writePaletteFile(const QString& path, const Palette&)
{
    throw Error(QStringLiteral("%1: palette files cannot be written yet").arg(path));
}

} // namespace vok::cli
