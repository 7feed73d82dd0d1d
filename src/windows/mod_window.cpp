/*
 * Shows one ModSession in a window and turns its buttons into calls on that session. Opening a mod
 * builds a new session, makes its working copy the working folder, watches that folder and fills
 * the controls. Changes go to files first; refreshChanges() then compares the files again and
 * rebuilds the tree, so the list follows the disk, whether this window or an editor wrote there.
 * Import and revert also push undo steps that hold a file's state before and after. A null
 * session_ means no mod is open, and the commands that need one are disabled or return at once.
 */
#include "windows/mod_window.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/bps_patch.h"
#include "platform/undo_steps.h"
#include "mods/change_conflicts.h"
#include "mods/game_folder.h"
#include "mods/mod.h"
#include "mods/mod_patches.h"
#include "mods/mod_build.h"
#include "mods/table_application.h"
#include "platform/application.h"
#include "platform/game.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "windows/edit_history.h"
#include "windows/mod_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace vok {

namespace {

const QString kTitle = QStringLiteral("mod");
const QString kPatchFilter = QStringLiteral("BPS patch (*.bps)|*.bps");
// The largest game file a patch is made of or applied to.
constexpr qint64 kPatchFileLimit = qint64(64) << 20;

// The cast to quint8 matters because char may be signed: the bytes 3f 00 ff give "63,0,255", where
// a plain conversion could give -1 for the last.
QString levels(const QByteArray& bytes)
{
    QStringList parts;
    for (const char b : bytes)
        parts << QString::number(quint8(b));
    return parts.join(QLatin1Char(','));
}

QString numbers(const QList<int>& list)
{
    QStringList parts;
    for (const int n : list)
        parts << QString::number(n);
    return parts.join(QStringLiteral(", "));
}

// The parent owns the new item and deletes it with itself; the returned pointer only serves to
// hang further rows below it.
QTreeWidgetItem* addRow(QTreeWidgetItem* parent, const QString& what, const QString& before = {}, const QString& after = {})
{
    auto* item = new QTreeWidgetItem(parent, {what, before, after});
    return item;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // A screen reader should get the words alone, so the mnemonic mark and the ellipsis go: "&Game
    // folder…" is announced as "Game folder", "Remo&ve" as "Remove".
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("…")));
    return b;
}

// Gives back the control in its own type, so that creating, naming and assigning it fit in one
// expression.
template <class Control>
Control* named(Control* control, const char* name, const QString& accessible)
{
    control->setObjectName(QLatin1String(name));
    control->setAccessibleName(accessible);
    return control;
}

// A working copy's file as it is now: its bytes, or none when it is absent.
struct FileBytes {
    // No value and an empty array are different states: the first is a missing file, the second a
    // file of zero bytes. Undo relies on this, since one is restored by removing the file and the
    // other by writing it.
    std::optional<QByteArray> bytes;
    friend bool operator==(const FileBytes&, const FileBytes&) = default;
};

FileBytes fileBytes(const QString& folder, const QString& name)
{
    const QString path = fileInFolder(folder, name);
    if (path.isEmpty())
        return {};
    return {readWholeFile(path, kPatchFileLimit)};
}

// The reverse of fileBytes(): it brings the file to the given state whatever is there now. A state
// with bytes is written, over the existing file or as a new one; a state without bytes removes the
// file, and does nothing when it is already gone.
void putFileBytes(const QString& folder, const QString& name, const FileBytes& state)
{
    const QString path = fileInFolder(folder, name);
    if (state.bytes)
        saveFileAtomically(path.isEmpty() ? QDir(folder).filePath(name) : path, *state.bytes);
    else if (!path.isEmpty() && !QFile::remove(path))
        throw InOutError(path, QStringLiteral("could not be removed"));
}

} // namespace

