// Undo and redo in the table windows, the caption's modified mark, the question before unsaved
// edits are lost, and a save into a file another writer changed meanwhile.
#include "app/launcher.h"
#include "app/toolkit.h"
#include "files/files.h"
#include "formats/object_table.h"
#include "formats/weapon_table.h"
#include "platform/undo_steps.h"
#include "model/weapon_table_model.h"
#include "support/field_controls.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/tables.h"
#include "support/typing.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "windows/edit_history.h"
#include "windows/object_window.h"
#include "windows/weapon_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QUndoStack>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace vok;
using namespace vok::test;

namespace {

// Qt emits activated only when a user chooses an item, so setCurrentIndex alone would not reach
// slots connected to that signal. The index is set first so that a slot reading the list sees the
// new item.
void pick(QComboBox* list, int item)
{
    list->setCurrentIndex(item);
    emit list->activated(item);
}

// One table window on the synthetic executable, its edits and its save.
struct TableCase {
    // Serves twice: as the suffix of the generated test names, which may hold only letters, digits
    // and underscores, and as the key by which two tests choose offsets or fields.
    const char* name;
    std::function<std::unique_ptr<TableEditor>()> make;
    // Both cases ignore the path argument. The window gets its file from the answer queued in
    // ui.openAnswers, so a caller must push the path there first.
    std::function<void(TableEditor&, const QString& path)> open;
    std::function<void(TableEditor&)> edit; // five steps on entry 2
    std::function<void(TableEditor&)> save;
};

// Whatever is no WeaponWindow is cast to ObjectWindow without a check, so a third kind of editor
// in kTables needs its own branch here.
QListWidget* entryList(TableEditor& w)
{
    if (auto* weapons = dynamic_cast<WeaponWindow*>(&w))
        return weapons->weaponList;
    return static_cast<ObjectWindow&>(w).objectList;
}

// The static casts in a row hold because make in the same row creates that very window type. Keep
// the five functions of a row together.
const TableCase kTables[] = {
    {"weapons", [] { return std::make_unique<WeaponWindow>(); },
     [](TableEditor& w, const QString&) { static_cast<WeaponWindow&>(w).openExecutable(); },
     [](TableEditor& w) {
         auto& weapons = static_cast<WeaponWindow&>(w);
         typeInto(edit(w, "gravity"), QStringLiteral("-321")); // one step, however many keys
         QTest::mouseClick(box(w, "laser_sight"), Qt::LeftButton);
         pick(list(w, "shot_type"), 3);
         typeInto(weapons.nameEdit, QStringLiteral("boomer"));
         // Gravity is typed a second time after other edits, so it counts as a step of its own:
         // gravity, laser_sight, shot_type, name, gravity make five. Undoing only this one brings
         // back -321.
         typeInto(edit(w, "gravity"), QStringLiteral("77"));
     },
     [](TableEditor& w) { static_cast<WeaponWindow&>(w).saveExecutable(); }},
    {"objects", [] { return std::make_unique<ObjectWindow>(); },
     [](TableEditor& w, const QString&) { static_cast<ObjectWindow&>(w).loadExecutable(); },
     [](TableEditor& w) {
         typeInto(edit(w, "hit_damage"), QStringLiteral("99"));
         QTest::mouseClick(box(w, "draw_on_map"), Qt::LeftButton);
         pick(list(w, "map_change_on_hit"), 2);
         typeInto(edit(w, "blow_away"), QStringLiteral("12"));
         // As with gravity above, this is a fifth step and does not merge with the first. The
         // field ends at 5, and one undo returns it to 99.
         typeInto(edit(w, "hit_damage"), QStringLiteral("5"));
     },
     [](TableEditor& w) { static_cast<ObjectWindow&>(w).saveExecutable(); }},
};

// Opens `path` in the window through the dialog seam and makes the case's edits on entry 2.
void openAndEditEntryTwo(const TableCase& c, TableEditor& w, ScriptedUserInterface& ui, const QString& path)
{
    ui.openAnswers.push_back(path);
    c.open(w, path);
    // The row is chosen after the open and before the edits, because the fields work on the
    // selected entry.
    entryList(w)->setCurrentRow(2);
    c.edit(w);
}

class TableWindowUndo : public ::testing::TestWithParam<TableCase> {};

} // namespace

