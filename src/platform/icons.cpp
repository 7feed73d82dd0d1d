#include "platform/icons.h"

// A resource in a static library is only linked in when something refers to it by name.
static void registerIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace vok {

QIcon applicationIcon()
{
    registerIcons();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zeziv-vok-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace vok