// Creates the controls, lays them out, then connects them. With session_ still null at the end,
// enableCommands() leaves the session's commands disabled until a mod is opened.
ModWindow::ModWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("mod_wnd"));
    setWindowTitle(kTitle);
    resize(640, 440);

    nameEdit = named(new QLineEdit(this), "mod_name", QStringLiteral("name"));
    versionEdit = named(new QLineEdit(this), "mod_version", QStringLiteral("version"));
    authorEdit = named(new QLineEdit(this), "mod_author", QStringLiteral("author"));
    descriptionEdit = named(new QPlainTextEdit(this), "mod_description", QStringLiteral("description"));
    // Without this, Tab would type a tab character into the description and the tab order set
    // below would stop there.
    descriptionEdit->setTabChangesFocus(true);
    descriptionEdit->setFixedHeight(48);
    gameFolderEdit = named(new QLineEdit(this), "mod_game", QStringLiteral("game folder"));
    // The game cannot be typed in, because another game needs a whole new session with its own
    // working copy; chooseGameFolder() does that.
    gameFolderEdit->setReadOnly(true);
    gameFolderButton = button(QStringLiteral("&Game folder…"), "mod_choose_game", this);

    auto* about = new QFormLayout;
    about->addRow(QStringLiteral("&Name:"), nameEdit);
    about->addRow(QStringLiteral("&Version:"), versionEdit);
    about->addRow(QStringLiteral("&Author:"), authorEdit);
    about->addRow(QStringLiteral("&Description:"), descriptionEdit);
    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(gameFolderEdit, 1);
    gameRow->addWidget(gameFolderButton);
    about->addRow(QStringLiteral("Builds on:"), gameRow);

    changesList = named(new QTreeWidget(this), "mod_changes", QStringLiteral("what the mod changes"));
    changesList->setColumnCount(3);
    changesList->setHeaderLabels({QStringLiteral("change"), QStringLiteral("game"), QStringLiteral("mod")});
    changesList->header()->setStretchLastSection(false);
    changesList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    changesList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    changesList->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    changesList->setUniformRowHeights(true);
    revertButton = button(QStringLiteral("&Revert file"), "mod_revert", this);
    editTablesButton = button(QStringLiteral("&Edit tables"), "mod_edit_tables", this);
    editTablesButton->setToolTip(QStringLiteral("opens the working copy's zeziv.exe in the weapon, object and constants windows"));
    saveButton = button(QStringLiteral("&Save mod"), "mod_save", this);
    saveButton->setToolTip(QStringLiteral("writes what the working copy changes into the mod folder (Ctrl+S)"));

    buildOnList = named(new QListWidget(this), "mod_build_on", QStringLiteral("mods built first"));
    buildOnList->setMaximumHeight(80);
    addBuildOnButton = button(QStringLiteral("Add &mod…"), "mod_add_build_on", this);
    removeBuildOnButton = button(QStringLiteral("Remo&ve"), "mod_remove_build_on", this);
    buildButton = button(QStringLiteral("&Build…"), "mod_build", this);
    playButton = button(QStringLiteral("&Play"), "mod_play", this);
    exportPatchButton = button(QStringLiteral("E&xport patch…"), "mod_export_patch", this);
    importPatchButton = button(QStringLiteral("&Import patch…"), "mod_import_patch", this);
    progressBar = named(new QProgressBar(this), "mod_progress", QStringLiteral("build progress"));
    // A range of 0 to 0 would make Qt show a moving busy bar, so the idle bar uses 0 to 1 with the
    // value 0.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    conflictsList = named(new QListWidget(this), "mod_conflicts", QStringLiteral("conflicts"));
    statusLabel = named(new QLabel(this), "mod_status", QStringLiteral("status"));
    // The label shows paths and error headlines; as plain text, characters such as '<' or '&' in
    // them appear as they are.
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setText(QStringLiteral("No mod is open: right-click the launcher to open one or start a new one."));

    auto* changeButtons = new QHBoxLayout;
    changeButtons->addWidget(revertButton);
    changeButtons->addWidget(editTablesButton);
    changeButtons->addStretch(1);
    changeButtons->addWidget(saveButton);
    auto* changesColumn = new QVBoxLayout;
    changesColumn->addWidget(new QLabel(QStringLiteral("What the mod changes:"), this));
    changesColumn->addWidget(changesList, 1);
    changesColumn->addLayout(changeButtons);

    // The build's commands beside the list, in the order a modder takes them.
    const auto pair = [](QWidget* left, QWidget* right) {
        auto* row = new QHBoxLayout;
        row->addWidget(left);
        row->addWidget(right);
        return row;
    };
    auto* buildBox = new QGroupBox(QStringLiteral("Build, play and share"), this);
    auto* buildLayout = new QVBoxLayout(buildBox);
    buildLayout->addWidget(new QLabel(QStringLiteral("Mods built before this one:"), buildBox));
    buildLayout->addWidget(buildOnList);
    buildLayout->addLayout(pair(addBuildOnButton, removeBuildOnButton));
    buildLayout->addLayout(pair(buildButton, playButton));
    buildLayout->addLayout(pair(exportPatchButton, importPatchButton));
    buildLayout->addWidget(progressBar);
    buildLayout->addWidget(new QLabel(QStringLiteral("Conflicts:"), buildBox));
    buildLayout->addWidget(conflictsList, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(changesColumn, 3);
    middle->addWidget(buildBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(about);
    layout->addLayout(middle, 1);
    layout->addWidget(statusLabel);

    // Tab goes down the description, then through the changes and the commands in reading order.
    QWidget* order[] = {nameEdit,      versionEdit,      authorEdit,   descriptionEdit, gameFolderButton,  changesList,
                        revertButton,  editTablesButton, saveButton,   buildOnList,     addBuildOnButton,
                        removeBuildOnButton, buildButton, playButton, exportPatchButton, importPatchButton, conflictsList};
    // Links each control to its follower: the 17 controls make 16 pairs. The test on i + 1 keeps
    // order[i + 1] inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Leaves the read-only path out of the Tab order, yet it can still be clicked to select and
    // copy its text.
    gameFolderEdit->setFocusPolicy(Qt::ClickFocus);

    history_ = new EditHistory(this, [this] { return saveMod(); });
    // Typing in the description fields pushes no step on the undo stack, and neither does an
    // editor's save into the working copy, so the window supplies its own test that covers both.
    history_->setModifiedTest([this] { return isModified(); });
    auto* saveKeys = new QShortcut(QKeySequence::Save, this);
    connect(saveKeys, &QShortcut::activated, this, guarded([this] { saveMod(); }));

    connect(gameFolderButton, &QPushButton::clicked, this, guarded([this] { chooseGameFolder(); }));
    connect(revertButton, &QPushButton::clicked, this, guarded([this] { revertSelectedFile(); }));
    connect(editTablesButton, &QPushButton::clicked, this, guarded([this] { editTables(); }));
    connect(saveButton, &QPushButton::clicked, this, guarded([this] { saveMod(); }));
    connect(addBuildOnButton, &QPushButton::clicked, this, guarded([this] { addModToBuildOn(); }));
    connect(removeBuildOnButton, &QPushButton::clicked, this, guarded([this] { removeModToBuildOn(); }));
    connect(buildButton, &QPushButton::clicked, this, guarded([this] { build(); }));
    connect(playButton, &QPushButton::clicked, this, guarded([this] { play(); }));
    connect(exportPatchButton, &QPushButton::clicked, this, guarded([this] { exportPatches(); }));
    connect(importPatchButton, &QPushButton::clicked, this, guarded([this] { importPatch(); }));
    // showSession() fills these fields by code, which fires textChanged just as typing does, so
    // these handlers also run while a mod is being shown.
    for (QLineEdit* edit : {nameEdit, versionEdit, authorEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { history_->refresh(); });
    connect(descriptionEdit, &QPlainTextEdit::textChanged, this, [this] { history_->refresh(); });
    connect(changesList, &QTreeWidget::itemSelectionChanged, this, [this] { enableCommands(); });
    connect(buildOnList, &QListWidget::itemSelectionChanged, this, [this] { enableCommands(); });

    // An editor's save lands in the working copy as a rename into its folder; the list follows
    // once the folder is quiet.
    watcher_ = new QFileSystemWatcher(this);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    // Starting a running timer begins its wait anew, so a burst of saves leads to one refresh.
    // Folder signals at 0, 100 and 200 ms give a single refresh at about 350 ms, and not three
    // comparisons of the whole folder.
    refreshTimer_->setInterval(150);
    // The overload without arguments is chosen so that the signal's path is dropped and the
    // interval set above stays in force.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, refreshTimer_, qOverload<>(&QTimer::start));
    connect(refreshTimer_, &QTimer::timeout, this, guarded([this] { refreshChanges(); }));
    enableCommands();
}

ModWindow::~ModWindow()
{
    // The working copy is deleted together with its session, so the working folder must not go on
    // pointing there. It is cleared only if it is still this session's copy; a folder set by
    // someone else since then is left alone.
    if (session_ && workingFolder() == session_->workingCopy())
        setWorkingFolder({});
}

bool ModWindow::isModified() const
{
    // The null test comes first because descriptionChanged() dereferences session_.
    // changesUnsaved_ is the result of the last refreshChanges(), so asking this often compares no
    // files.
    return session_ && (descriptionChanged() || changesUnsaved_);
}

bool ModWindow::descriptionChanged() const
{
    const ModManifest& m = session_->mod().manifest();
    return nameEdit->text() != m.name || versionEdit->text() != m.version || authorEdit->text() != m.author
           || descriptionEdit->toPlainText() != m.description;
}

// The paths come from the items' data, not from their captions, which are made for reading. The
// list's order from top to bottom is the build order, and ModSession puts its own mod after them.
QStringList ModWindow::modsToBuildOn() const
{
    QStringList mods;
    for (int i = 0; i < buildOnList->count(); ++i)
        mods << buildOnList->item(i)->data(Qt::UserRole).toString();
    return mods;
}

bool ModWindow::mayDropMod()
{
    return !session_ || history_->mayDropEdits();
}

// Gives false when the folder is no mod, the user keeps the current edits, or no usable game is
// chosen; the session already open then stays as it was. An error while reading or building the
// mod leaves as an exception.
bool ModWindow::openModFolder(const QString& folder)
{
    if (!isModFolder(folder)) {
        showMessage(this, QStringLiteral("%1 holds no %2: it is not a mod folder").arg(folder, QLatin1String(kModManifestName)));
        return false;
    }
    if (!mayDropMod())
        return false;
    QString game = ModSession::rememberedGame(folder);
    // The remembered game folder may have been moved or emptied since the last time, so it is used
    // only if the executable is still found in it; otherwise the user is asked, and the answer is
    // tested again below.
    if (game.isEmpty() || findGameExecutable({game}).isEmpty()) {
        game = askFolder(this, QStringLiteral("The game folder %1 builds on").arg(QFileInfo(folder).fileName()));
        if (game.isEmpty())
            return false;
    }
    if (findGameExecutable({game}).isEmpty()) {
        showMessage(this, QStringLiteral("%1 holds no zeziv.exe: it is not a game folder").arg(game));
        return false;
    }
    // The new session is complete before the old one is touched: if its build throws, the window
    // still holds the old mod, its watched folder and its list.
    auto session = std::make_unique<ModSession>(folder, game);
    ModSession::rememberGame(folder, game);
    ModSession::addRecentMod(folder);
    if (session_) {
        // The old folder is no longer watched, since its signals would only refresh the list of
        // the new mod.
        watcher_->removePaths(watcher_->directories());
        // A closed session is kept, not destroyed, because destroying it would delete its working
        // copy and its play folders, from which a started game may still be running.
        closed_.push_back(std::move(session_));
    }
    session_ = std::move(session);
    setWorkingFolder(session_->workingCopy());
    watcher_->addPath(session_->workingCopy());
    buildOnList->clear();
    conflictsList->clear();
    showSession();
    showWindow(this);
    return true;
}

bool ModWindow::chooseModFolder()
{
    const QString folder = askFolder(this, QStringLiteral("Open mod"));
    return !folder.isEmpty() && openModFolder(folder);
}

bool ModWindow::createMod()
{
    const QString game = askFolder(this, QStringLiteral("The game folder the new mod builds on"));
    if (game.isEmpty())
        return false;
    if (findGameExecutable({game}).isEmpty()) {
        showMessage(this, QStringLiteral("%1 holds no zeziv.exe: it is not a game folder").arg(game));
        return false;
    }
    const QString folder = askFolder(this, QStringLiteral("The new mod's folder (new or empty)"));
    // The question about unsaved edits comes before initMod() writes anything, so a refusal leaves
    // no new mod on the disk.
    if (folder.isEmpty() || !mayDropMod())
        return false;
    initMod(folder, game, documentSchemaName());
    // Remembering the game first lets openModFolder() find it in the settings instead of asking
    // for it a second time.
    ModSession::rememberGame(folder, game);
    return openModFolder(folder);
}

// Needs an open session. Each text set here can fire history_->refresh() while some fields still
// hold the previous mod's values; the refreshChanges() at the end settles the modified state once
// all fields agree with the manifest.
void ModWindow::showSession()
{
    const ModManifest& m = session_->mod().manifest();
    nameEdit->setText(m.name);
    versionEdit->setText(m.version);
    authorEdit->setText(m.author);
    descriptionEdit->setPlainText(m.description);
    gameFolderEdit->setText(QDir::toNativeSeparators(session_->game()));
    // A mod without a name is shown by its folder's name.
    history_->setWindowName(QStringLiteral("%1 - %2").arg(m.name.isEmpty() ? QFileInfo(session_->modFolder()).fileName() : m.name, kTitle));
    history_->startOver();
    refreshChanges();
}

// The one place that compares the folders for this window. The change set is computed once, kept
// for showChanges() and handed on to the baseline test, so the list and the modified state
// describe the same moment.
void ModWindow::refreshChanges()
{
    if (!session_)
        return;
    changes_ = session_->changes();
    changesUnsaved_ = session_->differsFromSaved(changes_);
    showChanges();
    history_->refresh();
}

QString ModWindow::memberCaption(const QString& table, const QString& key) const
{
    // The caption lookup is optional: with none set, or with no caption known for this member, the
    // raw key is shown.
    const QString caption = targets_.caption ? targets_.caption(table, key) : QString();
    return caption.isEmpty() ? key : caption;
}

void ModWindow::addExecutableItems(QTreeWidgetItem* parent, const ExecutableChanges& changes) const
{
    // Weapons and objects share one layout: a row for the entry, below it a row for a new name if
    // there is one, and one for each changed member. The table name only selects the captions,
    // while the kind is the word shown.
    const auto entries = [&](const QList<EntryChanges>& list, const QString& table, const QString& kind) {
        for (const EntryChanges& entry : list) {
            auto* item = addRow(parent, QStringLiteral("%1 %2 %3").arg(kind).arg(entry.number).arg(shownName(entry.name.trimmed())));
            if (entry.rename)
                addRow(item, QStringLiteral("name"), shownName(entry.name), shownName(*entry.rename));
            for (const MemberChange& m : entry.members)
                addRow(item, memberCaption(table, m.key), QString::number(m.from), QString::number(m.to));
        }
    };
    entries(changes.weapons, QStringLiteral("weapons"), QStringLiteral("weapon"));
    entries(changes.objects, QStringLiteral("objects"), QStringLiteral("object"));
    if (!changes.constants.isEmpty()) {
        auto* item = addRow(parent, QStringLiteral("constants"));
        for (const MemberChange& m : changes.constants)
            addRow(item, memberCaption(QStringLiteral("constants"), m.key), QString::number(m.from), QString::number(m.to));
    }
    for (const BlockEntryChange& e : changes.palette)
        addRow(parent, QStringLiteral("palette entry %1").arg(e.index), levels(e.from), levels(e.to));
    // Glyphs have no useful text for the two value columns, so all changed characters go into one
    // row by index.
    if (!changes.font.isEmpty()) {
        QList<int> characters;
        for (const BlockEntryChange& e : changes.font)
            characters << e.index;
        addRow(parent, QStringLiteral("font characters %1").arg(numbers(characters)));
    }
    // The end is inclusive, hence the minus one: four bytes at offset 100 read "bytes 100 to 103".
    // The values are hex pairs parted by spaces.
    for (const ByteRangeChange& b : changes.bytes)
        addRow(parent, QStringLiteral("bytes %1 to %2").arg(b.offset).arg(b.offset + b.to.size() - 1),
               QString::fromLatin1(b.from.toHex(' ')), QString::fromLatin1(b.to.toHex(' ')));
}

// The returned item has no parent yet, so the caller owns it until it is put into the tree. Only
// this top row carries the file name in its data; the detail rows below do not, which is why other
// methods climb to the top row.
QTreeWidgetItem* ModWindow::fileItem(const FileChanges& file) const
{
    const char* presence = file.presence == FileChanges::Presence::Added     ? "added"
                           : file.presence == FileChanges::Presence::Removed ? "removed"
                                                                             : "changed";
    auto* item = new QTreeWidgetItem({QStringLiteral("%1 (%2)").arg(file.name, QLatin1String(presence))});
    item->setData(0, Qt::UserRole, file.name);
    if (file.executable)
        addExecutableItems(item, *file.executable);
    if (file.sprites) {
        const auto sheet = [&](const QList<int>& list, const char* name) {
            if (!list.isEmpty())
                addRow(item, QStringLiteral("%1 sprites %2").arg(QLatin1String(name), numbers(list)));
        };
        sheet(file.sprites->large, "large");
        sheet(file.sprites->small, "small");
        sheet(file.sprites->smallest, "smallest");
    }
    if (file.changedPixels > 0) {
        // QRect's right() and bottom() are the last pixels inside the box: a box at 10,20 that is
        // 5 wide and 5 high reads "from 10,20 to 14,24".
        const QRect& box = file.pixelBox;
        addRow(item, QStringLiteral("%1 pixels changed, from %2,%3 to %4,%5")
                         .arg(file.changedPixels).arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom()));
    }
    if (!file.paletteEntries.isEmpty())
        addRow(item, QStringLiteral("palette entries %1").arg(numbers(file.paletteEntries)));
    // The game's side may have no value; its column then stays empty instead of showing a zero.
    if (file.bloodAfter)
        addRow(item, QStringLiteral("blood"), file.bloodBefore ? QString::number(*file.bloodBefore) : QString(),
               QString::number(*file.bloodAfter));
    if (file.otherBytes > 0)
        addRow(item, QStringLiteral("%1 other bytes").arg(file.otherBytes));
    if (!file.unlike.isEmpty())
        addRow(item, file.unlike);
    return item;
}

void ModWindow::showChanges()
{
    // The name must be copied before clear(), which deletes the items. The rebuilt rows are new
    // objects, so the selection is found again by file name, not by pointer.
    const QString selected = changesList->currentItem() ? changesList->currentItem()->data(0, Qt::UserRole).toString() : QString();
    changesList->clear();
    for (const FileChanges& file : changes_.files) {
        QTreeWidgetItem* item = fileItem(file);
        changesList->addTopLevelItem(item);
        if (file.name == selected)
            changesList->setCurrentItem(item);
    }
    changesList->expandAll();
    // This placeholder row carries no file name, and by that enableCommands() and
    // revertSelectedFile() know there is nothing to revert.
    if (changes_.isEmpty())
        changesList->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("(the mod changes nothing yet)")}));
    statusLabel->setText(QStringLiteral("Working copy: %1").arg(QDir::toNativeSeparators(session_->workingCopy())));
    enableCommands();
}

