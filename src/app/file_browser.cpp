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

    topBar = new QWidget(this);
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(0, 1, 1, 0);
    top->setSpacing(2);
    driveBox = new QComboBox(topBar);
    driveBox->setFixedWidth(145);
    filterBox = new QComboBox(topBar);
    top->addWidget(driveBox);
    top->addWidget(filterBox, 1);
    layout->addWidget(topBar);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);
    layout->addWidget(splitter, 1);

    folderModel_ = new QFileSystemModel(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath(QString());
    folderTree = new QTreeView(splitter);
    folderTree->setModel(folderModel_);
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        folderTree->hideColumn(column);
    folderTree->header()->hide();

    fileModel_ = new QFileSystemModel(this);
    // Normal, read-only, hidden and system files alike; patterns ignore letter case.
    fileModel_->setFilter(QDir::Files | QDir::Hidden | QDir::System);
    fileModel_->setNameFilterDisables(false);
    auto* list = new FileList(splitter);
    list->onReselect = [this] { vok::runGuarded([this] { openSelectedFile(); }); };
    fileList = list;
    fileList->setModel(fileModel_);
    splitter->setSizes({145, 155});

    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            driveBox->addItem(volume.rootPath());
    for (const vok::FileFilter& entry : vok::parseFileFilter(kFilter))
        filterBox->addItem(entry.description);
    // Names for a screen reader: none of the four shows a caption.
    driveBox->setAccessibleName(QStringLiteral("drive"));
    filterBox->setAccessibleName(QStringLiteral("file type"));
    folderTree->setAccessibleName(QStringLiteral("folders"));
    fileList->setAccessibleName(QStringLiteral("files"));

    connect(driveBox, &QComboBox::textActivated, this,
            vok::guarded([this](const QString& root) { setFolder(root); }));
    connect(filterBox, &QComboBox::currentIndexChanged, this, vok::guarded([this](int i) { applyFilter(i); }));
    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            vok::guarded([this](const QModelIndex& index) {
                if (index.isValid())
                    setFolder(folderModel_->filePath(index));
            }));

    // By mouse or by keyboard, every change of the selected file opens it.
    connect(fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            vok::guarded([this, list] {
                if (list->userInput())
                    openSelectedFile();
            }));

    // The folder tree fills in the background: show the current folder once its parents are read.
    connect(folderModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (pendingFolder_.startsWith(loaded))
            showPendingFolder();
    });

    applyFilter(0);
    setFolder(QDir::currentPath());
}

void FileBrowser::showPendingFolder()
{
    const QModelIndex dirIndex = folderModel_->index(pendingFolder_);
    if (!dirIndex.isValid())
        return;
    QSignalBlocker block(folderTree->selectionModel());
    folderTree->setCurrentIndex(dirIndex);
    for (QModelIndex up = dirIndex; up.isValid(); up = up.parent())
        folderTree->expand(up);
    folderTree->scrollTo(dirIndex);
}

void FileBrowser::applyFilter(int entry)
{
    const QList<vok::FileFilter> entries = vok::parseFileFilter(kFilter);
    if (entry >= 0 && entry < entries.size())
        fileModel_->setNameFilters(entries[entry].patterns);
}

void FileBrowser::setFolder(const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    // A file of the folder left behind stays neither selected nor current.
    fileList->selectionModel()->clear();
    fileList->setRootIndex(fileModel_->setRootPath(path));
    pendingFolder_ = path;
    showPendingFolder();
    for (int i = 0; i < driveBox->count(); ++i)
        if (path.startsWith(driveBox->itemText(i)))
            driveBox->setCurrentIndex(i); // the longest matching root is listed last
}

QString FileBrowser::folder() const
{
    return fileModel_->rootPath();
}

QString FileBrowser::selectedPath() const
{
    const QModelIndex index = fileList->currentIndex();
    return index.isValid() ? fileModel_->filePath(index) : QString();
}

void FileBrowser::openSelectedFile()
{
    // Here the window is shown before the file is loaded; the browser keeps its selection.
    targets_.open(selectedPath(), FileOpeners::Order::ShowThenLoad);
}
