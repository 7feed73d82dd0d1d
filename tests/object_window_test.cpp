/*
 * Drives the object editor window through its real controls and compares the result with
 * separately built tables and file bytes. Most tests start from an Editor, which writes a
 * synthetic executable and loads it through a scripted file dialog. Selecting an object copies its
 * values from the window's table into the controls; an edit sends the controls back into the table
 * in store order; the file on disk changes only on a save. Answers to dialogs are queued, so they
 * must be pushed before the load that asks for them. Expected tables are complete copies, so a
 * comparison also catches a change to a field or object the test never touched.
 */
#include "windows/object_window.h"

#include "formats/object_table.h"
#include "palette/palette.h"
#include "files/errors.h"
#include "support/field_controls.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "support/tables.h"
#include "support/typing.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/small_sprites.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

using namespace vok;
using namespace vok::test;

namespace {

// The table is laid out field by field: f.column is where a field's run of values starts, and the
// objects follow one another in steps of f.width. Object 5's two-byte gravity thus lies 10 bytes
// into its run, so with the value at 111464 the run starts at 111454. For a two-byte field the
// result is the offset of the low byte.
qint64 fileOffset(int object, const char* key)
{
    const TableField& f = objectFields()[size_t(objectField(key))];
    return kObjectTableOffset + f.column + object * f.width;
}

// Changes an expected table by field key. It goes straight to ObjectTable, past the window, so an
// expectation does not depend on the store being tested.
void setValue(ObjectTable& table, int object, const char* key, int value)
{
    table.setFieldValue(object, objectField(key), value);
}

// A synthetic executable; object 2 holds a list value past its list's last item and a flag byte
// that is neither 0 nor 1.
QByteArray objectExe()
{
    QByteArray exe = vok::test::syntheticExeBytes();
    // The list for this field has 15 entries, so its last index is 14 and a stored 20 has no entry
    // to show.
    exe[fileOffset(2, "create_on_explosion")] = 20;
    exe[fileOffset(2, "leave_blood_trail")] = 2;
    return exe;
}

// A window with the synthetic executable already loaded and no object selected. Members are
// destroyed in reverse order, so the window goes first, while the scripted interface, the error
// capture and the temporary folder still exist; keep w last.
struct Editor {
    Editor()
    {
        // The answer has to be queued before loadExecutable runs, because the load takes its path
        // from the open dialog.
        path = dir.write(QStringLiteral("zeziv.exe"), objectExe());
        ui.openAnswers.push_back(path);
        w.loadExecutable();
    }
    void select(int object) { w.objectList->setCurrentRow(object); }
    // Reads the window's table, not the control, so a test can tell a stored value from one that
    // is merely displayed.
    int value(int object, const char* key) const { return w.table().fieldValue(object, objectField(key)); }
    // Built from the original bytes again instead of from disk, so it stays the starting table
    // even after a test has saved.
    ObjectTable fileTable() const { return ObjectTable(objectExe().mid(kObjectTableOffset, kObjectTableSize)); }

    TempFolder dir;
    QString path;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    ObjectWindow w;
};

} // namespace

