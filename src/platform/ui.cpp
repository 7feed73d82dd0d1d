#include "platform/ui.h"

#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace vok {

QList<FileFilter> parseFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilter> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        entries.append({parts.back(), parts.back().split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

bool matchesFileFilter(const QString& fileName, const FileFilter& filter)
{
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
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // Matching ignores case unless QDir::CaseSensitive is in the filter.
    dialog->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList qtFilters;
    for (const FileFilter& entry : parseFileFilter(filter))
        qtFilters << QStringLiteral("%1 (%2)").arg(entry.description, entry.patterns.join(QLatin1Char(' ')));
    dialog->setNameFilters(qtFilters);
    // A save dialog asks no overwrite question: save commands replace files as they stand.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

namespace {

QString runFileDialog(QWidget* parent, const QString& filter, QFileDialog::AcceptMode mode)
{
    QFileDialog* dialog = makeFileDialog(parent, filter, mode == QFileDialog::AcceptSave);
    QString chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().front();
    delete dialog;
    return chosen;
}

QMessageBox* makeBox(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(applicationTitle());
    box->setTextFormat(Qt::PlainText); // texts may come from files
    box->setText(displayText(text));
    return box;
}

UserInterface* installed = nullptr;

} // namespace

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
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box;
    return yes;
}

int DesktopUserInterface::runModal(QDialog& dialog)
{
    return dialog.exec();
}

UserInterface& userInterface()
{
    static DesktopUserInterface desktop;
    return installed ? *installed : desktop;
}

void setUserInterface(UserInterface* ui)
{
    installed = ui;
}

} // namespace vok
