/*
 * Puts the program's questions to the user through Qt's dialogs, unless another implementation is
 * installed, and remembers by kind of file the folder last chosen from. A file dialog is made,
 * started in lastFolder(), run and deleted; a chosen name then goes to rememberFolder(), which
 * changes where the next dialog of that kind starts. Both derive their settings key from the
 * filter text, so they must be given the same one. The working folder, the kinds chosen in this
 * run and the installed implementation are state of the whole process, held without locks.
 */
#include "platform/ui.h"

#include "mods/game_folder.h"

#include <QCoreApplication>

#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace vok {

// Takes the parts in pairs: "A|*.a;*.b|B|*.c" splits into four, giving A with two patterns and B
// with one.
QList<FileFilter> parseFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilter> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    // A last part without a partner serves as both description and patterns, so a bare "*.chr"
    // works as a filter. The empty part left by a closing "|", or by an empty filter, adds no
    // entry.
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        entries.append({parts.back(), parts.back().split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

bool matchesFileFilter(const QString& fileName, const FileFilter& filter)
{
    // Folders are cut off first, since the pattern has to match the whole name: "*.chr" takes
    // "maps/A.CHR" but not "a.chr.bak".
    const QString name = QFileInfo(fileName).fileName();
    for (const QString& pattern : filter.patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

QString displayText(const QString& text)
{
    QString out = text;
    // CR LF pairs go first; replacing lone CRs before them would turn each pair into two line
    // breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// Qt's own dialog (not the desktop's) so that patterns match without regard to case.
QFileDialog* makeFileDialog(QWidget* parent, const QString& filter, bool forSaving)
{
    const QFileDialog::AcceptMode mode = forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(mode);
    // AnyFile lets the user type a name that does not exist yet, which ExistingFile would refuse.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // Matching ignores case unless QDir::CaseSensitive is in the filter.
    dialog->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList qtFilters;
    // Qt wants the patterns in brackets, separated by blanks: "Levels|*.lev;*.chr" becomes "Levels
    // (*.lev *.chr)".
    for (const FileFilter& entry : parseFileFilter(filter))
        qtFilters << QStringLiteral("%1 (%2)").arg(entry.description, entry.patterns.join(QLatin1Char(' ')));
    dialog->setNameFilters(qtFilters);
    // A save dialog asks no overwrite question: save commands replace files as they stand.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    // The question before the end saves several windows in turn: each dialog says whose file it is.
    if (forSaving)
        dialog->setWindowTitle(saveDialogCaption(parent));
    return dialog;
}

// Builds the caption from the window's title, then the title of `parent` if that is a part inside
// the window: a window "Editor[*]" with a page "Walls" gives "Save As - Editor: Walls". Without a
// parent or a title it is plain "Save As".
QString saveDialogCaption(const QWidget* parent)
{
    QString what;
    if (parent) {
        what = parent->window()->windowTitle();
        // "[*]" is Qt's placeholder for the modified mark in a window title, not text meant for
        // the user.
        what.remove(QStringLiteral("[*]"));
        if (parent != parent->window() && !parent->windowTitle().isEmpty())
            what += QStringLiteral(": ") + parent->windowTitle();
    }
    return what.isEmpty() ? QCoreApplication::translate("vok::UserInterface", "Save As") : QCoreApplication::translate("vok::UserInterface", "Save As - ") + what;
}

namespace {

// Gives the chosen file or an empty string. A cancelled dialog leaves the remembered folder as it
// was.
QString runFileDialog(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode)
{
    QFileDialog* dialog = makeFileDialog(parent, filter, mode == QFileDialog::AcceptSave);
    dialog->setDirectory(lastFolder(filter));
    QString chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().front();
    // The name has been copied out by now. Without the delete, a dialog with a parent would live
    // on until that parent goes.
    delete dialog;
    if (!chosen.isEmpty())
        rememberFolder(filter, chosen);
    return chosen;
}

// One settings key per kind of file: the filter's first pattern ("*.chr", "*zeziv.exe*").
QString folderKey(const QString& filter)
{
    const QList<FileFilter> entries = parseFileFilter(filter);
    // A filter without a pattern stands for itself. "*.chr|*.chr" ends as "folders/.chr", and a
    // pattern of "*" alone, which is empty once the stars are gone, as "folders/any".
    QString kind = entries.isEmpty() || entries.front().patterns.isEmpty() ? filter : entries.front().patterns.front();
    kind.remove(QLatin1Char('*'));
    // QSettings reads "/" as a group separator, so one inside a pattern would split the key.
    kind.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("folders/") + (kind.isEmpty() ? QStringLiteral("any") : kind.toLower());
}

// The caller adds the buttons, runs the box and deletes it.
QMessageBox* makeBox(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(applicationTitle());
    box->setTextFormat(Qt::PlainText); // texts may come from files
    box->setText(displayText(text));
    return box;
}

// Runs a question box whose buttons are `captions`, the last the cancelling one; gives the index
// of the button pressed.
int askWithButtons(QWidget* parent, const QString& text, const QStringList& captions)
{
    // `captions` must not be empty, as buttons.back() is used below without a check.
    QMessageBox* box = makeBox(parent, text);
    box->setIcon(QMessageBox::Warning);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // The last caption is tested for first, so a single button gets the cancelling role. Three
        // captions give accept, destructive and reject.
        const QMessageBox::ButtonRole role = i + 1 == captions.size() ? QMessageBox::RejectRole
                                             : i == 0                 ? QMessageBox::AcceptRole
                                                                      : QMessageBox::DestructiveRole;
        buttons << box->addButton(withAccessKeys(captions)[i], role);
    }
    // Both Enter and Escape lead to the cancelling button, so a hasty key press neither discards
    // nor overwrites. The cast holds because addButton() with a text and a role makes a
    // QPushButton.
    box->setDefaultButton(static_cast<QPushButton*>(buttons.back()));
    box->setEscapeButton(buttons.back());
    box->exec();
    // Looked up in the order of `captions`, since Qt may lay the buttons out differently by role.
    // This must come before the box, which owns the buttons, is deleted.
    const qsizetype pressed = buttons.indexOf(box->clickedButton());
    delete box;
    // No known button pressed counts as the last caption, the cancelling one.
    return pressed < 0 ? int(captions.size()) - 1 : int(pressed);
}

// Null means the desktop implementation; see userInterface().
UserInterface* installed = nullptr;

} // namespace

// Walks each caption to its first letter or digit not yet taken, comparing in lower case: after
// "Save all" has taken "s", "Save" becomes "S&ave".
QStringList withAccessKeys(const QStringList& captions)
{
    QStringList marked;
    QString taken;
    for (const QString& caption : captions) {
        qsizetype at = 0;
        while (at < caption.size() && (!caption[at].isLetterOrNumber() || taken.contains(caption[at].toLower())))
            ++at;
        // With no character left to take, the caption stays in the list unmarked, so that indexes
        // still match those of `captions`.
        if (at == caption.size()) {
            marked << caption;
            continue;
        }
        taken += caption[at].toLower();
        marked << QString(caption).insert(at, QLatin1Char('&'));
    }
    return marked;
}

QString DesktopUserInterface::openFileName(QWidget* parent, const QString& filter)
{
    return runFileDialog(parent, filter, QFileDialog::AcceptOpen);
}

QString DesktopUserInterface::saveFileName(QWidget* parent, const QString& filter)
{
    return runFileDialog(parent, filter, QFileDialog::AcceptSave);
}

void DesktopUserInterface::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox* box = makeBox(parent, text);
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
    delete box;
}

bool DesktopUserInterface::confirm(QWidget* parent, const QString& text)
{
    QMessageBox* box = makeBox(parent, text);
    box->setIcon(QMessageBox::Question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Any result other than Yes, closing the box included, counts as no.
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box;
    return yes;
}

QString DesktopUserInterface::folderName(QWidget* parent, const QString& caption)
{
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The choice made here is not remembered; without a working folder the dialog starts in the
    // current directory each time.
    dialog.setDirectory(!workingFolder().isEmpty() ? workingFolder() : QDir::currentPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

int DesktopUserInterface::runModal(QDialog& dialog)
{
    return dialog.exec();
}

UnsavedEditsAnswer DesktopUserInterface::askUnsavedEdits(QWidget* parent, const QStringList& windows)
{
    const QString text = QCoreApplication::translate("vok::UserInterface", "These windows hold changes that are not saved:\n\n%1\n\nSave them first?")
                             .arg(windows.join(QLatin1Char('\n')));
    // The cases are indexes into this list of captions, so the two must be changed together. The
    // default takes the last one, Cancel.
    switch (askWithButtons(parent, text, {QCoreApplication::translate("vok::UserInterface", "Save all"), QCoreApplication::translate("vok::UserInterface", "Discard"), QCoreApplication::translate("vok::UserInterface", "Cancel")})) {
    case 0:
        return UnsavedEditsAnswer::SaveAll;
    case 1:
        return UnsavedEditsAnswer::Discard;
    default:
        return UnsavedEditsAnswer::Cancel;
    }
}

FileChangedAnswer DesktopUserInterface::askFileChanged(QWidget* parent, const QString& path)
{
    const QString text = QCoreApplication::translate("vok::UserInterface", "%1 has changed on disk since this window read it.\n\n"
                                        "Overwrite: write this window's edits into it; what the other program changed "
                                        "elsewhere stays, and the window then shows it.\n"
                                        "Reload: read it again and drop this window's edits.\n"
                                        "Cancel: write nothing.")
                             .arg(path);
    // As in askUnsavedEdits(), the cases follow the order of the captions, and Cancel is the
    // default.
    switch (askWithButtons(parent, text, {QCoreApplication::translate("vok::UserInterface", "Overwrite"), QCoreApplication::translate("vok::UserInterface", "Reload"), QCoreApplication::translate("vok::UserInterface", "Cancel")})) {
    case 0:
        return FileChangedAnswer::Overwrite;
    case 1:
        return FileChangedAnswer::Reload;
    default:
        return FileChangedAnswer::Cancel;
    }
}

namespace {

// The kinds of file a dialog of this run has chosen one of.
QSet<QString>& kindsChosenThisRun()
{
    // Holds the keys made by folderKey(). It is not stored, so each run begins with no kind
    // chosen.
    static QSet<QString> kinds;
    return kinds;
}

// Whether a folder holds the game (zeziv.exe in any case) or a file of the dialog's kind.
bool holdsGameFiles(const QString& folder, const QString& filter)
{
    if (!findGameExecutable({folder}).isEmpty())
        return true;
    QStringList patterns;
    for (const FileFilter& entry : parseFileFilter(filter))
        patterns += entry.patterns;
    // entryList() with no patterns would list every file, so an empty list has to count as no
    // match. The patterns match in any letter case.
    return !patterns.isEmpty() && !QDir(folder).entryList(patterns, QDir::Files).isEmpty();
}

} // namespace

namespace {

QString& workingFolderHeld()
{
    static QString folder;
    return folder;
}

} // namespace

void setWorkingFolder(const QString& folder)
{
    // Taken unchecked: lastFolder() passes over a folder that does not exist.
    workingFolderHeld() = folder;
}

QString workingFolder()
{
    return workingFolderHeld();
}

// Tries the working folder, then the start folder, then the stored one, and falls back to the
// start folder.
QString lastFolder(const QString& filter)
{
    // The editors of an open mod read and save its working copy, not the game.
    if (!workingFolder().isEmpty() && QFileInfo(workingFolder()).isDir())
        return workingFolder();
    const QString key = folderKey(filter);
    // The current directory stands for the folder the program was started in, which holds as long
    // as nothing changes it during the run.
    const QString started = QDir::currentPath();
    // A modder with two copies of the game starts the program in the one to work on.
    if (!kindsChosenThisRun().contains(key) && holdsGameFiles(started, filter))
        return started;
    const QSettings settings;
    const QString folder = settings.value(key).toString();
    // A stored folder that has since been removed or renamed is passed over.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : started;
}

void rememberFolder(const QString& filter, const QString& chosenFile)
{
    const QString key = folderKey(filter);
    // From here on lastFolder() no longer prefers the start folder for this kind, even if the game
    // is there, and uses the folder stored below.
    kindsChosenThisRun().insert(key);
    QSettings settings;
    settings.setValue(key, QFileInfo(chosenFile).absolutePath());
}

UserInterface& userInterface()
{
    // Made on the first call and kept to the end of the process, so the reference stays valid.
    static DesktopUserInterface desktop;
    return installed ? *installed : desktop;
}

void setUserInterface(UserInterface* ui)
{
    // Only the pointer is kept, so the object must outlive its use here: install another or
    // nullptr before destroying it.
    installed = ui;
}

} // namespace vok
