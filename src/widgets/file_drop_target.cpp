#include "widgets/file_drop_target.h"

#include "platform/ui.h"

#include <QCoreApplication>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vok {

FileDropTarget::FileDropTarget(QWidget* owner) : QObject(owner), owner_(owner)
{
    owner_->installEventFilter(this);
    // active_ is still false here, so the owner refuses drops until setActive(true).
    setActive(active_);
}

void FileDropTarget::setActive(bool active)
{
    active_ = active;
    owner_->setAcceptDrops(active);
}

void FileDropTarget::takeDrop(const QStringList& paths)
{
    droppedPaths_.clear();
    for (const QString& path : paths)
        droppedPaths_.append(path.left(kMaxName));
    // Only the first name is opened; cut to the limit it would name another file, or none.
    if (!paths.isEmpty() && paths.front().size() > kMaxName) {
        showMessage(owner_, QCoreApplication::translate("vok::FileDropTarget", "%1: the path is %2 characters long; a dropped file opens only with a "
                                           "path of at most %3 characters. Move it to a shorter path, or open it "
                                           "with the window's own \"open\".")
                                .arg(paths.front())
                                .arg(paths.front().size())
                                .arg(kMaxName));
        return;
    }
    if (!droppedPaths_.isEmpty())
        emit filesDropped(int(droppedPaths_.size()), droppedPaths_);
}

namespace {

QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    return paths;
}

} // namespace

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_ && active_) {
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (!localPaths(e->mimeData()).isEmpty())
                e->acceptProposedAction();
            // Returning true keeps the event from the owner's own handlers, accepted or not.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList paths = localPaths(e->mimeData());
            e->acceptProposedAction();
            takeDrop(paths);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vok