void ModWindow::enableCommands()
{
    const bool open = session_ != nullptr;
    for (QWidget* control : std::initializer_list<QWidget*>{
             nameEdit, versionEdit, authorEdit, descriptionEdit, gameFolderButton, editTablesButton, saveButton,
             addBuildOnButton, buildButton, playButton, exportPatchButton, importPatchButton})
        control->setEnabled(open);
    // A selected detail row counts for its file: with a palette row under a file selected, the
    // loop climbs to the file's row and revert is enabled.
    QTreeWidgetItem* current = changesList->currentItem();
    while (current && current->parent())
        current = current->parent();
    revertButton->setEnabled(open && current && !current->data(0, Qt::UserRole).toString().isEmpty());
    removeBuildOnButton->setEnabled(open && buildOnList->currentItem());
}

void ModWindow::saveDescription()
{
    session_->saveDescription(nameEdit->text(), versionEdit->text(), authorEdit->text(), descriptionEdit->toPlainText());
}

// True means that the edits need no further saving, which also holds when no mod is open; a failed
// write leaves as an exception. Changes the mod cannot carry are reported but do not make the
// result false.
bool ModWindow::saveMod()
{
    if (!session_)
        return true;
    // The description goes first because ModSession::saveMod() opens the mod again from its
    // folder, and showSession() then refills the fields from that manifest. Text not yet written
    // by then would be lost.
    saveDescription();
    const QStringList notCarried = session_->saveMod();
    refreshChanges();
    showSession();
    if (!notCarried.isEmpty())
        showMessage(this, QStringLiteral("The mod cannot carry these changes:\n%1").arg(notCarried.join(QLatin1Char('\n'))));
    return true;
}