// Covers three states in turn: before a load, after a cancelled load and after a successful one.
// The middle state must look like the first, and even the last leaves no object selected, so the
// controls belong to no object until the user picks one.
TEST(ObjectWindow, StartsWaitingAndLoadsTheExecutable)
{
    ScriptedUserInterface ui;
    ObjectWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("object vok"));
    EXPECT_EQ(w.size(), QSize(546, 355));
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" waiting ..."));
    EXPECT_FALSE(w.saveExeButton->ownEnabled());
    EXPECT_FALSE(w.objectList->isEnabled());
    EXPECT_FALSE(w.findChild<GlyphButton*>(QStringLiteral("loader2"))->ownEnabled());
    EXPECT_FALSE(w.findChild<GlyphButton*>(QStringLiteral("saver2"))->ownEnabled());
    // An assertion and not an expectation, because item(14) below would be null in a shorter list.
    ASSERT_EQ(w.objectList->count(), kObjectCount);
    EXPECT_EQ(w.objectList->item(14)->text(), QStringLiteral("Chiquita bomb bombs"));
    EXPECT_EQ(w.selectedObject(), -1);
    const auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("objectTabs"));
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("object 3"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_EQ(w.fieldBindings().size(), size_t(kObjectFieldCount));
    EXPECT_EQ(edit(w, "speed")->text(), QStringLiteral("0"));
    EXPECT_EQ(list(w, "create_on_explosion")->count(), 15);
    EXPECT_EQ(list(w, "create_on_explosion")->currentIndex(), -1);
    EXPECT_EQ(list(w, "splinter_type")->count(), 25);
    EXPECT_EQ(box(w, "draw_on_map")->checked(), 0);
    EXPECT_EQ(w.table(), ObjectTable());

    // Cancelling the dialog changes nothing.
    w.loadExecutable();
    // No open answer is queued, so the dialog counts as cancelled, yet it is still recorded in
    // shown. Exactly one record also makes the index 0 below valid.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" waiting ..."));
    EXPECT_FALSE(w.saveExeButton->ownEnabled());
    EXPECT_FALSE(w.objectList->isEnabled());

    TempFolder dir;
    ui.openAnswers.push_back(dir.write(QStringLiteral("zeziv.exe"), objectExe()));
    w.loadExecutable();
    EXPECT_EQ(w.table().bytes(), objectExe().mid(kObjectTableOffset, kObjectTableSize));
    EXPECT_TRUE(w.saveExeButton->ownEnabled());
    EXPECT_TRUE(w.objectList->isEnabled());
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" objects loaded !"));
    EXPECT_EQ(w.selectedObject(), -1);
}

// Filling a control can raise the same change signals as a user's edit. Walking through every
// object and then comparing the whole table shows that such signals do not write anything back.
TEST(ObjectWindow, SelectingFillsTheControlsAndStoresNothing)
{
    Editor e;
    for (int object = 0; object < kObjectCount; ++object) {
        e.select(object);
        for (const FieldBinding& binding : e.w.fieldBindings()) {
            const int stored = e.w.table().fieldValue(object, binding.field());
            const FieldRow& row = binding.row();
            // A row has one kind of control, and each shows a stored value differently: an edit as
            // decimal text, a list as an index or -1 if the value is past its end, a check box as
            // the raw byte. Object 2 exercises the last two, with 20 in a 15-entry list and a flag
            // byte of 2.
            if (row.edit) {
                EXPECT_EQ(row.edit->text(), QString::number(stored)) << binding.field();
            } else if (row.list) {
                EXPECT_EQ(row.list->currentIndex(), stored < row.list->count() ? stored : -1) << binding.field();
            } else {
                EXPECT_EQ(row.check->checked(), stored) << binding.field();
            }
        }
    }
    // Object 5's gravity is the signed word at 111464-111465.
    e.select(5);
    const QByteArray exe = objectExe();
    // The low byte comes first. The quint8 casts keep a byte of 0x80 or more from being
    // sign-extended before the two are joined, and the qint16 cast restores the sign of the word:
    // bytes FE FF give 65534, which becomes -2.
    EXPECT_EQ(edit(e.w, "gravity")->text(), QString::number(qint16(quint8(exe[111464]) | quint8(exe[111465]) << 8)));

    EXPECT_EQ(e.w.table(), e.fileTable());
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" objects loaded !"));
    // Saving with nothing changed must still succeed, and the file must come out byte for byte as
    // it was.
    e.w.saveExecutable();
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" objects saved !"));
    EXPECT_TRUE(e.w.saveExeButton->ownEnabled());
    EXPECT_EQ(e.dir.read(QStringLiteral("zeziv.exe")), exe);
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// A pick can reach the window as a change of the current row, as a click, or as both. A count of 0
// would mean that one route is missed, a count of 2 that two routes both fill.
TEST(ObjectWindow, EveryPickInTheListFillsTheControlsOnce)
{
    Editor e;
    // The clicks are aimed at item rectangles in the list's viewport, so the window is shown first
    // to have the list laid out.
    e.w.show();
    // A fill sets every check box, and a box reports each setting.
    QSignalSpy fills(box(e.w, "draw_on_map"), &ByteCheckBox::clicked);
    auto click = [&](int object) {
        QTest::mouseClick(e.w.objectList->viewport(), Qt::LeftButton, {},
                          e.w.objectList->visualItemRect(e.w.objectList->item(object)).center());
    };
    // The order matters: the second click needs entry 4 to be selected already, so that the
    // current row does not change, and the Down key then moves on to 5 before code selects 9.
    const std::pair<const char*, std::function<void()>> picks[] = {
        {"a click on a new entry", [&] { click(4); }},
        {"a click on the entry already selected", [&] { click(4); }},
        {"a key", [&] { QTest::keyClick(e.w.objectList, Qt::Key_Down); }},
        {"code", [&] { e.select(9); }},
    };
    for (const auto& [pick, run] : picks) {
        // Each pick is counted alone; without the reset the counts would add up.
        fills.clear();
        run();
        EXPECT_EQ(fills.count(), 1) << pick;
    }
    EXPECT_EQ(e.w.selectedObject(), 9);
}

