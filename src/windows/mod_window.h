#pragma once
// ModWindow ("mod"): one mod open for editing. It shows the mod's name, version, author and
// description (saved into mod.json), the game folder it builds on and what it changes, file by
// file, as the change set from the game to its working copy, where the editors read and save
// while the mod is open. "Save mod" writes that change set into the mod folder; "Build…", "Play",
// "Export patch…" and "Import patch…" build, start and share it.

#include "mods/folder_changes.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QFileSystemWatcher;

namespace vok {

class EditHistory;
class ModSession;

// What the mod window asks of the other windows.
struct ModWindowTargets {
    // The caption an editor shows for a member ("weapons", "gravity" -> "Gravity"); empty when it shows none.
    std::function<QString(const QString& table, const QString& key)> caption;
    // Opens a file of the working copy in its editors.
    std::function<void(const QString& path)> openInEditor;
};

class ModWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModWindow(QWidget* parent = nullptr);
    ~ModWindow() override;

    void setTargets(ModWindowTargets targets) { targets_ = std::move(targets); }

    // The commands of the launcher's menu: each gives whether a mod was opened. Opening asks
    // before unsaved work of the mod open now is dropped, and for the game folder when the mod
    // was never opened with one.
    bool openModFolder(const QString& folder);
    bool chooseModFolder(); // "Open mod…"
    bool createMod();       // "New mod…": asks for the game folder and the new mod's folder
    // The commands of the window's buttons.
    bool saveMod();
    void chooseGameFolder();
    void build();
    void play();
    void exportPatches();
    void importPatch();
    void addModToBuildOn();
    void removeModToBuildOn();
    void editTables();
    // Puts the game's file back for the selected file of the list (one undo step).
    void revertSelectedFile();
    // Reads the working copy's change set again into the list (each editor's save does it too).
    void refreshChanges();

    ModSession* session() const { return session_.get(); }
    const FolderChanges& shownChanges() const { return changes_; }
    // Whether the mod's description or its working copy holds what the mod folder lacks.
    bool isModified() const;
    EditHistory& history() const { return *history_; }
    // The mods built before this one by "Build…" and "Play", in order.
    QStringList modsToBuildOn() const;

    QLineEdit* nameEdit = nullptr;
    QLineEdit* versionEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QPlainTextEdit* descriptionEdit = nullptr;
    QLineEdit* gameFolderEdit = nullptr;
    QPushButton* gameFolderButton = nullptr;
    QTreeWidget* changesList = nullptr;
    QPushButton* revertButton = nullptr;
    QPushButton* editTablesButton = nullptr;
    QPushButton* saveButton = nullptr;
    QListWidget* buildOnList = nullptr;
    QPushButton* addBuildOnButton = nullptr;
    QPushButton* removeBuildOnButton = nullptr;
    QPushButton* buildButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* exportPatchButton = nullptr;
    QPushButton* importPatchButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QListWidget* conflictsList = nullptr;
    QLabel* statusLabel = nullptr;

private:
    void showSession();
    void showChanges();
    void showConflicts(const QStringList& lines);
    void enableCommands();
    QTreeWidgetItem* fileItem(const FileChanges& file) const;
    void addExecutableItems(QTreeWidgetItem* parent, const ExecutableChanges& changes) const;
    QString memberCaption(const QString& table, const QString& key) const;
    void showProgress(int done, int total, const QString& doing);
    void saveDescription();
    bool descriptionChanged() const;
    bool mayDropMod();

    ModWindowTargets targets_;
    std::unique_ptr<ModSession> session_;
    std::vector<std::unique_ptr<ModSession>> closed_; // their working copies stay while an editor may hold a file of one
    FolderChanges changes_;
    bool changesUnsaved_ = false;
    EditHistory* history_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
};

} // namespace vok
