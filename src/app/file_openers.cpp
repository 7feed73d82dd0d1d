#include "app/file_openers.h"

#include "platform/application.h"
#include "files/files.h"

namespace vok {

void FileOpeners::open(const QString& path, Order order) const
{
    const QString ext = vok::lowerExtension(path);
    QWidget* window = nullptr;
    const std::function<void(const QString&)>* load = nullptr;
    if (ext == QLatin1String(".chr")) {
        window = sprites;
        load = &loadSpriteFile;
    } else if (ext == QLatin1String(".lev")) {
        window = levels;
        load = &loadLevelFile;
    } else {
        return;
    }
    // A minimised window is visible to Qt, yet the user would not see the file arrive in it.
    if (order == Order::ShowThenLoad && window && (!window->isVisible() || window->isMinimized()))
        vok::showWindow(window);
    if (*load)
        (*load)(path);
    if (order == Order::LoadThenShow && window)
        vok::showWindow(window);
}

} // namespace vok