// The table keeps as many low bits as the field is wide. 300 is 256 + 44, so one byte keeps 44; -1
// in an unsigned byte reads back as 255, while the signed two-byte speed holds -1 unchanged.
TEST(ObjectWindow, StoredValuesKeepTheirLowBits)
{
    Editor e;
    e.select(4);
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("300"));
    typeInto(edit(e.w, "speed"), QStringLiteral("-1"));      // two bytes
    typeInto(edit(e.w, "start_frame"), QStringLiteral("-1")); // one byte
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" "));
    // Leaving object 4 and coming back refills its controls from the table, so the texts checked
    // next are the stored values and not what was typed.
    e.select(5);
    e.select(4);
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QStringLiteral("44"));
    EXPECT_EQ(edit(e.w, "speed")->text(), QStringLiteral("-1"));
    EXPECT_EQ(edit(e.w, "start_frame")->text(), QStringLiteral("255"));

    // Only object 4 changed, and only in those three fields.
    ObjectTable expected = e.fileTable();
    setValue(expected, 4, "hit_damage", 44);
    setValue(expected, 4, "speed", -1);
    setValue(expected, 4, "start_frame", 255);
    EXPECT_EQ(e.w.table(), expected);

    // Letters are not typed into number fields.
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("1x2"));
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QStringLiteral("12"));
}

// A store walks the fields in a fixed order and stops at the first text it cannot convert. Earlier
// fields are already in the table by then; later ones wait in their controls until a store gets
// past the bad field.
TEST(ObjectWindow, ATextThatIsNoNumberStopsTheStoreAtItsField)
{
    Editor e;
    e.select(1);
    edit(e.w, "speed")->clear(); // third in store order
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !"));
    // Saving and changing the object are both blocked while a text is invalid. Otherwise the
    // waiting values could be left out of a save, or lost when another object fills the controls.
    EXPECT_FALSE(e.w.saveExeButton->ownEnabled());
    EXPECT_FALSE(e.w.objectList->isEnabled());

    // Changes before Speed in store order are stored; Speed and all after it are not.
    typeInto(edit(e.w, "distribution"), QStringLiteral("1234"));
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("99")); // after Speed
    box(e.w, "blown_by_explosives")->setChecked(1);          // the last field
    ObjectTable expected = e.fileTable();
    setValue(expected, 1, "distribution", 1234);
    // Distribution comes before speed and is stored as 1234. The new hit damage and the ticked box
    // come after it, so the table must still hold their old values.
    EXPECT_EQ(e.w.table(), expected);

    // The last text is made of digits alone but lies beyond 2147483647, the largest 32-bit int, so
    // it fails the conversion as well. The texts are set directly, without going through key
    // presses.
    for (const char* notANumber : {"-", "5-", "99999999999"}) {
        edit(e.w, "speed")->setText(QLatin1String(notANumber));
        EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !")) << notANumber;
    }

    typeInto(edit(e.w, "speed"), QStringLiteral("5"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" "));
    EXPECT_TRUE(e.w.saveExeButton->ownEnabled());
    EXPECT_TRUE(e.w.objectList->isEnabled());
    // One valid text in speed lets the store run to its end, so the 99 and the tick entered
    // earlier are stored now without being touched again.
    EXPECT_EQ(e.value(1, "speed"), 5);
    EXPECT_EQ(e.value(1, "hit_damage"), 99);
    EXPECT_EQ(e.value(1, "blown_by_explosives"), 1);
}

