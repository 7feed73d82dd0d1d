#include "platform/picture_dialogs.h"

#include "formats/picture_files.h"
#include "platform/ui.h"

namespace vok {

bool askOpenPicture(QWidget* parent, QImage& picture)
{
    const QString name = askOpenFile(parent, pictureDialogFilter());
    if (name.isEmpty())
        return false;
    picture = readPicture(name);
    return true;
}

bool askSavePicture(QWidget* parent, const QImage& picture)
{
    const QString name = askSaveFile(parent, pictureDialogFilter());
    if (name.isEmpty())
        return false;
    writePicture(pictureSaveName(name), picture);
    return true;
}

} // namespace vok
