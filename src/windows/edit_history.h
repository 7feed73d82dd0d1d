#pragma once
// EditHistory: the undo stack of one editor window. It puts Ctrl+Z (undo) and Ctrl+Shift+Z or
// Ctrl+Y (redo) on the window, marks the window modified while the stack is not at its clean
// state ("[*]" in the caption only then, so an unmodified caption is the window's own), and says
// in the caption when the window's file changed on disk while it was hidden or in the background.
// The toolkit finds each window's history to ask before unsaved edits are lost.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

class QAction;
class QWidget;

namespace vok {

class EditHistory : public QObject {
    Q_OBJECT
public:
    // Saves the window's edits for the question before a quit: false when nothing was saved (the
    // user cancelled a question on the way).
    using SaveEdits = std::function<bool()>;
    // Whether the window's file changed on disk since the window read or saved it.
    using FileChanged = std::function<bool()>;

    EditHistory(QWidget* window, SaveEdits save, FileChanged fileChanged = {});
    // The window's members the modified test reads are gone by now: the stack's last signals go
    // nowhere.
    ~EditHistory() override;

    QUndoStack& stack() { return stack_; }
    // Whether the window holds edits its file lacks: the window's own record of what changed since
    // its open or last save when it gives one, otherwise whether the stack left its clean state.
    bool isModified() const { return modified_ ? modified_() : !stack_.isClean(); }
    void setModifiedTest(std::function<bool()> modified)
    {
        modified_ = std::move(modified);
        showCaption();
    }
    // The record of what changed moved without a step (a save of one part, a reload).
    void refresh() { showCaption(); }
    // The window's caption without the marks.
    QString windowName() const { return name_; }
    // A window that shows another document (the mod window, another mod) takes its new caption.
    void setWindowName(const QString& name)
    {
        name_ = name;
        showCaption();
    }
    QWidget* window() const { return window_; }

    // A file was read into the window: nothing before it can be undone.
    void startOver();
    // The window's edits were saved.
    void markSaved()
    {
        stack_.setClean();
        showCaption();
    }
    bool saveEdits() { return save_(); }
    // The edit of a control ended (the focus left it): the next edit starts a step of its own.
    void finishEdit()
    {
        if (finishEdit_)
            finishEdit_();
    }
    // What ends the edit of a control in the window's steps (its UndoableEdits::finishEdit).
    void setFinishEdit(std::function<void()> finish) { finishEdit_ = std::move(finish); }

    // Before an open replaces the window's edits: asks whether to save them first; false when the
    // open is to stop.
    bool mayDropEdits();

    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCaption();

    QWidget* window_;
    QString name_;
    QUndoStack stack_;
    SaveEdits save_;
    FileChanged fileChanged_;
    std::function<bool()> modified_;
    std::function<void()> finishEdit_;
    bool changedOnDisk_ = false;
};

// Before a save into `path` when the file changed on disk since the window read or saved it: asks
// whether to overwrite it, reload it (`reload`) or cancel. True when the save may go on.
bool mayOverwriteChangedFile(QWidget* window, bool changed, const QString& path, const std::function<void()>& reload);

} // namespace vok