// An edit stores the other controls of the object too, so a control that cannot show its value
// must not replace it. The list at -1 leaves the stored 20 alone, and the check box carries the
// whole byte, so 2 is not turned into 0 or 1.
TEST(ObjectWindow, ValuesTheControlsCannotShowSurviveAStore)
{
    Editor e;
    e.select(2);
    EXPECT_EQ(list(e.w, "create_on_explosion")->currentIndex(), -1); // Create on explosion holds 20
    EXPECT_EQ(box(e.w, "leave_blood_trail")->checked(), 2);           // Leave blood trail holds 2, drawn unticked
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("12"));
    EXPECT_EQ(e.value(2, "hit_damage"), 12);
    EXPECT_EQ(e.value(2, "create_on_explosion"), 20);
    EXPECT_EQ(e.value(2, "leave_blood_trail"), 2);

    // A click flips the byte's lowest bit: 2, 3, 2.
    QTest::mouseClick(box(e.w, "leave_blood_trail"), Qt::LeftButton);
    EXPECT_EQ(box(e.w, "leave_blood_trail")->checked(), 3);
    EXPECT_EQ(e.value(2, "leave_blood_trail"), 3);
    // The space key takes the same path as a click and flips the lowest bit back, from 3 to 2.
    QTest::keyClick(box(e.w, "leave_blood_trail"), Qt::Key_Space);
    EXPECT_EQ(e.value(2, "leave_blood_trail"), 2);

    // Once the user picks an entry, it is stored.
    QTest::keyClick(list(e.w, "create_on_explosion"), Qt::Key_Down);
    // Down is pressed while no entry is current, so the test asks only that some entry gets
    // picked, then compares the table with whichever it was.
    ASSERT_GE(list(e.w, "create_on_explosion")->currentIndex(), 0);
    EXPECT_EQ(e.value(2, "create_on_explosion"), list(e.w, "create_on_explosion")->currentIndex());

    // A list value within its list is shown and stored back as it is.
    e.select(3);
    // The expected index follows from the file's byte: a stored 7 is shown as index 7, a stored 8
    // or more as -1.
    EXPECT_EQ(list(e.w, "map_change_on_hit")->currentIndex(), e.value(3, "map_change_on_hit") < 8 ? e.value(3, "map_change_on_hit") : -1);
}

