#include "app/file_browser.h"

#include "platform/application.h"

#include <QCoreApplication>
#include "files/files.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/accessibility.h"
#include "widgets/list_focus.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSplitter>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vok {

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

// Rows of the folder and file lists are 16 pixels high, whatever the style would make them.
class SixteenPixelRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};

// The folder tree tells the browser when its width changes, so that the names can be fitted again.
class FolderTree : public QTreeView {
public:
    using QTreeView::QTreeView;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTreeView::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// How far each level of the folder tree indents at most: the branch arrow still fits.
constexpr int kFolderIndent = 12;
// How far it indents at least, however deep, so that the hierarchy stays in sight.
constexpr int kLeastFolderIndent = 3;
// The characters of a name that still show when it is cut (its start and end, the middle elided).
constexpr int kLeastNameCharacters = 10;

enum class Picture { Level, Sprites, File, Folder, Drive };

// Simple 16 x 16 file-type pictures for a desktop without an icon theme.
QIcon drawPicture(Picture which)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (which) {
    case Picture::Level: // sky, ground and a hill
        p.fillRect(1, 2, 14, 12, QColor(84, 84, 252));
        p.fillRect(1, 10, 14, 4, QColor(108, 56, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 172, 60));
        p.drawEllipse(QRect(5, 6, 9, 7));
        p.setPen(QColor(40, 40, 40));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 1, 15, 13);
        break;
    case Picture::Sprites: // a sheet of small coloured cells
        p.fillRect(2, 0, 12, 16, QColor(252, 0, 252));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.fillRect(3 + 6 * col, 1 + 5 * row, 4, 4, row == col ? QColor(252, 216, 0) : QColor(84, 216, 84));
        p.setPen(QColor(40, 40, 40));
        p.drawRect(2, 0, 11, 15);
        break;
    case Picture::File: // a page with a folded corner
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 15), QPoint(3, 15)}));
        p.drawLine(10, 0, 10, 3);
        p.drawLine(10, 3, 13, 3);
        break;
    case Picture::Folder:
        p.setPen(QColor(120, 80, 0));
        p.setBrush(QColor(236, 196, 72));
        p.drawRect(0, 4, 15, 10);
        p.drawRect(0, 2, 6, 2);
        break;
    case Picture::Drive:
        p.setPen(QColor(64, 64, 64));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(0, 5, 15, 7);
        p.fillRect(11, 8, 2, 2, QColor(0, 160, 0));
        break;
    }
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

// File-type pictures: the desktop icon theme's where it has them, otherwise our own. The model
// asks from its background thread, so everything is decided and drawn here, on the GUI thread.
class FileTypePictures : public QFileIconProvider {
public:
    FileTypePictures()
        : useTheme_(!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QStringLiteral("folder"))
                    && QIcon::hasThemeIcon(QStringLiteral("text-x-generic"))),
          level_(drawPicture(Picture::Level)), sprites_(drawPicture(Picture::Sprites)),
          file_(drawPicture(Picture::File)), folder_(drawPicture(Picture::Folder)), drive_(drawPicture(Picture::Drive))
    {
    }

    QIcon icon(IconType type) const override
    {
        if (useTheme_)
            return QFileIconProvider::icon(type);
        switch (type) {
        case Computer:
        case Drive:
        case Network:
            return drive_;
        case Folder:
        case Desktop:
        case Trashcan:
            return folder_;
        case File:
            break;
        }
        return file_;
    }

    QIcon icon(const QFileInfo& info) const override
    {
        if (useTheme_)
            return QFileIconProvider::icon(info);
        if (info.isRoot())
            return drive_;
        if (info.isDir())
            return folder_;
        const QString extension = vok::lowerExtension(info.fileName());
        if (extension == QLatin1String(".lev"))
            return level_;
        if (extension == QLatin1String(".chr"))
            return sprites_;
        return file_;
    }

private:
    const bool useTheme_;
    const QIcon level_, sprites_, file_, folder_, drive_;
};

// One set for every browser, made on first use and kept to the end of the run: the models ask
// for pictures from their background threads for as long as they live.
QFileIconProvider* fileTypePictures()
{
    static FileTypePictures* const pictures = new FileTypePictures;
    return pictures;
}

} // namespace