// Walks one window through edit, save, full undo, save, full redo and save, comparing whole files
// each time. A stray byte left by undo or redo would show even if the fields looked right.
TEST_P(TableWindowUndo, UndoToTheOpenSavesTheFileUnchangedAndRedoSavesTheEdits)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QByteArray original = weaponExe();
    const QString path = dir.write(QStringLiteral("zeziv.exe"), original);
    std::unique_ptr<TableEditor> w = c.make();
    // windowTitle() returns the raw text with its [*] placeholder, so the checks below see whether
    // the placeholder is in the caption, not the mark Qt draws for it.
    const QString caption = w->windowTitle();
    openAndEditEntryTwo(c, *w, ui, path);
    EditHistory& history = w->history();
    EXPECT_EQ(history.stack().count(), 5);
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), caption + QStringLiteral("[*]"));

    // Another writer's bytes elsewhere do not count as a change of the window's file.
    c.save(*w);
    // Kept as the reference for the redo at the end, which must produce these same bytes again.
    const QByteArray edited = dir.read(QStringLiteral("zeziv.exe"));
    EXPECT_NE(edited, original);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), caption);

    // Undo after a save makes the window modified again; undo of all and a save give the file back.
    history.undoAction->trigger();
    // The save made step 5 the unmodified state. One undo moves to step 4, which differs from the
    // file, so the window counts as modified although it holds fewer edits.
    EXPECT_TRUE(w->isWindowModified());
    // Takes back the remaining four steps, down to the state at the open.
    while (history.stack().canUndo())
        history.stack().undo();
    c.save(*w);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), original);

    // Redo runs through the action, as a menu or key would. The loop ends only if the action is
    // enabled whenever the stack can redo, since trigger() does nothing on a disabled action.
    while (history.stack().canRedo())
        history.redoAction->trigger();
    c.save(*w);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), edited);
    // The window has written this file three times by now. Its own writes must not look like
    // another writer's, so the last thing shown may not be the question about a changed file.
    EXPECT_TRUE(ui.shown.back().kind != Shown::FileChanged);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // An open starts over: nothing before it can be undone.
    ui.openAnswers.push_back(path);
    // The window was saved just before, so this open has no unsaved edits to ask about and goes
    // straight to the queued path.
    c.open(*w, path);
    EXPECT_EQ(history.stack().count(), 0);
}

// Typing a value back to the one read leaves no step and no mark; the mark reads what changed
// since the save, not where the stack stands.
TEST_P(TableWindowUndo, AValueTypedBackLeavesTheWindowUnmodified)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    const QString caption = w->windowTitle();
    ui.openAnswers.push_back(path);
    c.open(*w, path);
    entryList(*w)->setCurrentRow(2);
    FlatEdit* field = edit(*w, "hit_damage");
    const QString read = field->text();
    typeInto(field, QStringLiteral("42"));
    EXPECT_EQ(w->windowTitle(), caption + QStringLiteral("[*]"));
    typeInto(field, read);
    EXPECT_EQ(w->history().stack().count(), 0);
    EXPECT_EQ(w->windowTitle(), caption);

    // Undo to the value read unmarks it, redo marks it again.
    typeInto(field, QStringLiteral("42"));
    w->history().undoAction->trigger();
    EXPECT_EQ(field->text(), read);
    EXPECT_EQ(w->windowTitle(), caption);
    w->history().redoAction->trigger();
    EXPECT_EQ(w->windowTitle(), caption + QStringLiteral("[*]"));
}

TEST_P(TableWindowUndo, TheKeysUndoAndRedoFromInsideAnEdit)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    // Qt matches shortcuts only for visible widgets, so a hidden window could miss the keys sent
    // below.
    w->show();
    ui.openAnswers.push_back(path);
    c.open(*w, path);
    entryList(*w)->setCurrentRow(2);
    // Both tables have a field of this name, so one body serves both windows.
    FlatEdit* field = edit(*w, "hit_damage");
    const QString before = field->text();
    typeInto(field, QStringLiteral("42"));
    // One undo must bring back the whole earlier value. Stopping at "4" would mean that each typed
    // digit was a step.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), before);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("42"));
    // Puts the old value back so that the second redo shortcut, Ctrl+Shift+Z, has a step to redo.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("42"));
}

