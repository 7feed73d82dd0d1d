/*
 * Drives the weapon window through its controls, buttons and methods and checks what reaches its
 * table, the file on disk and the status line. Most tests start from an Editor, which has already
 * opened a synthetic executable; dialogs take their replies from queues in the scripted interface,
 * so answers must be queued before the call that asks. Edits are expected to reach the table at
 * once, while the executable changes only on a save. Expected blocks are usually a snapshot taken
 * before the action with the intended fields set on it, so a stray write elsewhere also fails the
 * comparison.
 */
#include "windows/weapon_window.h"

#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"
#include "files/errors.h"
#include "files/files.h"
#include "palette/palette.h"
#include "support/field_controls.h"
#include "support/fixtures.h"
#include "support/item_views.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "support/tables.h"
#include "support/typing.h"
#include "widgets/byte_check_box.h"
#include "widgets/control_colours.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/small_sprites.h"

#include <QComboBox>
#include <QFrame>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <utility>

using namespace vok;
using namespace vok::test;

namespace {

// Fixture of a window with the executable already loaded and no weapon selected. Members are built
// in the order declared, so the folder, the scripted dialogs and the error capture exist before
// the window and outlive it.
struct Editor {
    // The path is queued first because openExecutable takes its file from the next open answer;
    // with the queue empty the dialog counts as cancelled and the table would stay empty.
    Editor()
    {
        path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());
        ui.openAnswers.push_back(path);
        w.openExecutable();
    }
    // Takes a zero-based row, so select(4) shows weapon number 5. Going through the list runs the
    // same fill of the controls that a user's pick does.
    void select(int weapon) { w.weaponList->setCurrentRow(weapon); }
    // Reads the stored value from the table, not the text in the control. The two can differ:
    // after 300 is typed into hit_damage this returns 44.
    int value(int weapon, const char* key) const { return w.table().fieldValue(weapon, weaponField(key)); }

    TempFolder dir;
    QString path;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    // The window is not handed the scripted interface or the error capture, so a test that builds
    // its own window declares those two ahead of it as well.
    WeaponWindow w;
};

} // namespace

// Follows one window from its waiting state through a cancelled dialog to a loaded table, checking
// at each stage which controls may be used.
TEST(WeaponWindow, StartsEmptyAndOpensTheExecutable)
{
    ScriptedUserInterface ui;
    WeaponWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("lwp vok"));
    EXPECT_EQ(w.size(), QSize(546, 355));
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" waiting ..."));
    EXPECT_FALSE(w.saveExeButton->ownEnabled());
    EXPECT_FALSE(w.weaponList->isEnabled());
    EXPECT_EQ(w.weaponList->count(), 0);
    // The weapon index is left out of the bindings: it has a display edit, but fieldControl gives
    // null for it, so code walking the bindings never meets that field.
    EXPECT_EQ(w.fieldBindings().size(), 48u);
    EXPECT_EQ(w.fieldControl("weapon_index"), nullptr);
    EXPECT_EQ(w.fieldControl("gravity")->objectName(), QStringLiteral("Edit22"));
    EXPECT_EQ(w.findChild<QTabWidget*>(QStringLiteral("WeaponTabs"))->count(), 5);

    // Cancelling the dialog changes nothing.
    w.openExecutable();
    // No answer was queued, which stands for cancelling. The dialog must still have been shown
    // exactly once, so a call that returned early would fail here.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" waiting ..."));
    EXPECT_FALSE(w.saveExeButton->ownEnabled());

    TempFolder dir;
    ui.openAnswers.push_back(dir.write(QStringLiteral("zeziv.exe"), weaponExe()));
    w.openExecutable();
    EXPECT_EQ(w.weaponList->count(), 40);
    EXPECT_EQ(w.weaponList->item(0)->text(), QStringLiteral("GUN 1"));
    // Loading fills the list but picks no entry, so a test that edits a field has to select a
    // weapon first.
    EXPECT_EQ(w.selectedWeapon(), -1);
    EXPECT_TRUE(w.saveExeButton->ownEnabled());
    EXPECT_TRUE(w.weaponList->isEnabled());
    EXPECT_TRUE(w.savePackButton->ownEnabled());
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" weapons loaded !"));
}