void ModWindow::chooseGameFolder()
{
    // Another game means another working copy, so edits not yet saved into the mod would stay
    // behind in the old one; the user is asked before going on.
    if (!session_ || !history_->mayDropEdits())
        return;
    const QString game = askFolder(this, QStringLiteral("The game folder %1 builds on").arg(QFileInfo(session_->modFolder()).fileName()));
    if (game.isEmpty())
        return;
    if (findGameExecutable({game}).isEmpty()) {
        showMessage(this, QStringLiteral("%1 holds no zeziv.exe: it is not a game folder").arg(game));
        return;
    }
    ModSession::rememberGame(session_->modFolder(), game);
    const QString folder = session_->modFolder();
    history_->startOver();
    changesUnsaved_ = false;
    // The questions are answered: the mod opens anew over the other game.
    auto session = std::make_unique<ModSession>(folder, game);
    watcher_->removePaths(watcher_->directories());
    // As when opening a mod, the new session is already built here and the old one is kept for its
    // folders. The list of mods built first stays, since the mod itself is the same.
    closed_.push_back(std::move(session_));
    session_ = std::move(session);
    setWorkingFolder(session_->workingCopy());
    watcher_->addPath(session_->workingCopy());
    showSession();
}

void ModWindow::showProgress(int done, int total, const QString& doing)
{
    // A total of 0 is raised to 1, as an empty range would turn the bar into a busy indicator.
    progressBar->setRange(0, std::max(total, 1));
    progressBar->setValue(done);
    progressBar->setFormat(doing.isEmpty() ? QStringLiteral("%p%") : doing);
    // The build runs inside the click's handler, so the event loop does not get to paint
    // meanwhile; repaint() draws the step at once.
    progressBar->repaint();
}

