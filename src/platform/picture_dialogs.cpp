/*
 * Joins the file dialogs of the user interface to the reading and writing of picture files: an
 * empty name from the dialog ends either call with false before a file is touched.
 */
#include "platform/picture_dialogs.h"

#include "formats/exchange_formats.h"
#include "platform/ui.h"

namespace vok {

bool askOpenPicture(QWidget* parent, Picture& picture)
{
    const QString name = askOpenFile(parent, pictureDialogFilter(FileAccess::Read));
    if (name.isEmpty())
        return false;
    picture = readPicture(name);
    return true;
}

bool askSavePicture(QWidget* parent, const Picture& picture)
{
    const QString name = askSaveFile(parent, pictureDialogFilter(FileAccess::Write));
    if (name.isEmpty())
        return false;
    writePicture(pictureSaveName(name), picture);
    return true;
}

} // namespace vok
