/*
 * Stands in for the user: each dialog call first records itself in shown, then takes the front
 * answer of its own queue, or gives the cancelling answer when that queue is empty. Tests fill the
 * queues before the action that asks, and afterwards read shown directly or through the methods
 * that filter it by kind. CapturedErrors does the same for reported exceptions, collecting their
 * messages while it lives.
 */
#include "support/scripted_ui.h"

#include "platform/guard.h"

namespace vok::test {

ScriptedUserInterface::ScriptedUserInterface() { setUserInterface(this); }
// Clears the interface instead of bringing back an earlier one, so lifetimes of two instances
// should not overlap.
ScriptedUserInterface::~ScriptedUserInterface() { setUserInterface(nullptr); }

QStringList ScriptedUserInterface::messages() const
{
    // Built anew from shown on each call, so clearing shown between two steps of a test also
    // clears this list.
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == Shown::Message)
            out << s.text;
    return out;
}

QStringList ScriptedUserInterface::confirmations() const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == Shown::Confirmation)
            out << s.text;
    return out;
}

QString ScriptedUserInterface::openFileName(QWidget*, const QString& filter)
{
    // Recorded before the queue is looked at, so a dialog nobody answered still shows up.
    shown.push_back({Shown::OpenDialog, filter});
    if (openAnswers.empty())
        return {};
    // Copied out first, because pop_front destroys the element that front refers to.
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedUserInterface::saveFileName(QWidget* parent, const QString& filter)
{
    // The caption is worked out from the parent here, as this call is handed none.
    shown.push_back({Shown::SaveDialog, filter, saveDialogCaption(parent)});
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void ScriptedUserInterface::showMessage(QWidget*, const QString& text)
{
    shown.push_back({Shown::Message, text});
}

bool ScriptedUserInterface::confirm(QWidget*, const QString& text)
{
    shown.push_back({Shown::Confirmation, text});
    if (confirmAnswers.empty())
        return false;
    // Answers go by order, not by text: one question more than expected shifts all the later
    // answers.
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

QString ScriptedUserInterface::folderName(QWidget*, const QString& caption)
{
    shown.push_back({Shown::FolderDialog, caption});
    if (folderAnswers.empty())
        return {};
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

int ScriptedUserInterface::runModal(QDialog& dialog)
{
    // The title is recorded before the handler runs, so dialogs opened from within it follow this
    // entry in shown.
    shown.push_back({Shown::Modal, dialog.windowTitle()});
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
}

std::vector<QStringList> ScriptedUserInterface::unsavedEditsQuestions() const
{
    std::vector<QStringList> out;
    for (const Shown& s : shown)
        if (s.kind == Shown::UnsavedEdits)
            out.push_back(s.text.split(QLatin1Char('\n')));
    return out;
}

UnsavedEditsAnswer ScriptedUserInterface::askUnsavedEdits(QWidget*, const QStringList& windows)
{
    shown.push_back({Shown::UnsavedEdits, windows.join(QLatin1Char('\n'))});
    if (unsavedEditsAnswers.empty())
        return UnsavedEditsAnswer::Cancel;
    const UnsavedEditsAnswer answer = unsavedEditsAnswers.front();
    unsavedEditsAnswers.pop_front();
    return answer;
}

FileChangedAnswer ScriptedUserInterface::askFileChanged(QWidget*, const QString& path)
{
    shown.push_back({Shown::FileChanged, path});
    if (fileChangedAnswers.empty())
        return FileChangedAnswer::Cancel;
    const FileChangedAnswer answer = fileChangedAnswers.front();
    fileChangedAnswers.pop_front();
    return answer;
}

CapturedErrors::CapturedErrors()
{
    // The reporter holds a pointer to this object, so the object must stay where it is while
    // installed.
    setExceptionReporter([this](const QString& message) { messages << message; });
}

CapturedErrors::~CapturedErrors()
{
    // Without this, an error reported later would be written into a destroyed list.
    setExceptionReporter({});
}

} // namespace vok::test