FileBrowser::FileBrowser(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    // Its lists of folders and file types are read by their names, not their current items.
    vok::installControlAccessibility();
    setObjectName(QStringLiteral("browser_wnd"));
    setWindowTitle(QCoreApplication::translate("vok::FileBrowser", "browser"));
    resize(303, 232);
    move(172, 227);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The drive box 145 x 19 at (0, 1) and the filter box 155 x 21 at (147, 0), in a bar as high
    // as they reach.
    topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("Panel1"));
    topBar->setFixedHeight(21);
    driveBox = new QComboBox(topBar);
    driveBox->setObjectName(QStringLiteral("DriveComboBox1"));
    driveBox->setGeometry(0, 1, 145, 19);
    filterBox = new QComboBox(topBar);
    filterBox->setObjectName(QStringLiteral("FilterComboBox1"));
    filterBox->setGeometry(147, 0, 155, 21);
    layout->addWidget(topBar);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);
    layout->addWidget(splitter, 1);

    // The models are set up when the browser starts listing: a model that is given filters sorts
    // itself in the next turn of the event loop, reading the disk and the icon theme.
    folderModel_ = new QFileSystemModel(this);
    auto* tree = new FolderTree(splitter);
    tree->onResize = [this] { fitFolderIndentation(); };
    folderTree = tree;
    folderTree->setIndentation(kFolderIndent);
    // A cut name keeps its start and its end, which tell folders of one pattern apart.
    folderTree->setTextElideMode(Qt::ElideMiddle);
    folderTree->setObjectName(QStringLiteral("DirectoryListBox1"));
    folderTree->setItemDelegate(new SixteenPixelRows(folderTree));
    folderTree->setUniformRowHeights(true);
    folderTree->setModel(folderModel_);
    // The header goes first: hiding columns under a shown header measures its captions.
    folderTree->header()->hide();
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        folderTree->hideColumn(column);

    fileModel_ = new QFileSystemModel(this);
    auto* list = new FileList(splitter);
    list->onReselect = [this] { vok::runGuarded([this] { openSelectedFile(); }); };
    fileList = list;
    fileList->setObjectName(QStringLiteral("FileListBox1"));
    fileList->setItemDelegate(new SixteenPixelRows(fileList));
    fileList->setUniformItemSizes(true);
    fileList->setModel(fileModel_);
    splitter->setSizes({145, 155});

    takeWheelOnlyWithFocus(driveBox);
    takeWheelOnlyWithFocus(filterBox);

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
        fitFolderIndentation();
    });
    // The model sorts a folder's rows a moment after they came, which can push the current folder
    // out of view: the folder last asked for is brought back into view.
    connect(folderModel_, &QAbstractItemModel::layoutChanged, this, [this] {
        const QModelIndex current = folderTree->currentIndex();
        if (current.isValid() && folderModel_->filePath(current) == pendingFolder_)
            folderTree->scrollTo(current);
    });
    connect(folderTree, &QTreeView::expanded, this, [this] { fitFolderIndentation(); });
    connect(folderTree, &QTreeView::collapsed, this, [this] { fitFolderIndentation(); });

    // The drives and folders are listed when the browser is first shown or given a folder.
    startFolder_ = QDir::currentPath();
}

void FileBrowser::startListing()
{
    listing_ = true;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            driveBox->addItem(volume.rootPath());
    folderModel_->setIconProvider(fileTypePictures());
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    fileModel_->setIconProvider(fileTypePictures());
    // Normal, read-only, hidden and system files alike; patterns ignore letter case.
    fileModel_->setFilter(QDir::Files | QDir::Hidden | QDir::System);
    fileModel_->setNameFilterDisables(false);
    applyFilter(filterBox->currentIndex());
    folderModel_->setRootPath(QString());
}

void FileBrowser::showEvent(QShowEvent* event)
{
    if (!listing_)
        setFolder(startFolder_);
    QWidget::showEvent(event);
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
    fitFolderIndentation();
    folderTree->scrollTo(dirIndex);
}

int FileBrowser::folderTextStart() const
{
    QStyleOptionViewItem option;
    option.initFrom(folderTree);
    option.font = folderTree->font();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    const int icon = folderTree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, folderTree);
    option.decorationSize = folderTree->iconSize().isValid() ? folderTree->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.text = QStringLiteral("x");
    option.rect = QRect(0, 0, 1000, 16);
    const QRect text = folderTree->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, folderTree);
    return text.left();
}

void FileBrowser::fitFolderIndentation()
{
    // Deep folders indent less, down to a least step, so that the names along the current folder's
    // path and of its subfolders stay whole; a name too long for that keeps room for its start and
    // end at least (the middle elided), and a long name elsewhere in the tree is cut.
    const QModelIndex current = folderTree->currentIndex();
    if (!current.isValid())
        return;
    const int margin = folderTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, folderTree) + 1;
    const int room = folderTree->viewport()->width() - folderTextStart() - 2 * margin;
    const QFontMetrics metrics(folderTree->font());
    const int leastName = metrics.horizontalAdvance(QLatin1Char('x')) * kLeastNameCharacters;
    int levels = folderTree->rootIsDecorated() ? 1 : 0;
    for (QModelIndex up = current.parent(); up.isValid() && up != folderTree->rootIndex(); up = up.parent())
        ++levels;
    int indent = kFolderIndent;
    const auto fit = [&](const QModelIndex& row, int rowLevels) {
        if (rowLevels <= 0)
            return;
        const int whole = metrics.horizontalAdvance(row.data().toString());
        const int wholeSpare = room - whole;
        const int spare = wholeSpare >= kLeastFolderIndent * rowLevels ? wholeSpare : room - std::min(whole, leastName);
        indent = std::min(indent, spare / rowLevels);
    };
    int rowLevels = levels;
    for (QModelIndex row = current; row.isValid() && row != folderTree->rootIndex(); row = row.parent())
        fit(row, rowLevels--);
    if (folderTree->isExpanded(current))
        for (int child = 0; child < folderModel_->rowCount(current); ++child)
            fit(folderModel_->index(child, 0, current), levels + 1);
    indent = std::max(indent, kLeastFolderIndent);
    if (folderTree->indentation() != indent)
        folderTree->setIndentation(indent);
}

void FileBrowser::applyFilter(int entry)
{
    if (!listing_)
        return; // taken up when the listing starts
    const QList<vok::FileFilter> entries = vok::parseFileFilter(kFilter);
    if (entry >= 0 && entry < entries.size())
        fileModel_->setNameFilters(entries[entry].patterns);
}

void FileBrowser::setFolder(const QString& folder)
{
    if (!listing_)
        startListing();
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
    return listing_ ? fileModel_->rootPath() : startFolder_;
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

} // namespace vok
