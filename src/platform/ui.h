#pragma once
// The one seam for everything that waits on the user: file dialogs, message boxes,
// confirmations and modal windows. The desktop implementation blocks as a user expects;
// tests install a scripted one (tests/support/scripted_ui.h) that never blocks.

#include <QString>
#include <QStringList>

class QWidget;
class QDialog;
class QFileDialog;

namespace vok {

// One entry of a file dialog filter such as "*.chr|*.chr": a description and its patterns.
struct FileFilter {
    QString description;
    QStringList patterns; // "*.lev;*.chr" -> {"*.lev", "*.chr"}
};

// Parses "desc|pattern|desc|pattern..." into its entries.
QList<FileFilter> parseFileFilter(const QString& filter);

// Whether a file name matches one of the filter patterns, ignoring letter case
// (the game's files are often upper case on Linux).
bool matchesFileFilter(const QString& fileName, const FileFilter& filter);

// The captions of a question's buttons, each with an access key (Alt + its first letter no caption
// before it took): "Save all", "Discard", "Cancel" -> "&Save all", "&Discard", "&Cancel".
QStringList withAccessKeys(const QStringList& captions);

// The file dialog the desktop implementation runs for `filter`, not yet shown; the caller owns it.
QFileDialog* makeFileDialog(QWidget* parent, const QString& filter, bool forSaving);
// The caption of a save dialog asked for by `parent`: "Save As - " and the window it saves, and
// the part of it (a tab page given a title of its own) when that asked.
QString saveDialogCaption(const QWidget* parent);

// The answer to the question before unsaved edits would be lost (a quit, an open over them).
enum class UnsavedEditsAnswer { SaveAll, Discard, Cancel };
// The answer to the question before a save into a file that changed since the window read it.
enum class FileChangedAnswer { Overwrite, Reload, Cancel };

// The folder a file dialog for `filter` starts in: until a file of that kind is chosen in this
// run, the folder the program was started in when it holds the game or a file of that kind;
// otherwise the one last used for that kind, remembered between runs (QSettings), at first the
// folder the program was started in.
QString lastFolder(const QString& filter);
void rememberFolder(const QString& filter, const QString& chosenFile);
// While a mod is open every file dialog starts in its working copy instead; empty ends that.
void setWorkingFolder(const QString& folder);
QString workingFolder();

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // An existing file chosen by the user, or empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    // A file name to save under, or empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;
    // A plain-text message box with OK.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A plain-text confirmation box with Yes and No; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // An existing folder chosen by the user (a dialog saying `caption`), or empty when cancelled.
    virtual QString folderName(QWidget* parent, const QString& caption) = 0;
    // Shows a dialog modally and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // Names the windows (their captions) whose edits are not saved: save all, discard or cancel.
    virtual UnsavedEditsAnswer askUnsavedEdits(QWidget* parent, const QStringList& windows) = 0;
    // Says that the file changed on disk since the window read it: overwrite it with the window's
    // values, reload it into the window, or cancel the save.
    virtual FileChangedAnswer askFileChanged(QWidget* parent, const QString& path) = 0;
};

// The desktop implementation: QFileDialog, QMessageBox and QDialog::exec().
class DesktopUserInterface : public UserInterface {
public:
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    void showMessage(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    QString folderName(QWidget* parent, const QString& caption) override;
    int runModal(QDialog& dialog) override;
    UnsavedEditsAnswer askUnsavedEdits(QWidget* parent, const QStringList& windows) override;
    FileChangedAnswer askFileChanged(QWidget* parent, const QString& path) override;
};

UserInterface& userInterface();
// Installs another implementation (not owned); nullptr restores the desktop one.
void setUserInterface(UserInterface* ui);

// Short forms used by the windows.
inline QString askOpenFile(QWidget* parent, const QString& filter) { return userInterface().openFileName(parent, filter); }
inline QString askSaveFile(QWidget* parent, const QString& filter) { return userInterface().saveFileName(parent, filter); }
inline void showMessage(QWidget* parent, const QString& text) { userInterface().showMessage(parent, text); }
inline bool confirm(QWidget* parent, const QString& text) { return userInterface().confirm(parent, text); }
inline QString askFolder(QWidget* parent, const QString& caption) { return userInterface().folderName(parent, caption); }
inline int runModal(QDialog& dialog) { return userInterface().runModal(dialog); }
inline UnsavedEditsAnswer askUnsavedEdits(QWidget* parent, const QStringList& windows)
{
    return userInterface().askUnsavedEdits(parent, windows);
}
inline FileChangedAnswer askFileChanged(QWidget* parent, const QString& path)
{
    return userInterface().askFileChanged(parent, path);
}

// Message texts use a lone CR for a line break; Qt's plain text wants LF.
QString displayText(const QString& text);

} // namespace vok
