#include "app/file_browser.h"

#include "platform/application.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QSplitter>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>


namespace {

const QString kFilter = QStringLiteral("*.lev;*.chr|*.lev;*.chr|*.lev|*.lev|*.chr|*.chr");

// The file list tells the user's own selections apart from the model's: when a listed file is
// deleted or renamed the model moves the selection to a neighbour, which must open nothing.
class FileList : public QListView {
public:
    using QListView::QListView;

    bool userInput() const { return userInput_; }
    std::function<void()> onReselect; // a left press on the file already selected

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPersistentModelIndex before = currentIndex();
        byUser([&] { QListView::mousePressEvent(event); });
        if (event->button() == Qt::LeftButton && before.isValid() && currentIndex() == before
            && indexAt(event->position().toPoint()) == before && onReselect)
            onReselect();
    }
    void mouseMoveEvent(QMouseEvent* event) override { byUser([&] { QListView::mouseMoveEvent(event); }); }
    void keyPressEvent(QKeyEvent* event) override { byUser([&] { QListView::keyPressEvent(event); }); }

private:
    template <class F>
    void byUser(F&& f)
    {
        const bool outer = userInput_;
        userInput_ = true;
        f();
        userInput_ = outer;
    }

    bool userInput_ = false;
};

} // namespace

FileBrowser::FileBrowser(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("browser_wnd"));
    setWindowTitle(QStringLiteral("browser"));
    resize(303, 232);
    move(172, 227);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 1, 1, 0);
    top->setSpacing(2);
    DriveComboBox1 = new QComboBox(Panel1);
    DriveComboBox1->setFixedWidth(145);
    FilterComboBox1 = new QComboBox(Panel1);
    top->addWidget(DriveComboBox1);
    top->addWidget(FilterComboBox1, 1);
    layout->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(3);
    layout->addWidget(Splitter1, 1);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QString());
    DirectoryListBox1 = new QTreeView(Splitter1);
    DirectoryListBox1->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();

    files_ = new QFileSystemModel(this);
    // Normal, read-only, hidden and system files alike; patterns ignore letter case.
    files_->setFilter(QDir::Files | QDir::Hidden | QDir::System);
    files_->setNameFilterDisables(false);
    auto* fileList = new FileList(Splitter1);
    fileList->onReselect = [this] { vok::runGuarded([this] { FileListBox1Click(); }); };
    FileListBox1 = fileList;
    FileListBox1->setModel(files_);
    Splitter1->setSizes({145, 155});

    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveComboBox1->addItem(volume.rootPath());
    for (const vok::FileFilter& entry : vok::parseFileFilter(kFilter))
        FilterComboBox1->addItem(entry.description);

    connect(DriveComboBox1, &QComboBox::textActivated, this,
            vok::guarded([this](const QString& root) { setFolder(root); }));
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, vok::guarded([this](int i) { applyFilter(i); }));
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            vok::guarded([this](const QModelIndex& index) {
                if (index.isValid())
                    setFolder(folders_->filePath(index));
            }));

    // By mouse or by keyboard, every change of the selected file opens it.
    connect(FileListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            vok::guarded([this, fileList] {
                if (fileList->userInput())
                    FileListBox1Click();
            }));

    // The folder tree fills in the background: show the current folder once its parents are read.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (pendingFolder_.startsWith(loaded))
            showPendingFolder();
    });

    applyFilter(0);
    setFolder(QDir::currentPath());
}

void FileBrowser::showPendingFolder()
{
    const QModelIndex dirIndex = folders_->index(pendingFolder_);
    if (!dirIndex.isValid())
        return;
    QSignalBlocker block(DirectoryListBox1->selectionModel());
    DirectoryListBox1->setCurrentIndex(dirIndex);
    for (QModelIndex up = dirIndex; up.isValid(); up = up.parent())
        DirectoryListBox1->expand(up);
    DirectoryListBox1->scrollTo(dirIndex);
}

void FileBrowser::applyFilter(int entry)
{
    const QList<vok::FileFilter> entries = vok::parseFileFilter(kFilter);
    if (entry >= 0 && entry < entries.size())
        files_->setNameFilters(entries[entry].patterns);
}

void FileBrowser::setFolder(const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    // A file of the folder left behind stays neither selected nor current.
    FileListBox1->selectionModel()->clear();
    FileListBox1->setRootIndex(files_->setRootPath(path));
    pendingFolder_ = path;
    showPendingFolder();
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (path.startsWith(DriveComboBox1->itemText(i)))
            DriveComboBox1->setCurrentIndex(i); // the longest matching root is listed last
}

QString FileBrowser::folder() const
{
    return files_->rootPath();
}

QString FileBrowser::selectedPath() const
{
    const QModelIndex index = FileListBox1->currentIndex();
    return index.isValid() ? files_->filePath(index) : QString();
}

void FileBrowser::FileListBox1Click()
{
    // Here the window is shown before the file is loaded; the browser keeps its selection.
    targets_.open(selectedPath(), FileOpeners::Order::ShowThenLoad);
}