// Filling sets the same controls whose changes trigger a store, so a fill that is not kept apart
// from editing would write back into the table. Visiting all the weapons includes those holding
// values the controls cannot show, such as the shot type 20 of weapon 3, which a write-back would
// damage.
TEST(WeaponWindow, SelectingFillsTheControlsAndStoresNothing)
{
    Editor e;
    const QByteArray block = e.w.table().block();
    const QStringList names = e.w.table().names();
    for (int weapon = 0; weapon < kWeaponCount; ++weapon) {
        e.select(weapon);
        EXPECT_EQ(e.w.weaponNumberEdit->text(), QString::number(weapon + 1));
    }
    // A click on the entry already selected fills again.
    e.w.show();
    QTest::mouseClick(e.w.weaponList->viewport(), Qt::LeftButton, {},
                      e.w.weaponList->visualItemRect(e.w.weaponList->item(4)).center());
    EXPECT_EQ(e.w.selectedWeapon(), 4);
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(e.w.table().names(), names);
    // A store leaves the status at a single space, so the loading message still being there shows
    // that no store ran during the fills.
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" weapons loaded !"));

    // The name edit shows upper case; the list and the table keep the stored letters.
    EXPECT_EQ(e.w.nameEdit->text(), QStringLiteral("LARPA"));
    EXPECT_EQ(e.w.weaponList->item(4)->text(), QStringLiteral("larpa"));
    EXPECT_EQ(e.w.table().name(4), QStringLiteral("larpa"));

    // Decimal values with their sign; weapon index shown.
    e.select(7);
    EXPECT_EQ(edit(e.w, "gravity")->text(), QString::number(e.value(7, "gravity")));
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QString::number(e.value(7, "hit_damage")));
    EXPECT_EQ(e.w.weaponIndexEdit->text(), QString::number(e.w.table().fieldValue(7, kWeaponIndexField)));
    // The list is expected to hold 13 entries: a stored 12 selects index 12, while 13 or more
    // selects nothing and gives -1.
    EXPECT_EQ(list(e.w, "create_on_explosion")->currentIndex(), e.value(7, "create_on_explosion") < 13 ? e.value(7, "create_on_explosion") : -1);
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// Checks what is painted, because the item's text stays empty for an unnamed weapon and the
// replacement caption exists only in the drawing.
TEST(WeaponWindow, TheListShowsWholeNamesAndAnEmptyOneAsNoNameInGrey)
{
    Editor e;
    e.w.show();
    QListWidget* list = e.w.weaponList;
    // As many of the widest letters as a name holds, and a name left empty.
    e.select(2);
    e.w.nameEdit->setText(QStringLiteral("WWWWWWWWWWWWW"));
    e.select(3);
    e.w.nameEdit->clear();
    EXPECT_EQ(e.w.table().name(3), QString());
    EXPECT_EQ(list->item(3)->text(), QString()); // "(no name)" is only shown
    // Moves the selection off row 3, so the rows measured for their ink below, 1 and 3, are both
    // drawn without the highlight.
    e.select(0);
    const struct { int weapon; QString shown; } rows[] = {
        {0, QStringLiteral("GUN 1")}, {2, QStringLiteral("WWWWWWWWWWWWW")}, {3, QStringLiteral("(no name)")}, {39, QStringLiteral("GUN 40")}};
    // Each row is scrolled into view before it is read, and its rectangle must then lie wholly
    // inside the viewport, so a row cut off at the side fails even if its text is right.
    for (const auto& row : rows) {
        list->scrollToItem(list->item(row.weapon));
        const QModelIndex index = list->model()->index(row.weapon, 0);
        EXPECT_EQ(visibleText(list, index, row.shown).toStdString(), row.shown.toStdString()) << row.weapon;
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row.weapon)))) << row.weapon;
    }
    // The darkest pixel of a row on the light list: black for a name, a grey for the empty one.
    const auto ink = [&](int weapon) {
        list->scrollToItem(list->item(weapon));
        const QImage shot = list->viewport()->grab().toImage();
        // Clipped to the picture, because reading a pixel outside the image would be invalid.
        const QRect rect = list->visualItemRect(list->item(weapon)) & shot.rect();
        int darkest = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                darkest = std::min(darkest, QColor(shot.pixel(x, y)).lightness());
        return darkest;
    };
    const int named = ink(1), unnamed = ink(3);
    const int base = list->palette().color(QPalette::Base).lightness();
    // The empty row has to be clearly lighter than a name and still clearly darker than the
    // background. With black names at 0 and a white base at 255, its darkest pixel must fall
    // between 41 and 214.
    EXPECT_GT(unnamed, named + 40);
    EXPECT_LT(unnamed, base - 40);
}

// Counts fills by the signals of one check box. Each way of picking must give exactly one: zero
// means the controls are stale, two means that two handlers answered the same pick.
TEST(WeaponWindow, EveryPickInTheListFillsTheControlsOnce)
{
    Editor e;
    e.w.show();
    // A fill sets every check box, and a box reports each setting.
    QSignalSpy fills(box(e.w, "laser_sight"), &ByteCheckBox::clicked);
    auto click = [&](int weapon) {
        QTest::mouseClick(e.w.weaponList->viewport(), Qt::LeftButton, {},
                          e.w.weaponList->visualItemRect(e.w.weaponList->item(weapon)).center());
    };
    // The order matters: the second click needs entry 4 selected by the first, and the key then
    // moves from 4 to 5. The last pick sets row 9, which is why the number edit ends at 10.
    const std::pair<const char*, std::function<void()>> picks[] = {
        {"a click on a new entry", [&] { click(4); }},
        {"a click on the entry already selected", [&] { click(4); }},
        {"a key", [&] { QTest::keyClick(e.w.weaponList, Qt::Key_Down); }},
        {"code", [&] { e.select(9); }},
    };
    for (const auto& [pick, run] : picks) {
        fills.clear();
        run();
        EXPECT_EQ(fills.count(), 1) << pick;
    }
    EXPECT_EQ(e.w.weaponNumberEdit->text(), QStringLiteral("10"));
}

// Covers a selection that arrives without a change of the current row. If only current-row changes
// caused a fill, the controls would still show weapon 6 and the next edit could store its values
// into weapon 1.
TEST(WeaponWindow, AnEntrySelectedWithTheKeysIsFilledBeforeAnyStore)
{
    Editor e;
    e.select(5);
    // Opened again: no entry is selected and the controls still show weapon 6.
    e.ui.openAnswers.push_back(e.path);
    e.w.openExecutable();
    // Taken after the second open, so it holds the file's contents and any difference found later
    // comes from the key press or the typing.
    const QByteArray block = e.w.table().block();
    // Tabbing into the list makes its first entry current without selecting it; space selects it.
    e.w.weaponList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(e.w.weaponList, Qt::Key_Space);
    ASSERT_EQ(e.w.selectedWeapon(), 0);
    EXPECT_EQ(e.w.weaponNumberEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(e.w.table().block(), block);

    typeInto(edit(e.w, "hit_damage"), QStringLiteral("33"));
    // Copying the table and then restoring the old block undoes the typed edit in the copy;
    // setting the one field again gives the only block that is acceptable.
    WeaponTable expected = e.w.table();
    expected.setBlock(block);
    expected.setFieldValue(0, weaponField("hit_damage"), 33);
    EXPECT_EQ(e.w.table().block(), expected.block());
    EXPECT_EQ(e.w.table().name(0), QStringLiteral("GUN 1"));
}

// Upper-casing rewrites the text while the user types, and replacing a line edit's text normally
// sends the caret to its end. Typing "shot" before "GUN" would then give "SGUNHOT", since each
// letter after the first would land at the end.
TEST(WeaponWindow, NameIsUpperCasedWithTheCaretKept)
{
    Editor e;
    e.select(0);
    e.w.nameEdit->setFocus();
    e.w.nameEdit->setText(QStringLiteral("GUN"));
    e.w.nameEdit->setCursorPosition(0);
    QTest::keyClicks(e.w.nameEdit, QStringLiteral("shot"));
    EXPECT_EQ(e.w.nameEdit->text(), QStringLiteral("SHOTGUN"));
    EXPECT_EQ(e.w.nameEdit->cursorPosition(), 4);
    EXPECT_EQ(e.w.weaponList->item(0)->text(), QStringLiteral("SHOTGUN"));
    EXPECT_EQ(e.w.table().name(0), QStringLiteral("SHOTGUN"));

    // Fourteen letters are typed and thirteen are kept, so the limit drops the "n" and both the
    // edit and the table end at "M".
    typeInto(e.w.nameEdit, QStringLiteral("abcdefghijklmn"));
    EXPECT_EQ(e.w.nameEdit->text(), QStringLiteral("ABCDEFGHIJKLM"));
    EXPECT_EQ(e.w.table().name(0), QStringLiteral("ABCDEFGHIJKLM"));
}

// A number too large for its field is cut to the field's width, not refused: 300 is 256 + 44, so
// the one-byte hit damage keeps 44. The wider, signed gravity holds -5000 unchanged.
TEST(WeaponWindow, StoredValuesKeepTheirLowBits)
{
    Editor e;
    e.select(2);
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("300"));
    typeInto(edit(e.w, "gravity"), QStringLiteral("-5000"));
    EXPECT_EQ(e.value(2, "hit_damage"), 44);
    // Leaving the weapon and coming back refills the edits from the table, so the texts checked
    // next are the stored values and not what was typed.
    e.select(3);
    e.select(2);
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QStringLiteral("44"));
    EXPECT_EQ(edit(e.w, "gravity")->text(), QStringLiteral("-5000"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" "));

    // Letters are not typed into number fields.
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("1x2"));
    EXPECT_EQ(edit(e.w, "hit_damage")->text(), QStringLiteral("12"));
}