TEST_P(TableWindowUndo, ASaveIntoAFileChangedOnDiskAsksAndKeepsTheOtherWritersChange)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    openAndEditEntryTwo(c, *w, ui, path);
    const QByteArray windowSaves = [&] {
        // The bytes the window's edits alone make, saved into a copy.
        TempFolder copy;
        const QString other = copy.write(QStringLiteral("zeziv.exe"), weaponExe());
        std::unique_ptr<TableEditor> twin = c.make();
        openAndEditEntryTwo(c, *twin, ui, other);
        c.save(*twin);
        return copy.read(QStringLiteral("zeziv.exe"));
    }();

    // Another writer changes entry 4's first byte of the table the window owns.
    const qint64 otherByte = c.name == std::string("weapons") ? kWeaponBlockOffset + 4 : kObjectTableOffset + 4;
    QByteArray changed = weaponExe();
    changed[otherByte] = char(changed[otherByte] ^ 0x55);
    dir.write(QStringLiteral("zeziv.exe"), changed);

    // Cancel writes nothing.
    ui.fileChangedAnswers.push_back(FileChangedAnswer::Cancel);
    c.save(*w);
    ASSERT_EQ(ui.shown.back().kind, Shown::FileChanged);
    EXPECT_EQ(ui.shown.back().text, path);
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), changed);
    EXPECT_TRUE(w->isWindowModified());

    // Overwrite writes the window's edits and keeps the other writer's byte.
    ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    c.save(*w);
    QByteArray expected = windowSaves;
    expected[otherByte] = changed[otherByte];
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), expected);
    EXPECT_FALSE(w->isWindowModified());
    // The window shows the file as it now is, the other writer's byte too, so a save after it
    // writes nothing and finds the file unchanged.
    const QString saved = dir.path(QStringLiteral("zeziv.exe"));
    if (auto* weapons = dynamic_cast<WeaponWindow*>(w.get())) {
        WeaponTable inFile;
        inFile.readFromExecutable(saved);
        EXPECT_TRUE(weapons->table() == inFile);
    } else {
        ObjectTable inFile;
        inFile.readFromExecutable(saved);
        EXPECT_TRUE(static_cast<ObjectWindow&>(*w).table() == inFile);
    }
    const size_t shown = ui.shown.size();
    c.save(*w);
    EXPECT_EQ(ui.shown.size(), shown) << "no question";
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), expected);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// Typing, Tab away, back and a paste into the same field: two steps, one undo each.
TEST_P(TableWindowUndo, AnEditFinishedByLeavingItsFieldIsAStepOfItsOwn)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    ui.openAnswers.push_back(path);
    c.open(*w, path);
    entryList(*w)->setCurrentRow(2);
    FlatEdit* field = edit(*w, c.name == std::string("weapons") ? "gravity" : "hit_damage");
    const QString read = field->text();
    typeInto(field, QStringLiteral("120"));
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &away);
    field->selectAll();
    field->insert(QStringLiteral("77"));
    ASSERT_EQ(w->history().stack().count(), 2);
    w->history().stack().undo();
    EXPECT_EQ(field->text(), QStringLiteral("120"));
    w->history().stack().undo();
    EXPECT_EQ(field->text(), read);
}

// Clearing a field stores nothing (" ERROR !") but is a step: its undo gives the field its value
// back and leaves the error state, the edit before it stays; its redo clears it again.
TEST_P(TableWindowUndo, ClearingAFieldIsAStepOfItsOwn)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    ui.openAnswers.push_back(path);
    c.open(*w, path);
    entryList(*w)->setCurrentRow(2);
    const bool weapons = c.name == std::string("weapons");
    FlatEdit* field = edit(*w, weapons ? "gravity" : "hit_damage");
    FlatEdit* other = edit(*w, weapons ? "speed" : "blow_away");
    const QString otherRead = other->text();
    typeInto(field, QStringLiteral("120"));
    const QString otherTyped = QString::number(otherRead.toInt() + 1);
    typeInto(other, otherTyped);
    typeInto(field, QString());
    ASSERT_FALSE(entryList(*w)->isEnabled()); // the error state
    ASSERT_EQ(w->history().stack().count(), 3);

    w->history().undoAction->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("120"));
    EXPECT_EQ(other->text(), otherTyped);
    EXPECT_TRUE(entryList(*w)->isEnabled());
    w->history().redoAction->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(entryList(*w)->isEnabled());
    w->history().undoAction->trigger();
    w->history().undoAction->trigger();
    EXPECT_EQ(other->text(), otherRead);
    EXPECT_EQ(field->text(), QStringLiteral("120"));
}