void ModWindow::showConflicts(const QStringList& lines)
{
    conflictsList->clear();
    conflictsList->addItems(lines);
}

void ModWindow::build()
{
    if (!session_)
        return;
    const QString out = askFolder(this, QStringLiteral("Build into (a new or empty folder)"));
    if (out.isEmpty())
        return;
    showConflicts({});
    // Only conflicts between mods are handled here, as a list beside the buttons, with the
    // progress bar set back. Other errors pass on to the caller.
    try {
        session_->build(modsToBuildOn(), out, {}, [this](const BuildStep& step) { showProgress(step.done, step.total, step.doing); });
    } catch (const ConflictsError& e) {
        QStringList lines;
        for (const ChangeConflict& c : e.conflicts())
            lines << c.text();
        showConflicts(lines);
        showProgress(0, 1, {});
        statusLabel->setText(e.headline());
        return;
    }
    statusLabel->setText(QStringLiteral("Built into %1").arg(QDir::toNativeSeparators(out)));
}

void ModWindow::play()
{
    if (!session_)
        return;
    showConflicts({});
    QString game;
    try {
        // The session owns the built folder and makes a new one at each call, so playing again
        // does not overwrite a game that is still running.
        game = session_->buildToPlay(modsToBuildOn(), [this](const BuildStep& step) { showProgress(step.done, step.total, step.doing); });
    } catch (const ConflictsError& e) {
        QStringList lines;
        for (const ChangeConflict& c : e.conflicts())
            lines << c.text();
        showConflicts(lines);
        statusLabel->setText(e.headline());
        return;
    }
    if (const GameStartResult result = startGame({game}); !result)
        showMessage(this, result.message);
}

