#include "windows/edit_history.h"

#include "platform/undo_steps.h"

#include <QCoreApplication>

#include "platform/guard.h"
#include "platform/ui.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace vok {

namespace {

bool isUndoOrRedoKey(const QKeyEvent* key)
{
    // The two redo combinations are tested by hand because the platform's standard redo key may be
    // just one of them, while the window binds both.
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

EditHistory::EditHistory(QWidget* window, SaveEdits save, FileChanged fileChanged)
    : QObject(window), window_(window), name_(window->windowTitle()), save_(std::move(save)),
      fileChanged_(std::move(fileChanged))
{
    undoAction = new QAction(QCoreApplication::translate("vok::EditHistory", "undo"), window);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = new QAction(QCoreApplication::translate("vok::EditHistory", "redo"), window);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    connect(undoAction, &QAction::triggered, this, guarded([this] { stack_.undo(); }));
    connect(redoAction, &QAction::triggered, this, guarded([this] { stack_.redo(); }));
    connect(&stack_, &QUndoStack::cleanChanged, this, [this] { showCaption(); });
    // An undo or redo can take the window back to what its file holds, or away from it.
    connect(&stack_, &QUndoStack::indexChanged, this, [this] { showCaption(); });
    // The window's edits have their own undo: the keys go to the window's steps instead.
    qApp->installEventFilter(this);
    window->installEventFilter(this);
}

EditHistory::~EditHistory()
{
    modified_ = {};
    disconnect(&stack_, nullptr, this, nullptr);
}

void EditHistory::startOver()
{
    stack_.clear();
    changedOnDisk_ = false;
    // Clearing an already clean stack emits no cleanChanged, so the caption is refreshed here to
    // drop the disk mark.
    showCaption();
}

bool EditHistory::mayDropEdits()
{
    if (!isModified())
        return true;
    switch (askUnsavedEdits(window_, {name_})) {
    case UnsavedEditsAnswer::SaveAll:
        // A save the user cancels returns false, which stops the open as well.
        return saveEdits();
    case UnsavedEditsAnswer::Discard:
        return true;
    case UnsavedEditsAnswer::Cancel:
        return false;
    }
    return false;
}

void EditHistory::showCaption()
{
    QString caption = name_;
    if (changedOnDisk_)
        caption += QCoreApplication::translate("vok::EditHistory", " (file changed on disk)");
    if (isModified())
        caption += QStringLiteral("[*]");
    if (window_->windowTitle() != caption)
        window_->setWindowTitle(caption);
    window_->setWindowModified(isModified());
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
        runGuarded([&] {
            changedOnDisk_ = fileChanged_ && fileChanged_();
            showCaption();
        });
        return false;
    }
    // Tab or a click elsewhere finishes the edit of a control: the typing after it is a step of its own.
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        finishEdit();
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_ && isUndoOrRedoKey(static_cast<QKeyEvent*>(event)))
        return true; // not accepted: the window's shortcut takes the key
    return false;
}

bool mayOverwriteChangedFile(QWidget* window, bool changed, const QString& path, const std::function<void()>& reload)
{
    if (!changed)
        return true;
    switch (askFileChanged(window, path)) {
    case FileChangedAnswer::Overwrite:
        return true;
    case FileChangedAnswer::Reload:
        // The reload replaces the edits, so nothing is left to write and the save stops.
        reload();
        return false;
    case FileChangedAnswer::Cancel:
        return false;
    }
    return false;
}

} // namespace vok