// A store runs through the fields in a fixed order and ends at the first text that is not a
// number. While that lasts, the list and both save buttons are locked, so the user can neither
// leave the weapon nor write a half-stored one to disk.
TEST(WeaponWindow, ATextThatIsNoNumberStopsTheStoreAtItsField)
{
    Editor e;
    e.select(1);
    const QByteArray before = e.w.table().block();
    edit(e.w, "recoil")->clear();
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !"));
    EXPECT_FALSE(e.w.weaponList->isEnabled());
    EXPECT_FALSE(e.w.saveExeButton->ownEnabled());
    EXPECT_FALSE(e.w.savePackButton->ownEnabled());

    // Changes before Recoil in store order are stored; Recoil and all after it are not.
    typeInto(edit(e.w, "distribution"), QStringLiteral("1234"));
    typeInto(edit(e.w, "blow_away"), QStringLiteral("99"));  // after Recoil
    typeInto(edit(e.w, "start_frame"), QStringLiteral("7")); // page 4
    box(e.w, "reload_sound")->setChecked(1);                 // the last field
    e.w.nameEdit->setText(QStringLiteral("NEWNAME"));
    // Only distribution is set on the old block, since it comes before Recoil. The three other
    // field edits must be missing from it, though their controls already show them; the name is
    // stored all the same.
    WeaponTable expected;
    expected.setBlock(before);
    expected.setFieldValue(1, weaponField("distribution"), 1234);
    EXPECT_EQ(e.w.table().block(), expected.block());
    EXPECT_EQ(e.w.table().name(1), QStringLiteral("NEWNAME"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !"));

    // A lone "-" is no number either.
    typeInto(edit(e.w, "recoil"), QStringLiteral("-"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !"));

    // Repairing the one bad field lets the store run to its end, so the values that were held back
    // arrive now without being typed again.
    typeInto(edit(e.w, "recoil"), QStringLiteral("5"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" "));
    EXPECT_TRUE(e.w.weaponList->isEnabled());
    EXPECT_TRUE(e.w.saveExeButton->ownEnabled());
    EXPECT_TRUE(e.w.savePackButton->ownEnabled());
    EXPECT_EQ(e.value(1, "recoil"), 5);
    EXPECT_EQ(e.value(1, "blow_away"), 99);
    EXPECT_EQ(e.value(1, "start_frame"), 7);
    EXPECT_EQ(e.value(1, "reload_sound"), 1);
}

// The controls cannot represent every byte a field may hold. A store must therefore leave alone
// the fields whose controls the user has not changed; writing the list's -1 back would turn the
// stored 20 into 255.
TEST(WeaponWindow, ValuesTheControlsCannotShowSurviveAStore)
{
    Editor e;
    e.select(2);
    EXPECT_EQ(list(e.w, "shot_type")->currentIndex(), -1); // Type of shot holds 20
    EXPECT_NE(box(e.w, "loop_sound")->checked(), 1);       // Loop sound holds 2
    // An edit to an unrelated field triggers the store that could overwrite the two odd values.
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("12"));
    EXPECT_EQ(e.value(2, "hit_damage"), 12);
    EXPECT_EQ(e.value(2, "shot_type"), 20);
    EXPECT_EQ(e.value(2, "loop_sound"), 2);

    // Once the user changes those controls, their values are stored.
    QTest::keyClick(list(e.w, "shot_type"), Qt::Key_Down);
    EXPECT_GE(list(e.w, "shot_type")->currentIndex(), 0);
    EXPECT_EQ(e.value(2, "shot_type"), list(e.w, "shot_type")->currentIndex());
    // The box starts from a stored 2, which it does not report as checked, and one press of space
    // must give a plain 1.
    QTest::keyClick(box(e.w, "loop_sound"), Qt::Key_Space);
    EXPECT_EQ(e.value(2, "loop_sound"), 1);
}

// The weapon index and the weapon number are for display. Typing into them changes neither the
// table nor the selection, so entering 3 does not jump to the third weapon.
TEST(WeaponWindow, ShownOnlyEditsAreNeverStored)
{
    Editor e;
    e.select(5);
    const int index = e.w.table().fieldValue(5, kWeaponIndexField);
    typeInto(e.w.weaponIndexEdit, QStringLiteral("77"));
    typeInto(e.w.weaponNumberEdit, QStringLiteral("3"));
    EXPECT_EQ(e.w.table().fieldValue(5, kWeaponIndexField), index);
    EXPECT_EQ(e.w.selectedWeapon(), 5);
}

// Previews take 7-pixel-high frames from the sheet, with frame n starting at row 7 * n + 1. The
// second preview shows the frame at start plus additional, so it has to follow both edits.
TEST(WeaponWindow, SwatchesAndSpritePreviews)
{
    const Picture sheet = test::stripedSpriteSheet();

    Editor e;
    e.w.setSmallSpriteSheet(&sheet);
    e.select(0);
    typeInto(edit(e.w, "splinter_color"), QStringLiteral("40"));
    typeInto(edit(e.w, "bullet_color"), QStringLiteral("200"));
    EXPECT_EQ(swatchColour(swatch(e.w, "splinter_color")), paletteIndexColour(40));
    EXPECT_EQ(swatchColour(swatch(e.w, "bullet_color")), paletteIndexColour(200));

    // A 7-row sprite is shown at three times its size, giving 21 pixels, and 3 * row + 1 hits the
    // middle of each enlarged row: row 0 is read at 1 and row 6 at 19. Pixel 10 of the preview is
    // compared with column 0 of the sheet, which works only while a sheet row has one colour
    // across the sprite.
    auto shownRow = [](QLabel* preview, int row) { return shownPreview(preview).pixel(10, 3 * row + 1); };
    auto sheetRow = [&](int y) { return sheet.color(sheet.pixelIndex(0, y)); };

    typeInto(edit(e.w, "start_frame"), QStringLiteral("2"));
    typeInto(edit(e.w, "additional_frames"), QStringLiteral("3"));
    EXPECT_EQ(shownPreview(preview(e.w, "start_frame")).size(), QSize(21, 21));
    // Start frame 2 begins at 7 * 2 + 1 = 15. With 3 additional frames the last one is frame 5,
    // beginning at 7 * 5 + 1 = 36.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(shownRow(preview(e.w, "start_frame"), row), sheetRow(15 + row)) << row;
        EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), row), sheetRow(36 + row)) << row;
    }

    // Zero means no sprite in either field, so both previews go white instead of showing a frame
    // from the top of the sheet.
    typeInto(edit(e.w, "start_frame"), QStringLiteral("0"));
    typeInto(edit(e.w, "additional_frames"), QStringLiteral("0"));
    const QRgb white = qRgb(255, 255, 255);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(shownRow(preview(e.w, "start_frame"), row), white);
        EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), row), white);
    }

    // Past the sheet's end nothing is drawn and the previous start frame stays.
    edit(e.w, "start_frame")->setText(QStringLiteral("2"));
    edit(e.w, "start_frame")->setText(QStringLiteral("5000"));
    // Row 18 is the fourth row of frame 2 (15 + 3), so the picture from before the out-of-range
    // number is still shown.
    EXPECT_EQ(shownRow(preview(e.w, "start_frame"), 3), sheetRow(18));
    // Also where seven times the number no longer fits an int.
    edit(e.w, "start_frame")->setText(QStringLiteral("613566757"));
    // 7 * 613566757 is 4294967299, which is 3 more than 2 to the power 32. In 32 bits the product
    // would wrap to 3 and pass as a row near the top of the sheet, so the range check must not
    // rely on that product.
    EXPECT_EQ(shownRow(preview(e.w, "start_frame"), 3), sheetRow(18));
    // The additional preview behaves differently from the start preview: when its frame lies past
    // the end it goes white and does not keep an earlier picture.
    edit(e.w, "additional_frames")->setText(QStringLiteral("1"));
    EXPECT_EQ(shownRow(preview(e.w, "additional_frames"), 3), white);
}