// A plugin imported over a weapon, saved, undone and saved again gives the file it was read from,
// the name record's length byte and the bytes after the name too.
TEST(WeaponWindowUndo, UndoOfAPluginImportSavesTheOriginalBytes)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    // The third weapon's record as the game leaves it: bytes after the name's end that a record
    // made anew would not hold.
    QByteArray original = weaponExe();
    original.replace(kWeaponNamesOffset + 2 * kWeaponNameRecordSize, kWeaponNameRecordSize,
                     QByteArray("\x03GUN\0QQQQQQQQQ", kWeaponNameRecordSize));
    const QString path = dir.write(QStringLiteral("zeziv.exe"), original);
    WeaponWindow w;
    ui.openAnswers.push_back(path);
    w.openExecutable();
    const QString plugin = dir.write(QStringLiteral("long.lwp"),
                                     "RIVEZAZO:WEAPONPLUGIN\r\nNAME:a longer name\r\nGRAVITY:-5000\r\n");
    w.weaponList->setCurrentRow(2);
    w.importPluginFile(plugin);
    ASSERT_EQ(w.nameEdit->text(), QStringLiteral("A LONGER NAME"));
    w.saveExecutable();
    ASSERT_NE(dir.read(QStringLiteral("zeziv.exe")), original);
    w.history().stack().undo();
    w.saveExecutable();
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), original);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TableWindowUndo, ReloadDropsTheEditsAsOneStepThatUndoes)
{
    const TableCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    std::unique_ptr<TableEditor> w = c.make();
    openAndEditEntryTwo(c, *w, ui, path);
    // The field each case types last, so its text is 77 for weapons and 5 for objects. The check
    // after the reload relies on the fixture holding other values there.
    const char* editedKey = c.name == std::string("weapons") ? "gravity" : "hit_damage";
    const QString edited = edit(*w, editedKey)->text();
    QByteArray changed = weaponExe();
    // Both tables are changed, so either window finds a difference in the one it owns and the same
    // setup serves both cases.
    changed[kWeaponBlockOffset + 4] = char(changed[kWeaponBlockOffset + 4] ^ 0x55);
    changed[kObjectTableOffset + 4] = char(changed[kObjectTableOffset + 4] ^ 0x55);
    dir.write(QStringLiteral("zeziv.exe"), changed);

    ui.fileChangedAnswers.push_back(FileChangedAnswer::Reload);
    c.save(*w);
    // Reload is given as the answer to a save, yet the save writes nothing: the file keeps the
    // other writer's bytes and the window takes them over.
    EXPECT_EQ(dir.read(QStringLiteral("zeziv.exe")), changed);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_NE(edit(*w, editedKey)->text(), edited);
    // A single undo must bring the edited value back. The reload is now the unmodified state, so
    // stepping behind it marks the window as modified.
    w->history().stack().undo();
    EXPECT_EQ(edit(*w, editedKey)->text(), edited);
    EXPECT_TRUE(w->isWindowModified());
}

// The suffix comes from the case name, giving names such as
// Windows/TableWindowUndo.TheKeysUndoAndRedoFromInsideAnEdit/weapons, which a test filter can pick
// out.
INSTANTIATE_TEST_SUITE_P(Windows, TableWindowUndo, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnsavedEdits, AnOpenOverEditsAsksFirstAndCancelKeepsThem)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    WeaponWindow w;
    ui.openAnswers.push_back(path);
    w.openExecutable();
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty()); // nothing to lose yet
    w.weaponList->setCurrentRow(1);
    typeInto(edit(w, "gravity"), QStringLiteral("5"));

    ui.openAnswers.push_back(path);
    w.openExecutable(); // unanswered: cancel
    ASSERT_EQ(ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(ui.unsavedEditsQuestions().back(), QStringList{QStringLiteral("lwp vok")});
    EXPECT_EQ(w.table().fieldValue(1, weaponField("gravity")), 5);
    // The path pushed before the cancelled open is still queued. The next open uses it, which is
    // why nothing more is pushed below.
    EXPECT_EQ(ui.openAnswers.size(), 1u); // no file was asked for

    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    w.openExecutable();
    WeaponTable saved;
    // Read from disk into a separate table, because the window has reopened the file and its own
    // values could not show that the save came first.
    saved.readFromExecutable(path);
    EXPECT_EQ(saved.fieldValue(1, weaponField("gravity")), 5);
    EXPECT_FALSE(w.isWindowModified());
}

