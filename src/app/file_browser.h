#pragma once
// FileBrowser: lists the sprite and level files of a folder; selecting one opens it in its editor.

#include "app/file_openers.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListView;
class QSplitter;
class QTreeView;

namespace vok {

class FileBrowser : public QWidget {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget* parent = nullptr);

    // The editor windows the browser opens files in.
    using Targets = FileOpeners;
    void setTargets(const Targets& targets) { targets_ = targets; }

    QWidget* topBar; // the drive and filter boxes
    QComboBox* driveBox;
    QComboBox* filterBox;
    QTreeView* folderTree;
    QSplitter* splitter; // folder tree on the left, file list on the right
    QListView* fileList;

    // Opens the selected file in its editor window.
    void openSelectedFile();

    // Shows this folder in the folder and file lists.
    void setFolder(const QString& folder);
    QString folder() const;
    // The full path of the selected file, empty when nothing is selected.
    QString selectedPath() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startListing();
    void applyFilter(int entry);
    void showPendingFolder();
    // Narrows the folder tree's indentation until the names of the current folder, of the folders
    // above it and of its subfolders fit whole.
    void fitFolderIndentation();
    // Where a row's text begins, from the row's left edge.
    int folderTextStart() const;

    QFileSystemModel* folderModel_;
    QFileSystemModel* fileModel_;
    Targets targets_;
    QString pendingFolder_;
    QString startFolder_; // the current folder at start, listed when the browser is first shown
    bool listing_ = false;
};

} // namespace vok
