#pragma once
// FileDropTarget: makes its owner window accept files dropped from the desktop, collects their full
// paths in drop order and raises filesDropped.

#include <QObject>
#include <QStringList>

class QWidget;

namespace vok {

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    explicit FileDropTarget(QWidget* owner);

    bool active() const { return active_; }
    void setActive(bool active);

    // The names of the last drop; the next drop replaces them.
    const QStringList& list() const { return droppedPaths_; }

    // Longest name kept of a dropped path, as the drop buffer holds 255 characters with its end mark.
    static constexpr int kMaxName = 254;

    // Takes a drop of these local paths, as the desktop delivers them.
    void takeDrop(const QStringList& paths);

signals:
    void filesDropped(int count, const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    bool active_ = false;
    QStringList droppedPaths_;
};

} // namespace vok
