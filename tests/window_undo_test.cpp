// Undo and redo in the constants window, its modified mark, the questions before unsaved edits
// are lost, and a save into an executable whose constants changed on disk.
#include "app/toolkit.h"
#include "formats/exe_constants.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/typing.h"
#include "widgets/flat_edit.h"
#include "windows/constants_window.h"
#include "windows/edit_history.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

using R = ConstantRow;

FlatEdit* constantEdit(const ConstantsWindow& w, ConstantRow row)
{
    return w.constantBindings()[size_t(row)].row().edit;
}

void pick(QComboBox* list, int item)
{
    list->setCurrentIndex(item);
    emit list->activated(item);
}

qint64 firstSite(ConstantRow row)
{
    return exeConstant(row).sites().front();
}

// An executable and a data file as the constants window saves them, so that a save of what it
// read gives the same bytes.
struct ConstantsFiles {
    ConstantsFiles()
    {
        exe = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
        QByteArray datBytes(155, '\0');
        for (int i = 0; i < datBytes.size(); ++i)
            datBytes[i] = char(i * 11 + 1);
        datBytes[14] = char(0x10);
        datBytes[15] = char(0x27);
        dat = dir.write(QStringLiteral("zeziv.dat"), datBytes);
        ConstantsWindow w;
        open(w);
        w.saveExeFile();
        originalExe = dir.read(QStringLiteral("zeziv.exe"));
        originalDat = datBytes;
    }
    void open(ConstantsWindow& w)
    {
        ui.openAnswers.push_back(exe);
        w.openExeFile();
        ui.openAnswers.push_back(dat);
        w.openDatFile();
    }
    QByteArray exeBytes() const { return dir.read(QStringLiteral("zeziv.exe")); }
    QByteArray datBytes() const { return dir.read(QStringLiteral("zeziv.dat")); }

    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    QString exe, dat;
    QByteArray originalExe, originalDat;
};

// Seven steps: typing into one edit merges until another control is touched.
void editConstants(ConstantsWindow& w)
{
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("321"));
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("12"));
    w.applyGoodCpuPreset();
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("77"));
    pick(w.constantBindings()[size_t(R::HealthBonusExplosionType)].row().list, 2);
    typeInto(w.valueCellEditor(), QStringLiteral("1234"));
    typeInto(w.customValueEdit, QStringLiteral("9"));
}

} // namespace

TEST(ConstantsWindowUndo, UndoToTheOpenSavesTheFilesUnchangedAndRedoSavesTheEdits)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    EditHistory& history = w.history();
    const QString gravityRead = constantEdit(w, R::RopeGravity)->text();
    EXPECT_EQ(history.stack().count(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    editConstants(w);
    EXPECT_EQ(history.stack().count(), 7);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok[*]"));

    // The window is saved once both of its files are.
    w.saveExeFile();
    EXPECT_TRUE(w.isWindowModified());
    w.saveDatFile();
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    const QByteArray editedExe = f.exeBytes();
    const QByteArray editedDat = f.datBytes();
    EXPECT_NE(editedExe, f.originalExe);
    EXPECT_NE(editedDat, f.originalDat);

    // Undo after a save makes the window modified again; undo of all and a save give the files back.
    history.undoAction->trigger();
    EXPECT_TRUE(w.isWindowModified());
    while (history.stack().canUndo())
        history.undoAction->trigger();
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), gravityRead);
    w.saveExeFile();
    w.saveDatFile();
    EXPECT_EQ(f.exeBytes(), f.originalExe);
    EXPECT_EQ(f.datBytes(), f.originalDat);

    while (history.stack().canRedo())
        history.redoAction->trigger();
    EXPECT_EQ(w.customValueEdit->text(), QStringLiteral("9"));
    w.saveAllEdits();
    EXPECT_EQ(f.exeBytes(), editedExe);
    EXPECT_EQ(f.datBytes(), editedDat);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();

    // An open starts over.
    f.ui.openAnswers.push_back(f.exe);
    w.openExeFile();
    EXPECT_EQ(history.stack().count(), 0);
}

