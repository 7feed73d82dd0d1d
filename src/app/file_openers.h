#pragma once
// The sprite and level windows as the launcher's drop target and the file browser open files in them.

#include <QString>
#include <QWidget>

#include <functional>

namespace vok {

struct FileOpeners {
    QWidget* sprites = nullptr;
    QWidget* levels = nullptr;
    // Load a file into the sprite window and into the level window; both do nothing for a missing file.
    std::function<void(const QString&)> loadSpriteFile;
    std::function<void(const QString&)> loadLevelFile;

    // The drop target loads first, so the window opens with the new contents; the browser shows a
    // hidden or minimised window first (normal and in front) and then loads into it.
    enum class Order { LoadThenShow, ShowThenLoad };

    // Opens a file whose lower-cased extension is ".chr" or ".lev" in its window; any other does nothing.
    void open(const QString& path, Order order) const;
};

} // namespace vok