// Controls may be written back only into the object they were filled from. The two cases are a
// table with no object selected, and a table replaced while an object stays selected.
TEST(ObjectWindow, NothingIsStoredIntoAnObjectTheControlsDoNotShow)
{
    Editor e;
    // After a load and before a selection, edits store nothing.
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("77"));
    EXPECT_EQ(e.w.table(), e.fileTable());
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" objects loaded !"));

    // A load refills the selected object's controls from the new table.
    e.select(3);
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("77"));
    QByteArray other = objectExe();
    // XOR with 0x5A flips four bits of each table byte, so each byte differs from the one in the
    // first file and a control that kept its old value would be noticed.
    for (qint64 i = kObjectTableOffset; i < kObjectTableOffset + kObjectTableSize; ++i)
        other[i] = char(other[i] ^ 0x5A);
    e.ui.openAnswers.push_back(e.dir.write(QStringLiteral("other zeziv.exe"), other));
    // The typed 77 is an unsaved edit, so the load asks about it; Discard lets the load go ahead.
    e.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    e.w.loadExecutable();
    EXPECT_EQ(e.w.selectedObject(), 3);
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QString::number(quint8(other[fileOffset(3, "hit_damage")])));
    // This one edit stores the object's other controls too. If the load had left one of them
    // showing the old table, its old value would now appear in the new table and break the
    // comparison.
    typeInto(edit(e.w, "blow_away"), QStringLiteral("8"));
    ObjectTable expected(other.mid(kObjectTableOffset, kObjectTableSize));
    setValue(expected, 3, "blow_away", 8);
    EXPECT_EQ(e.w.table(), expected);
}

// Here the list's current row and its selection part ways. Row 3 stays current while nothing is
// selected, so selecting it again does not move the current row, and a fill tied to that movement
// alone would never run.
TEST(ObjectWindow, AnEntrySelectedWithTheKeysIsFilledBeforeAnyStore)
{
    Editor e;
    e.select(3);
    // Control-space takes the selection off the current entry; loaded again, the controls still
    // show object 4 of the old table.
    QTest::keyClick(e.w.objectList, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(e.w.selectedObject(), -1);
    QByteArray other = objectExe();
    for (qint64 i = kObjectTableOffset; i < kObjectTableOffset + kObjectTableSize; ++i)
        other[i] = char(other[i] ^ 0x5A);
    e.ui.openAnswers.push_back(e.dir.write(QStringLiteral("other zeziv.exe"), other));
    e.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    e.w.loadExecutable();
    const ObjectTable loaded(other.mid(kObjectTableOffset, kObjectTableSize));
    // With no object selected, the load must not write the controls' old values into the new
    // table.
    ASSERT_EQ(e.w.table(), loaded);

    // Space selects the current entry without moving to it.
    QTest::keyClick(e.w.objectList, Qt::Key_Space);
    ASSERT_EQ(e.w.selectedObject(), 3);
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QString::number(quint8(other[fileOffset(3, "hit_damage")])));
    // Reselecting has to fill the controls before anything is stored; the other order would copy
    // the old object's values into the table just loaded.
    EXPECT_EQ(e.w.table(), loaded);

    typeInto(edit(e.w, "blow_away"), QStringLiteral("8"));
    ObjectTable expected = loaded;
    setValue(expected, 3, "blow_away", 8);
    EXPECT_EQ(e.w.table(), expected);
}

