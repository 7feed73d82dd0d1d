#include "platform/clipboard.h"

#include "files/errors.h"

#include <QCoreApplication>
#include "formats/bitmap_file.h"
#include "formats/png_file.h"
#include "platform/qimage_pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vok {

namespace {

const char kOwnFormat[] = "application/x-zeziv-vok-bitmap";

} // namespace

void copyImageToClipboard(const Picture& image)
{
    // Other programs get the picture with its palette too: an 8-bit image as an indexed PNG and an
    // 8-bit BMP with its 256-entry table.
    auto* data = new QMimeData;
    const QByteArray bitmap = encodeBitmap(image);
    data->setData(QString::fromLatin1(kOwnFormat), bitmap);
    data->setData(QStringLiteral("image/png"), encodePng(image));
    data->setData(QStringLiteral("image/bmp"), bitmap);
    data->setImageData(toQImage(image));
    QGuiApplication::clipboard()->setMimeData(data);
}

Picture pasteImageFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data) {
        const QString own = QString::fromLatin1(kOwnFormat);
        if (data->hasFormat(own))
            return decodeBitmap(data->data(own), QCoreApplication::translate("vok::Clipboard", "The picture on the clipboard"));
        // A PNG first: paint programs that keep the palette on the clipboard offer it there.
        for (const char* mime : {"image/png", "image/bmp", "image/x-bmp"}) {
            if (data->hasFormat(QString::fromLatin1(mime))) {
                QImage image = QImage::fromData(data->data(QString::fromLatin1(mime)));
                if (!image.isNull())
                    return toPicture(image);
            }
        }
        if (data->hasImage()) {
            const QImage image = qvariant_cast<QImage>(data->imageData());
            if (!image.isNull())
                return toPicture(image);
        }
    }
    throw Error(QCoreApplication::translate("vok::Clipboard", "Unsupported clipboard format"));
}

} // namespace vok