// Compares the whole file, so a save that changed anything beyond the edited byte would fail.
TEST(WeaponWindow, SaveWritesTheTableIntoTheOpenedFile)
{
    Editor e;
    e.select(39);
    typeInto(edit(e.w, "particle_trail_delay"), QStringLiteral("90")); // the block's last byte
    e.w.saveExecutable();
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" Weapons saved !"));
    QByteArray expected = weaponExe();
    // The block starts at 112806 and is 2360 bytes long, so its last byte is at 112806 + 2360 - 1
    // = 115165. An edit there shows that the write covers the block right to its end.
    expected[115165] = 90;
    EXPECT_EQ(e.dir.read(QStringLiteral("zeziv.exe")), expected);
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// An open must not replace the table or the path until the new file has been read successfully.
// Otherwise the next save would write the old weapons into the wrong file or lose the user's
// edits.
TEST(WeaponWindow, AFailedOpenKeepsTheTableAndThePath)
{
    Editor e;
    e.select(0);
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("9"));
    const QByteArray block = e.w.table().block();
    // The weapon data runs to byte 115166, so a file of 115000 bytes stops 166 bytes short of its
    // end and cannot be loaded.
    const QByteArray shortExe = vok::test::syntheticExeBytes(115000);
    e.ui.openAnswers.push_back(e.dir.write(QStringLiteral("short zeziv.exe"), shortExe));
    // The edit to hit_damage left unsaved changes, so opening another file asks about them first;
    // Discard lets the open go on to the file that fails.
    e.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    QTest::mouseClick(e.w.openExeButton, Qt::LeftButton);
    EXPECT_EQ(e.errors.messages.size(), 1);
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(e.w.exePath(), e.path);
    EXPECT_EQ(e.w.weaponList->count(), 40);

    // Even after Discard the edited block is still in the table, and the save must go to the first
    // executable while the short file stays as it was.
    e.w.saveExecutable();
    EXPECT_EQ(e.dir.read(QStringLiteral("short zeziv.exe")), shortExe);
    EXPECT_EQ(e.dir.read(QStringLiteral("zeziv.exe")).mid(kWeaponBlockOffset, kWeaponBlockSize), block);
}