TEST(ConstantsWindowUndo, APresetIsOneStep)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    const QString before = constantEdit(w, R::CpuChangeWeaponLeft)->text();
    w.applyGoodCpuPreset();
    EXPECT_EQ(w.history().stack().count(), 1);
    EXPECT_NE(constantEdit(w, R::CpuChangeWeaponLeft)->text(), before);
    w.history().stack().undo();
    EXPECT_EQ(constantEdit(w, R::CpuChangeWeaponLeft)->text(), before);
    EXPECT_FALSE(w.isWindowModified());
}

TEST(ConstantsWindowUndo, AnOpenOverUnsavedEditsOfItsFileAsksFirst)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("5"));

    // The data file's open drops nothing of the executable's edits: no question.
    f.ui.openAnswers.push_back(f.dat);
    w.openDatFile();
    EXPECT_TRUE(f.ui.unsavedEditsQuestions().empty());
    EXPECT_TRUE(w.isWindowModified()); // the constants are still unsaved

    f.ui.openAnswers.push_back(f.exe);
    w.openExeFile(); // unanswered: cancel
    ASSERT_EQ(f.ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(f.ui.unsavedEditsQuestions().back(), QStringList{QStringLiteral("zeziv vok")});
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), QStringLiteral("5"));

    f.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    w.openExeFile();
    EXPECT_EQ(readConstants(f.exe)[size_t(R::RopeGravity)], 5);
    EXPECT_FALSE(w.isWindowModified());
}

TEST(ConstantsWindowUndo, ASaveIntoAnExecutableChangedOnDiskAsksFirst)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("12"));

    // A byte the window does not own changes nothing for it.
    QByteArray elsewhere = f.exeBytes();
    elsewhere[10] = char(elsewhere[10] ^ 0x55);
    f.dir.write(QStringLiteral("zeziv.exe"), elsewhere);
    w.saveExeFile();
    EXPECT_NE(f.ui.shown.back().kind, Shown::FileChanged);
    EXPECT_EQ(f.exeBytes()[10], elsewhere[10]);

    // Another writer's change of a constant: cancel writes nothing, reload takes it as one step
    // that undoes, overwrite writes the window's values.
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("13"));
    QByteArray changed = f.exeBytes();
    changed[firstSite(R::RopeGravity)] = char(changed[firstSite(R::RopeGravity)] ^ 0x11);
    f.dir.write(QStringLiteral("zeziv.exe"), changed);
    w.saveExeFile(); // unanswered: cancel
    ASSERT_EQ(f.ui.shown.back().kind, Shown::FileChanged);
    EXPECT_EQ(f.ui.shown.back().text, f.exe);
    EXPECT_EQ(f.exeBytes(), changed);
    EXPECT_TRUE(w.isWindowModified());

    f.ui.fileChangedAnswers.push_back(FileChangedAnswer::Reload);
    w.saveExeFile();
    EXPECT_EQ(f.exeBytes(), changed);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), QString::number(readConstants(f.exe)[size_t(R::RopeGravity)]));
    EXPECT_EQ(constantEdit(w, R::RopeXSpeed)->text(), QString::number(readConstants(f.exe)[size_t(R::RopeXSpeed)]));
    w.history().stack().undo();
    EXPECT_EQ(constantEdit(w, R::RopeXSpeed)->text(), QStringLiteral("13"));
    EXPECT_TRUE(w.isWindowModified());

    changed[firstSite(R::RopeGravity)] = char(changed[firstSite(R::RopeGravity)] ^ 0x22);
    f.dir.write(QStringLiteral("zeziv.exe"), changed);
    f.ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    w.saveExeFile();
    EXPECT_EQ(readConstants(f.exe)[size_t(R::RopeXSpeed)], 13);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();
}