TEST(ObjectWindow, SwatchAndFrameThumbnails)
{
    // The window is given the sheet's address, so the sheet is declared before the editor and
    // outlives it.
    const Picture sheet = test::stripedSpriteSheet();

    Editor e;
    e.w.setSmallSpriteSheet(&sheet);
    e.select(0);
    typeInto(edit(e.w, "bullet_color"), QStringLiteral("200"));
    EXPECT_EQ(swatchColour(swatch(e.w, "bullet_color")), paletteIndexColour(200));

    // A thumbnail is a 7 x 7 frame enlarged three times. Y = 3 * row + 1 is the middle line of a
    // frame row's three, so row 6 is read at y = 19.
    auto shownRow = [](QLabel* thumbnail, int row) { return shownPreview(thumbnail).pixel(10, 3 * row + 1); };
    auto sheetRow = [&](int y) { return sheet.color(sheet.pixelIndex(0, y)); };
    const QRgb white = qRgb(255, 255, 255);

    // Start 3 and 2 more frames: sheet rows 22-28 and 36-42.
    typeInto(edit(e.w, "start_frame"), QStringLiteral("3"));
    typeInto(edit(e.w, "additional_frames"), QStringLiteral("2"));
    EXPECT_EQ(shownPreview(preview(e.w, "start_frame")).size(), QSize(21, 21));
    for (int row = 0; row < 7; ++row) {
        // Frame k covers sheet rows 7k + 1 to 7k + 7. Start 3 begins at row 22; the last frame is
        // 3 + 2 = 5, which begins at row 36.
        EXPECT_EQ(shownRow(preview(e.w, "start_frame"), row), sheetRow(22 + row)) << row;
        EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), row), sheetRow(36 + row)) << row;
    }

    // With 0 or -1 in both fields the thumbnails are blank. Frame 0 is not drawn, although 7 * 0 +
    // 1 would point at rows 1 to 7 of the sheet.
    for (const char* blank : {"0", "-1"}) {
        edit(e.w, "start_frame")->setText(QLatin1String(blank));
        edit(e.w, "additional_frames")->setText(QLatin1String(blank));
        for (int row = 0; row < 7; ++row) {
            EXPECT_EQ(shownRow(preview(e.w, "start_frame"), row), white) << blank;
            EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), row), white) << blank;
        }
    }

    // A text that is no number stops the refresh there: the last frame keeps its picture.
    edit(e.w, "start_frame")->setText(QStringLiteral("1"));
    edit(e.w, "additional_frames")->setText(QStringLiteral("1"));
    edit(e.w, "start_frame")->setText(QStringLiteral("-"));
    // Before the bad text the last frame was 1 + 1 = 2, whose first sheet row is 7 * 2 + 1 = 15.
    EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), 0), sheetRow(15));

    // Frames far outside the sheet show white.
    edit(e.w, "start_frame")->setText(QStringLiteral("2147483647"));
    // The two numbers add up to 4294967294, more than a 32-bit int can hold, and the last frame
    // must still come out white.
    edit(e.w, "additional_frames")->setText(QStringLiteral("2147483647"));
    EXPECT_EQ(shownRow(preview(e.w, "start_frame"), 3), white);
    EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), 3), white);
}

TEST(ObjectWindow, SaveWritesOnlyTheObjectTable)
{
    Editor e;
    e.select(23);
    typeInto(edit(e.w, "explode_time_variation"), QStringLiteral("90")); // the block's last byte
    // A real click, so the connection from the button to the save is covered along with the save
    // itself.
    QTest::mouseClick(e.w.saveExeButton, Qt::LeftButton);
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" objects saved !"));
    QByteArray expected = objectExe();
    expected[112197] = 90;
    // The whole file is compared, so one altered byte outside the table, or in another field,
    // would fail.
    EXPECT_EQ(e.dir.read(QStringLiteral("zeziv.exe")), expected);
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// A load that fails must leave the window on its earlier file: same table, same path, same status.
// The edit made first shows that even the changes the user agreed to discard are still there,
// since the new file could not take their place.
TEST(ObjectWindow, AFailedLoadKeepsTheTableAndThePath)
{
    Editor e;
    e.select(0);
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("9"));
    const ObjectTable table = e.w.table();
    // The table's last byte is at 112197, so a file of 112000 bytes ends inside the table.
    const QByteArray shortExe = vok::test::syntheticExeBytes(112000);
    e.ui.openAnswers.push_back(e.dir.write(QStringLiteral("short zeziv.exe"), shortExe));
    e.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    QTest::mouseClick(e.w.loadExeButton, Qt::LeftButton);
    EXPECT_EQ(e.errors.messages.size(), 1);
    EXPECT_EQ(e.w.table(), table);
    EXPECT_EQ(e.w.exePath(), e.path);
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" "));

    e.w.saveExecutable();
    // The save goes to the first file. Had the failed load replaced the path, the short file would
    // have been written instead.
    EXPECT_EQ(e.dir.read(QStringLiteral("short zeziv.exe")), shortExe);
    ObjectTable saved;
    saved.readFromExecutable(e.path);
    EXPECT_EQ(saved, table);

    // Save without any loaded executable says so and writes nothing.
    ObjectWindow fresh;
    EXPECT_THROW(fresh.saveExecutable(), Error);
}