namespace {

// Makes weapon `weapon` one the controls show whole: flags 0 or 1, list values in their lists.
void makeShowable(WeaponTable& table, int weapon)
{
    // Flags alternate between 0 and 1 by field number, so a copy that swapped two neighbouring
    // flags would be noticed. Lists get entry 1, and fields of other types keep what they hold.
    for (int f = 0; f < kWeaponFieldCount; ++f) {
        const TableField& field = weaponFields()[f];
        if (field.type == FieldType::Flag)
            table.setFieldValue(weapon, f, f % 2);
        if (field.type == FieldType::List)
            table.setFieldValue(weapon, f, 1);
    }
}

// Each line ends in a carriage return and line feed, the last one included, and the text is
// written as Latin-1.
QString writePlugin(TempFolder& dir, const QString& name, const QStringList& lines)
{
    return dir.write(name, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// Snapshot of the name and all bound controls, used to show that a refused import left the window
// itself untouched and not just the table. A control with a choice gives its number and the others
// give their text, so a draft that cannot be stored is still compared as it stands.
QStringList controlTexts(const WeaponWindow& w)
{
    QStringList texts{w.nameEdit->text()};
    for (const FieldBinding& binding : w.fieldBindings()) {
        const DraftValue value = binding.draftValue();
        texts << (value.choice ? QString::number(*value.choice) : value.text);
    }
    return texts;
}

} // namespace

// An export writes what the controls show, so a list showing nothing would go out as -1 and lose
// the stored value. The source weapon therefore gets showable values first, and the copy can be
// compared field by field.
TEST(WeaponWindowPlugin, ExportThenImportCopiesAWeapon)
{
    Editor e;
    // Weapon A (10) is made showable through a pack, so every field can travel.
    {
        // The window's own table is reached here only for reading, so the changed copy goes back
        // in as a pack, which takes one open answer and one confirmation.
        WeaponTable packed = e.w.table();
        makeShowable(packed, 10);
        saveWeaponPack(e.dir.path(QStringLiteral("a.wpk")), packed, QStringLiteral("?"));
        e.ui.openAnswers.push_back(e.dir.path(QStringLiteral("a.wpk")));
        e.ui.confirmAnswers.push_back(true);
        e.w.installPack();
    }
    e.select(10);
    // The colon in the name tests the line format: the value has to be everything after the first
    // colon, or the name would come back as "A".
    e.w.nameEdit->setText(QStringLiteral("A:COLON"));
    e.ui.saveAnswers.push_back(e.dir.path(QStringLiteral("weapon a")));
    e.w.exportPlugin();
    // The answer had no extension, and the export adds .lwp to it.
    ASSERT_TRUE(fileExists(e.dir.path(QStringLiteral("weapon a.lwp"))));
    EXPECT_EQ(e.ui.shown.back().text, QStringLiteral("*.lwp|*.lwp"));

    e.select(20);
    const int indexOfB = e.w.table().fieldValue(20, kWeaponIndexField);
    e.ui.openAnswers.push_back(e.dir.path(QStringLiteral("weapon a.lwp")));
    e.ui.confirmAnswers.push_back(true);
    e.w.importPlugin();
    EXPECT_EQ(e.ui.confirmations().back(), QStringLiteral("This will activate weapon A:COLON. Are you sure?"));
    EXPECT_EQ(e.w.table().name(20), QStringLiteral("A:COLON"));
    for (int f = 0; f < kWeaponFieldCount; ++f) {
        // The weapon index belongs to the slot and not to the weapon, so weapon 21 keeps its own
        // while the rest is copied.
        if (f == kWeaponIndexField)
            EXPECT_EQ(e.w.table().fieldValue(20, f), indexOfB);
        else
            EXPECT_EQ(e.w.table().fieldValue(20, f), e.w.table().fieldValue(10, f)) << weaponFields()[f].key;
    }
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// An import has to be all or nothing as far as its questions go: one refusal cancels everything,
// including the values on lines above the question.
TEST(WeaponWindowPlugin, AnsweringNoOrAWrongHeaderChangesNothing)
{
    Editor e;
    e.select(3);
    const QByteArray block = e.w.table().block();
    const QStringList controls = controlTexts(e.w);

    const QString prompted = writePlugin(e.dir, QStringLiteral("p.lwp"),
        {"RIVEZAZO:WEAPONPLUGIN", "AMMO:7", "BLOOD:8", "HITDAMAGE:9", "PROMPT:sure?", "NAME:OTHER", "PROMPT:again?"});
    e.ui.openAnswers.push_back(prompted);
    e.ui.confirmAnswers.push_back(false);
    e.w.importPlugin();
    // Only the first question may appear, since a No ends the import before "again?" is reached.
    EXPECT_EQ(e.ui.confirmations(), QStringList{QStringLiteral("sure?")});

    // The header must match exactly: a trailing space or lower case is enough to refuse the file,
    // and its question is then never asked.
    for (const char* header : {"RIVEZAZO:WEAPONPLUGIN ", "rivezazo:weaponplugin"}) {
        e.ui.openAnswers.push_back(writePlugin(e.dir, QStringLiteral("h.lwp"),
                                               {header, "PROMPT:asked?", "AMMO:7"}));
        e.w.importPlugin();
    }
    EXPECT_EQ(e.ui.confirmations().size(), 1);
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(controlTexts(e.w), controls);

    // Both questions are asked before the first value is applied.
    e.ui.openAnswers.push_back(prompted);
    e.ui.confirmAnswers = {true, true};
    e.w.importPlugin();
    // One question came from the refused import and two from this one, which makes three; the
    // files with wrong headers added none.
    EXPECT_EQ(e.ui.confirmations().size(), 3);
    EXPECT_EQ(e.value(3, "shots_per_charge"), 7);
    EXPECT_EQ(e.value(3, "hit_damage"), 9);
    EXPECT_EQ(e.w.table().name(3), QStringLiteral("OTHER"));
}

// Imported values go through the controls in file order, so a repeated key leaves its last value:
// AMMO ends at 4. Keys are case-sensitive and need their colon, so neither "hitdamage:5" nor
// "HITDAMAGE 5" changes the hit damage.
TEST(WeaponWindowPlugin, ValuesAreAppliedThroughTheControlsLineByLine)
{
    Editor e;
    e.select(6);
    const int hitDamage = e.value(6, "hit_damage");
    e.ui.openAnswers.push_back(writePlugin(e.dir, QStringLiteral("v.lwp"),
        {"RIVEZAZO:WEAPONPLUGIN", "GRAVITY:-5000", "LASERSIGHT:1", "SHOTTYPE:9", "AMMO:3", "AMMO:4",
         "hitdamage:5", "HITDAMAGE 5", "RELOADSOUND:0"}));
    e.w.importPlugin();
    EXPECT_TRUE(e.ui.confirmations().isEmpty());
    EXPECT_EQ(edit(e.w, "gravity")->text(), QStringLiteral("-5000"));
    EXPECT_EQ(e.value(6, "gravity"), -5000);
    EXPECT_EQ(box(e.w, "laser_sight")->checked(), 1);
    EXPECT_EQ(e.value(6, "laser_sight"), 1);
    // The list has no entry for 9 and shows nothing, yet the table must hold 9. Storing the list's
    // own -1 in one byte would give 255.
    EXPECT_EQ(list(e.w, "shot_type")->currentIndex(), -1);
    EXPECT_EQ(e.value(6, "shot_type"), 9); // stored as the plugin says, not as 255
    EXPECT_EQ(e.value(6, "shots_per_charge"), 4);
    EXPECT_EQ(e.value(6, "hit_damage"), hitDamage);

    e.ui.openAnswers.push_back(writePlugin(e.dir, QStringLiteral("x.lwp"),
        {"RIVEZAZO:WEAPONPLUGIN", "LASERSIGHT:yes", "SHOTTYPE:2", "SHOTTYPE:x", "AMMO:9"}));
    e.w.importPlugin();
    // Bad values are treated by kind: a flag that is no number becomes 0, while a list value that
    // is no number ends the import at its line. The list keeps the 2 from the line before, and the
    // later AMMO:9 never arrives, so the edit still shows 4.
    EXPECT_EQ(e.value(6, "laser_sight"), 0);
    EXPECT_EQ(list(e.w, "shot_type")->currentIndex(), 2);
    EXPECT_EQ(edit(e.w, "shots_per_charge")->text(), QStringLiteral("4"));

    // A value that is no number goes into its edit and puts the window in its error state.
    e.ui.openAnswers.push_back(writePlugin(e.dir, QStringLiteral("e.lwp"), {"RIVEZAZO:WEAPONPLUGIN", "RECOIL:lots"}));
    e.w.importPlugin();
    // Typed letters are filtered out of number fields, but an import puts the whole text in, so
    // the edit shows "lots" and the window locks as it does for any other text that is no number.
    EXPECT_EQ(edit(e.w, "recoil")->text(), QStringLiteral("lots"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" ERROR !"));
    EXPECT_TRUE(e.errors.messages.isEmpty());
}

// Export needs neither an executable nor a selection. Empty edits give an empty value after the
// colon, a list without a choice gives -1 and an unset box gives 0.
TEST(WeaponWindowPlugin, ExportWithNoWeaponSelectedWritesTheControlsAsTheyAre)
{
    ScriptedUserInterface ui;
    TempFolder dir;
    WeaponWindow w;
    ui.saveAnswers.push_back(dir.path(QStringLiteral("empty.txt")));
    w.exportPlugin();
    // The answer was "empty.txt", but the file is read back as "empty.lwp": the export replaces a
    // different extension.
    const QStringList lines = splitPluginText(dir.read(QStringLiteral("empty.lwp")));
    ASSERT_EQ(lines.size(), 52);
    EXPECT_TRUE(lines.contains(QStringLiteral("NAME:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("GRAVITY:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SHOTTYPE:-1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SHADOW:0")));
}

// Checks the pack byte for byte against the executable, so an error in the layout cannot hide
// behind a reader and a writer that share it.
TEST(WeaponWindowPack, SaveWritesTheTableAndTheQuestion)
{
    Editor e;
    e.ui.saveAnswers.push_back(e.dir.path(QStringLiteral("pack.txt")));
    e.w.savePack();
    EXPECT_EQ(e.ui.shown.back().text, QStringLiteral("*.wpk|*.wpk"));
    EXPECT_FALSE(fileExists(e.dir.path(QStringLiteral("pack.txt"))));
    const QByteArray pack = e.dir.read(QStringLiteral("pack.wpk"));
    ASSERT_EQ(pack.size(), 3100);
    const QByteArray exe = weaponExe();
    // A pack holds the 2360-byte block first and the 560 bytes of names after it, the reverse of
    // their order in the executable. Together they fill the first 2920 bytes.
    EXPECT_EQ(pack.left(2920), exe.mid(112806, 2360) + exe.mid(112246, 560));
    const QByteArray question("do you want to install this weapon pack ?\r\n\r\n"
                              "contains some cool weapons like ...\r\ncopyright someone that made them ...");
    EXPECT_EQ(question.size(), 118);
    // The question field takes the remaining 180 bytes of the 3100: 118 of default text and 62
    // zero bytes to pad it.
    EXPECT_EQ(pack.mid(2920), question + QByteArray(62, '\0'));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" Weapon pack saved !"));

    // A question of 180 characters fills the field and comes back whole; more cannot be typed.
    const QString full = QString(90, QLatin1Char('a')) + QLatin1Char('\n') + QString(88, QLatin1Char('b'));
    // The editor holds 90 + 1 + 88 = 179 characters, but the line break is saved as two bytes,
    // which makes 180. The limit has to count it that way, or one more letter could be typed and
    // would not fit the field.
    e.w.packQuestionEdit->setPlainText(full);
    e.w.packQuestionEdit->moveCursor(QTextCursor::End);
    QTest::keyClicks(e.w.packQuestionEdit, QStringLiteral("cc"));
    EXPECT_EQ(e.w.packQuestionEdit->toPlainText(), full);
    e.ui.saveAnswers.push_back(e.dir.path(QStringLiteral("full")));
    e.w.savePack();
    EXPECT_EQ(e.dir.read(QStringLiteral("full.wpk")).mid(2920),
              QString(full).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toLatin1());
    e.ui.openAnswers.push_back(e.dir.path(QStringLiteral("full.wpk")));
    e.w.installPack();
    EXPECT_EQ(e.ui.confirmations().back(), QString(full).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// Pack actions on a window with no table: saving has nothing to write, and installing first needs
// an executable to install into.
TEST(WeaponWindowPack, BeforeAnyExecutable)
{
    ScriptedUserInterface ui;
    CapturedErrors errors;
    TempFolder dir;
    WeaponWindow w;
    // Saving a pack before any names exist reports it and writes nothing.
    ui.saveAnswers.push_back(dir.path(QStringLiteral("early.wpk")));
    // Pressed as a user would, so the failure is expected as a reported message; the status line
    // stays at waiting.
    QTest::mouseClick(w.savePackButton, Qt::LeftButton);
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_FALSE(fileExists(dir.path(QStringLiteral("early.wpk"))));
    EXPECT_EQ(w.statusLabel->text(), QStringLiteral(" waiting ..."));

    // A pack opened now asks for the executable first: cancelled, nothing is installed.
    WeaponTable packed;
    // The table gets its names before it is saved, because a pack without any is what the window
    // has just refused to write.
    packed.setNames(QStringList(kWeaponCount, QStringLiteral("P")));
    saveWeaponPack(dir.path(QStringLiteral("p.wpk")), packed, QStringLiteral("?"));
    ui.openAnswers.push_back(dir.path(QStringLiteral("p.wpk")));
    // Two dialogs open in turn, first for the pack and then for the executable. The empty path is
    // the cancelled second one, and the pack's own question must not appear after it.
    ui.openAnswers.push_back(QString());
    w.installPack();
    EXPECT_EQ(w.weaponList->count(), 0);
    EXPECT_TRUE(ui.confirmations().isEmpty());
    EXPECT_EQ(errors.messages.size(), 1);
}

// Covers the three ways an install can end, namely refused by the user, refused for its size and
// accepted, and then edits and saves the result.
TEST(WeaponWindowPack, InstallReplacesTheTableAfterItsQuestion)
{
    Editor e;
    // A pack of other weapons.
    WeaponTable other;
    QByteArray otherBlock(kWeaponBlockSize, '\0');
    // The pattern gives neighbouring bytes different values and wraps at 256: byte 0 is 3, byte 50
    // is 253 and byte 51 is 2. A shifted or shortened copy therefore does not match.
    for (int i = 0; i < kWeaponBlockSize; ++i)
        otherBlock[i] = char(i * 5 + 3);
    other.setBlock(otherBlock);
    QStringList names;
    for (int i = 0; i < kWeaponCount; ++i)
        names << QStringLiteral("PACK %1").arg(i + 1);
    other.setNames(names);
    const QString packPath = e.dir.path(QStringLiteral("other.wpk"));
    saveWeaponPack(packPath, other, QStringLiteral("take\r\nit?"));

    e.select(5);
    const QByteArray block = e.w.table().block();
    e.ui.openAnswers.push_back(packPath);
    e.ui.confirmAnswers.push_back(false);
    e.w.installPack();
    EXPECT_EQ(e.ui.confirmations(), QStringList{QStringLiteral("take\r\nit?")});
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(e.w.weaponList->item(0)->text(), QStringLiteral("GUN 1"));
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" weapons loaded !"));

    // Not 3100 bytes: refused before any question, nothing changes.
    QByteArray shortPack = e.dir.read(QStringLiteral("other.wpk")).left(3000);
    // The first 3000 bytes still hold all the weapons and names, so only the length check can
    // refuse this pack.
    e.ui.openAnswers.push_back(e.dir.write(QStringLiteral("short.wpk"), shortPack));
    QTest::mouseClick(e.w.openPackButton, Qt::LeftButton);
    EXPECT_EQ(e.errors.messages.size(), 1);
    EXPECT_EQ(e.ui.confirmations().size(), 1);
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(e.w.weaponList->count(), 40);

    e.ui.openAnswers.push_back(packPath);
    e.ui.confirmAnswers.push_back(true);
    e.w.installPack();
    EXPECT_EQ(e.w.table().block(), otherBlock);
    EXPECT_EQ(e.w.table().names(), names);
    EXPECT_EQ(e.w.weaponList->item(39)->text(), QStringLiteral("PACK 40"));
    // Weapon 6 was selected before the install. Afterwards the selection is on the first entry,
    // and the controls have to be filled from the new table.
    EXPECT_EQ(e.w.selectedWeapon(), 0);
    EXPECT_EQ(e.w.statusLabel->text(), QStringLiteral(" weapon pack instaled !"));
    // The controls show weapon 1, so a change stores only itself.
    EXPECT_EQ(e.w.nameEdit->text(), QStringLiteral("PACK 1"));
    EXPECT_EQ(e.w.weaponNumberEdit->text(), QStringLiteral("1"));
    typeInto(edit(e.w, "hit_damage"), QStringLiteral("33"));
    // Many bytes of the pattern are values the controls cannot show, so this also checks that an
    // edit after an install leaves the other fields as the pack had them.
    WeaponTable expected = other;
    expected.setFieldValue(0, weaponField("hit_damage"), 33);
    EXPECT_EQ(e.w.table().block(), expected.block());

    e.w.saveExecutable();
    const QByteArray saved = e.dir.read(QStringLiteral("zeziv.exe"));
    EXPECT_EQ(saved.mid(kWeaponBlockOffset, kWeaponBlockSize), expected.block());
    // A save writes the names as well as the block; here both came from the pack.
    EXPECT_EQ(saved.mid(kWeaponNamesOffset, kWeaponNameTableSize), other.nameTable());
}

// The size has to be checked before the contents are read, so that a huge file does not use up
// memory.
TEST(WeaponWindowPlugin, AFileLargerThanAPluginIsRefusedUnread)
{
    Editor e;
    e.select(3);
    const QByteArray block = e.w.table().block();
    const QStringList controls = controlTexts(e.w);
    const QString huge = e.dir.path(QStringLiteral("huge.lwp"));
    {
        // The file begins as a valid plugin, so its size is the only reason to refuse it. The
        // inner scope closes it before the import opens it.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIVEZAZO:WEAPONPLUGIN\r\nAMMO:7\r\n");
        ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse
    }
    e.ui.openAnswers.push_back(huge);
    // Called directly, importPlugin lets the Error out to its caller. The message must name the
    // path, the actual size (1 << 30 bytes) and the limit of 1048576 bytes.
    try {
        e.w.importPlugin();
        ADD_FAILURE() << "a 1 GB plugin was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("%1 is too large to be read as a weapon plugin: 1073741824 bytes, "
                                                  "at most 1048576 expected").arg(huge));
    }
    EXPECT_EQ(e.w.table().block(), block);
    EXPECT_EQ(controlTexts(e.w), controls);
}

// A pack opened before any zeziv.exe asks for the executable first and installs into it: "save"
// then writes the pack's weapons there. Cancelling that dialog installs nothing.
TEST(WeaponWindow, APackOpenedWithoutAnExecutableAsksForItAndInstallsIntoIt)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    WeaponTable packed;
    packed.readFromExecutable(dir.write(QStringLiteral("other.exe"), weaponExe()));
    packed.setFieldValue(3, weaponField("gravity"), 1200);
    packed.setName(3, QStringLiteral("PACKED"));
    const QString pack = dir.path(QStringLiteral("all.wpk"));
    saveWeaponPack(pack, packed, QStringLiteral("install ?"));
    QByteArray exe = weaponExe();
    // Flips the low four bits of each byte from the first name to the end of the block. No byte
    // there matches the pack any more, so a saved block equal to the pack's can only have come
    // from the install.
    for (qsizetype i = kWeaponNamesOffset; i < kWeaponBlockOffset + kWeaponBlockSize; ++i)
        exe[i] = char(exe[i] ^ 0x0F);
    const QString path = dir.write(QStringLiteral("zeziv.exe"), exe);

    WeaponWindow w;
    // The first try cancels the executable dialog, and the same pack is then installed in the same
    // window, so the cancelled try must leave nothing behind that blocks the second.
    ui.openAnswers.push_back(QString());
    w.installPackFile(pack);
    EXPECT_TRUE(w.exePath().isEmpty());
    EXPECT_TRUE(ui.confirmations().isEmpty());

    ui.openAnswers.push_back(path);
    ui.confirmAnswers.push_back(true);
    w.installPackFile(pack);
    EXPECT_EQ(w.exePath(), path);
    EXPECT_EQ(ui.confirmations(), QStringList{QStringLiteral("install ?")});
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_TRUE(w.saveExeButton->isEnabled());
    w.saveExecutable();
    WeaponTable saved;
    saved.readFromExecutable(path);
    EXPECT_EQ(saved.name(3), QStringLiteral("PACKED"));
    EXPECT_EQ(saved.fieldValue(3, weaponField("gravity")), 1200);
    EXPECT_TRUE(saved.block() == packed.block());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// A plugin opened before any zeziv.exe asks for the executable first and goes into weapon 1
// there after its question; "save" writes it. Cancelling that dialog changes nothing.
TEST(WeaponWindowPlugin, APluginOpenedWithoutAnExecutableAsksForItAndImportsIntoIt)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    // The question stands between two values, so it has to be found and asked before NAME above it
    // is applied.
    const QString plugin = dir.write(QStringLiteral("shotgun.lwp"),
                                     "RIVEZAZO:WEAPONPLUGIN\r\nNAME:shotgun\r\nPROMPT:take it?\r\nGRAVITY:1200\r\n");
    const QString path = dir.write(QStringLiteral("zeziv.exe"), weaponExe());

    WeaponWindow w;
    ui.openAnswers.push_back(QString());
    w.importPluginFile(plugin);
    EXPECT_TRUE(w.exePath().isEmpty());
    EXPECT_TRUE(ui.confirmations().isEmpty());

    ui.openAnswers.push_back(path);
    ui.confirmAnswers.push_back(true);
    w.importPluginFile(plugin);
    EXPECT_EQ(w.exePath(), path);
    EXPECT_EQ(ui.confirmations(), QStringList{QStringLiteral("take it?")});
    // Opening an executable alone selects nothing, so the import itself has to pick the first
    // weapon as its target.
    EXPECT_EQ(w.selectedWeapon(), 0);
    // The plugin says "shotgun", but the value passes through the name edit and is upper-cased
    // there, and the saved name is upper case too.
    EXPECT_EQ(w.nameEdit->text(), QStringLiteral("SHOTGUN"));
    EXPECT_TRUE(w.isWindowModified());
    w.saveExecutable();
    WeaponTable saved;
    saved.readFromExecutable(path);
    EXPECT_EQ(saved.name(0), QStringLiteral("SHOTGUN"));
    EXPECT_EQ(saved.fieldValue(0, weaponField("gravity")), 1200);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// An empty sprite preview is boxed apart from the white page around its white picture, and the
// last weapon tab leaves room between its caption and its edge (it read "weapon pack|").
TEST(WeaponWindow, EmptyPreviewsAreBoxedAndTheLastTabHoldsItsCaptionWithRoom)
{
    // No weapon is selected and no sprite sheet is set, so both previews are empty.
    Editor e;
    for (const char* key : {"start_frame", "additional_frames"}) {
        const QImage shot = preview(e.w, key)->grab().toImage();
        const int w = shot.width(), h = shot.height();
        EXPECT_EQ(shot.pixel(w / 2, h / 2), qRgb(255, 255, 255)) << key;
        // Samples the middle of each side of the box; each point must stand out from white by a
        // contrast of at least 1.3 to 1.
        for (const QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
            EXPECT_GE(contrastRatio(shot.pixelColor(edge), Qt::white), 1.3) << key << " " << edge.x() << "," << edge.y();
    }

    // As the window shows them: polished, with the window's font.
    e.w.show();
    QCoreApplication::processEvents();
    QTabBar* bar = e.w.findChild<QTabWidget*>(QStringLiteral("WeaponTabs"))->tabBar();
    const QImage tabs = bar->grab().toImage();
    const QRect last = bar->tabRect(bar->count() - 1);
    // The tab's edge is its rightmost column drawn down most of its height; the caption is what
    // else is drawn darker than the face left of it.
    const QRgb face = tabs.pixel(last.left() + 2, last.center().y());
    // Counts the rows of a column that are more than 24 grey levels darker than the tab's face.
    // Three rows at the top and at the bottom are left out, so the tab's horizontal borders do not
    // count as ink.
    auto drawnRows = [&](int x) {
        int rows = 0;
        for (int y = last.top() + 3; y <= last.bottom() - 3; ++y)
            rows += qGray(tabs.pixel(x, y)) < qGray(face) - 24;
        return rows;
    };
    // The number of rows drawnRows looks at: with a height of 20 it reads offsets 3 to 16, which
    // is 14 or 20 - 6. Only a column dark over all of them counts as the edge.
    const int fullHeight = last.height() - 6;
    // Walks left from the tab's right side to the first full column, then on through any full
    // columns next to it, so edge ends at the leftmost column of the border. The bound at
    // last.left() ends the walk even if no such column is found.
    int edge = last.right();
    while (edge > last.left() && drawnRows(edge) < fullHeight)
        --edge;
    while (edge > last.left() && drawnRows(edge - 1) >= fullHeight)
        --edge; // the edge's shading
    // From the edge, walks left over columns without any dark pixel to the last column of the
    // caption.
    int ink = edge - 1;
    while (ink > last.left() && drawnRows(ink) == 0)
        --ink;
    // Counts the clear columns strictly between the two: a caption ending at 90 and an edge
    // starting at 95 leave 91 to 94, which is just the 4 required.
    EXPECT_GE(edge - ink - 1, 4) << "the caption ends at " << ink << ", the edge starts at " << edge;
}
