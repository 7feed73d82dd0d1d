#pragma once
// The test side of the dialog seam: answers come from queues, and everything shown is recorded.
// An unanswered dialog is cancelled, an unanswered confirmation says No, and a modal window
// is rejected unless a handler is set, so no test ever blocks.

#include "platform/ui.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace vok::test {

struct Shown {
    enum Kind { OpenDialog, SaveDialog, Message, Confirmation, Modal, UnsavedEdits, FileChanged, FolderDialog } kind;
    // filter for dialogs, text for boxes, window title for modal windows, the windows' captions
    // (one a line) for the unsaved-edits question, the path for the changed-file question
    QString text;
    QString caption = {}; // of a save dialog: what the desktop's dialog would be captioned
};

class ScriptedUserInterface : public UserInterface {
public:
    // Installs itself for its lifetime.
    ScriptedUserInterface();
    ~ScriptedUserInterface() override;

    std::deque<QString> openAnswers;   // each answers one open dialog; "" cancels
    std::deque<QString> saveAnswers;   // each answers one save dialog; "" cancels
    std::deque<bool> confirmAnswers;   // each answers one confirmation
    std::deque<QString> folderAnswers; // each answers one folder dialog; "" cancels
    std::function<int(QDialog&)> onModal; // runs instead of exec()
    std::deque<UnsavedEditsAnswer> unsavedEditsAnswers; // unanswered: Cancel
    std::deque<FileChangedAnswer> fileChangedAnswers;   // unanswered: Cancel

    std::vector<Shown> shown;
    QStringList messages() const;      // texts of message boxes, in order
    QStringList confirmations() const; // texts of confirmation boxes, in order
    // The windows each unsaved-edits question named, in order.
    std::vector<QStringList> unsavedEditsQuestions() const;

    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    void showMessage(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    QString folderName(QWidget* parent, const QString& caption) override;
    int runModal(QDialog& dialog) override;
    UnsavedEditsAnswer askUnsavedEdits(QWidget* parent, const QStringList& windows) override;
    FileChangedAnswer askFileChanged(QWidget* parent, const QString& path) override;
};

// Records the errors handed to the exception reporter while it lives.
class CapturedErrors {
public:
    CapturedErrors();
    ~CapturedErrors();
    QStringList messages;
};

} // namespace vok::test