void ModWindow::exportPatches()
{
    if (!session_)
        return;
    refreshChanges();
    const QString folder = askFolder(this, QStringLiteral("Export the patches into"));
    if (folder.isEmpty())
        return;
    // The patches are made from the game and the working copy, not from the mod folder, so edits
    // that are not saved yet are part of them.
    const int written = int(exportModPatches(session_->game(), session_->workingCopy(), folder).size());
    statusLabel->setText(QStringLiteral("%1 patches written into %2").arg(written).arg(QDir::toNativeSeparators(folder)));
}

void ModWindow::importPatch()
{
    if (!session_)
        return;
    const QString patchFile = askOpenFile(this, kPatchFilter);
    if (patchFile.isEmpty())
        return;
    const QByteArray patch = readWholeFile(patchFile, kPatchFileLimit);
    const BpsPatchHeader header = readBpsPatchHeader(patch);
    // The patch is applied to the game's own executable, not to the working copy's, which may
    // already be edited and would then no longer match the patch's source checksum.
    const QString gameExe = findGameExecutable({session_->game()});
    const QByteArray base = readWholeFile(gameExe, kPatchFileLimit);
    // A patch copies from fixed places in its source, so it fits exactly one file; the checksum is
    // compared before anything is changed.
    if (header.sourceCrc != crc32(base)) {
        showMessage(this, QStringLiteral("%1 is a patch of a file with CRC32 %2, not of the game's %3 (CRC32 %4): it is not taken")
                              .arg(patchFile, crcText(header.sourceCrc), gameExe, crcText(crc32(base))));
        return;
    }
    const QByteArray patched = applyBpsPatch(patch, base, kPatchFileLimit);
    const QString exe = findGameExecutable({session_->workingCopy()});
    const QString name = QFileInfo(exe).fileName();
    // The old state must be read before the save below. The patched file replaces the whole
    // executable, earlier edits to it included, and this is what undo brings back.
    const FileBytes before = fileBytes(session_->workingCopy(), name);
    saveFileAtomically(exe, patched);
    pushStep<FileBytes>(history_->stack(), QStringLiteral("import patch"), before, FileBytes{patched},
                        [this, folder = session_->workingCopy(), name](const FileBytes& state) {
                            putFileBytes(folder, name, state);
                            refreshChanges();
                        });
    refreshChanges();
}

