#pragma once
// FileBrowser: lists the sprite and level files of a folder; selecting one opens it in its editor.

#include "app/file_openers.h"

#include <QWidget>


class QComboBox;
class QFileSystemModel;
class QListView;
class QSplitter;
class QTreeView;

class FileBrowser : public QWidget {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget* parent = nullptr);

    // The editor windows the browser opens files in.
    using Targets = FileOpeners;
    void setTargets(const Targets& targets) { targets_ = targets; }

    QWidget* Panel1;
    QComboBox* DriveComboBox1;
    QComboBox* FilterComboBox1;
    QTreeView* DirectoryListBox1;
    QSplitter* Splitter1;
    QListView* FileListBox1;

    void FileListBox1Click();

    // Shows this folder in the folder and file lists.
    void setFolder(const QString& folder);
    QString folder() const;
    // The full path of the selected file, empty when nothing is selected.
    QString selectedPath() const;

private:
    void applyFilter(int entry);
    void showPendingFolder();

    QFileSystemModel* folders_;
    QFileSystemModel* files_;
    Targets targets_;
    QString pendingFolder_;
};