TEST(UnsavedEdits, TheQuestionBeforeTheEndListsTheModifiedWindowsAndCancelKeepsRunning)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
    Toolkit toolkit;
    // With nothing modified the run may end without a question, so an idle program closes at once.
    EXPECT_TRUE(toolkit.mayEndRun());
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty());

    // One answer for each of the two opens. Both windows work on the same file, which matters for
    // Save all further down.
    ui.openAnswers = {path, path};
    toolkit.weaponWindow().openExecutable();
    toolkit.objectWindow().loadExecutable();
    toolkit.weaponWindow().weaponList->setCurrentRow(0);
    toolkit.objectWindow().objectList->setCurrentRow(0);
    typeInto(edit(toolkit.weaponWindow(), "gravity"), QStringLiteral("5"));
    typeInto(edit(toolkit.objectWindow(), "hit_damage"), QStringLiteral("6"));
    toolkit.objectWindow().history().stack().undo(); // back at the open: not modified
    EXPECT_EQ(toolkit.modifiedWindows(), QStringList{QStringLiteral("lwp vok")});
    // Makes the object window modified again, so the question at the launcher has two windows to
    // list.
    typeInto(edit(toolkit.objectWindow(), "hit_damage"), QStringLiteral("7"));
    // Hiding a window by its close button asks nothing and keeps its edits.
    toolkit.weaponWindow().show();
    toolkit.weaponWindow().close();
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty());

    // Closing the launcher asks; cancel keeps it open.
    toolkit.launcher().show();
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Cancel);
    // close() returns false when the window refuses its close event, which is how the cancelled
    // question shows here.
    EXPECT_FALSE(toolkit.launcher().close());
    ASSERT_EQ(ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(ui.unsavedEditsQuestions().back(), (QStringList{QStringLiteral("lwp vok"), QStringLiteral("object vok")}));
    EXPECT_TRUE(toolkit.launcher().isVisible());
    EXPECT_EQ(toolkit.weaponWindow().table().fieldValue(0, weaponField("gravity")), 5);

    // Save all writes both windows' edits before the end.
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    // Both windows save into one file, one after the other, so the later save must keep what the
    // earlier one wrote. The checks find 5 in the weapon table and 7 in the object table of the
    // same file.
    EXPECT_TRUE(toolkit.mayEndRun());
    WeaponTable weapons;
    weapons.readFromExecutable(path);
    EXPECT_EQ(weapons.fieldValue(0, weaponField("gravity")), 5);
    // For entry 0 the field lies at its column offset from the start of the table. The cast to
    // quint8 makes the comparison one of unsigned values.
    EXPECT_EQ(quint8(dir.read(QStringLiteral("zeziv.exe"))[kObjectTableOffset + objectFields()[size_t(objectField("hit_damage"))].column]), 7);
    EXPECT_TRUE(toolkit.modifiedWindows().isEmpty());

    // Discard ends the run without a write.
    typeInto(edit(toolkit.weaponWindow(), "gravity"), QStringLiteral("9"));
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    EXPECT_TRUE(toolkit.mayEndRun());
    weapons.readFromExecutable(path);
    // The 9 typed last was never written, so the file still holds the 5 from Save all.
    EXPECT_EQ(weapons.fieldValue(0, weaponField("gravity")), 5);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

namespace {

// A state of two numbers edited through UndoableEdits, as a window's table is.
struct Counters {
    int a = 0;
    int b = 0;
    friend bool operator==(const Counters&, const Counters&) = default;
};

struct CountersUnderEdit {
    CountersUnderEdit() { edits.startOver(); }
    QUndoStack stack;
    Counters state;
    int restores = 0;
    UndoableEdits<Counters> edits{stack, [this] { return state; }, [this](const Counters& s) {
                                      ++restores;
                                      state = s;
                                      // A control the state is shown in reports the change.
                                      edits.record(QStringLiteral("shown"));
                                  }};
};

} // namespace

TEST(UndoableEdits, EachEditIsOneStepAndTypingIntoOneControlMerges)
{
    CountersUnderEdit t;
    EXPECT_TRUE(t.edits.edit(QStringLiteral("a"), [&] { t.state.a = 1; }, QStringLiteral("a")));
    EXPECT_TRUE(t.edits.edit(QStringLiteral("a"), [&] { t.state.a = 12; }, QStringLiteral("a")));
    EXPECT_EQ(t.stack.count(), 1);
    EXPECT_TRUE(t.edits.edit(QStringLiteral("b"), [&] { t.state.b = 3; }, QStringLiteral("b")));
    EXPECT_TRUE(t.edits.edit(QStringLiteral("tick"), [&] { t.state.b = 4; }));
    EXPECT_TRUE(t.edits.edit(QStringLiteral("tick"), [&] { t.state.b = 5; })); // no key: never merges
    EXPECT_FALSE(t.edits.edit(QStringLiteral("nothing"), [] {}));
    EXPECT_EQ(t.stack.count(), 4);

    t.stack.undo();
    t.stack.undo();
    t.stack.undo();
    EXPECT_EQ(t.state, (Counters{12, 0}));
    t.stack.undo();
    EXPECT_EQ(t.state, Counters{});
    t.stack.redo();
    EXPECT_EQ(t.state, (Counters{12, 0}));
    // An edit after an undo starts from the state the undo left.
    t.edits.edit(QStringLiteral("b"), [&] { t.state.b = 9; });
    t.stack.undo();
    EXPECT_EQ(t.state, (Counters{12, 0}));

    // A start over forgets every step.
    t.edits.startOver();
    EXPECT_EQ(t.stack.count(), 0);
    EXPECT_FALSE(t.edits.record(QStringLiteral("none")));
}

TEST(UndoableEdits, TypingBackToTheStartIsNoStep)
{
    CountersUnderEdit t;
    t.edits.edit(QStringLiteral("a"), [&] { t.state.a = 7; }, QStringLiteral("a"));
    t.edits.edit(QStringLiteral("a"), [&] { t.state.a = 0; }, QStringLiteral("a"));
    EXPECT_EQ(t.stack.count(), 0);
    // What a control changed itself is recorded the same way.
    t.state.b = 2;
    EXPECT_TRUE(t.edits.record(QStringLiteral("b"), QStringLiteral("b")));
    t.state.b = 0;
    t.edits.record(QStringLiteral("b"), QStringLiteral("b"));
    EXPECT_EQ(t.stack.count(), 0);
    EXPECT_FALSE(t.edits.record(QStringLiteral("b"), QStringLiteral("b")));
}

TEST(UndoableEdits, AThrowingChangeIsAStepAndNestedEditsAreOne)
{
    CountersUnderEdit t;
    EXPECT_THROW(t.edits.edit(QStringLiteral("half"), [&] {
        t.state.a = 1;
        throw std::runtime_error("stopped midway");
    }), std::runtime_error);
    EXPECT_EQ(t.stack.count(), 1);
    EXPECT_FALSE(t.edits.busy());

    // A change that starts edits of its own (controls it sets) and records is one step.
    t.edits.edit(QStringLiteral("preset"), [&] {
        EXPECT_TRUE(t.edits.busy());
        t.state.a = 5;
        EXPECT_FALSE(t.edits.edit(QStringLiteral("inner"), [&] { t.state.b = 6; }, QStringLiteral("b")));
        EXPECT_FALSE(t.edits.record(QStringLiteral("inner")));
    });
    EXPECT_EQ(t.stack.count(), 2);
    t.stack.undo();
    EXPECT_EQ(t.state, (Counters{1, 0}));

    // While an undo puts a state back, what the controls record is part of it.
    t.restores = 0;
    t.stack.redo();
    EXPECT_EQ(t.restores, 1);
    EXPECT_EQ(t.stack.count(), 2);
    EXPECT_EQ(t.state, (Counters{5, 6}));
}