void ModWindow::addModToBuildOn()
{
    const QString folder = askFolder(this, QStringLiteral("A mod to build before this one"));
    if (folder.isEmpty())
        return;
    if (!isModFolder(folder)) {
        showMessage(this, QStringLiteral("%1 holds no %2: it is not a mod folder").arg(folder, QLatin1String(kModManifestName)));
        return;
    }
    // The mod is opened just for its name, and before the item is made, so a mod that cannot be
    // read adds nothing to the list.
    QString name = Mod::open(folder).manifest().name;
    auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QFileInfo(folder).fileName() : name,
                                                                  QDir::toNativeSeparators(folder)));
    item->setData(Qt::UserRole, folder);
    buildOnList->addItem(item);
    enableCommands();
}

void ModWindow::removeModToBuildOn()
{
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null, when no row is
    // current, does nothing.
    delete buildOnList->currentItem();
    enableCommands();
}

void ModWindow::editTables()
{
    // The editor callback is optional; without one the button does nothing.
    if (!session_ || !targets_.openInEditor)
        return;
    const QString exe = findGameExecutable({session_->workingCopy()});
    if (!exe.isEmpty())
        targets_.openInEditor(exe);
}

void ModWindow::revertSelectedFile()
{
    QTreeWidgetItem* current = changesList->currentItem();
    while (current && current->parent())
        current = current->parent();
    if (!session_ || !current)
        return;
    // The name is copied out of the row because refreshChanges() rebuilds the tree and deletes the
    // row.
    const QString name = current->data(0, Qt::UserRole).toString();
    if (name.isEmpty())
        return;
    const QString folder = session_->workingCopy();
    const FileBytes before = fileBytes(folder, name);
    session_->revertFile(name);
    // The state after the revert is read back from the disk, so it is right in both cases: the
    // game's bytes, or no file when the game lacks it. Redo then writes or removes accordingly.
    pushStep<FileBytes>(history_->stack(), QStringLiteral("revert %1").arg(name), before, fileBytes(folder, name),
                        [this, folder, name](const FileBytes& state) {
                            putFileBytes(folder, name, state);
                            refreshChanges();
                        });
    refreshChanges();
}

} // namespace vok
