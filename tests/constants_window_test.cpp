/*
 * Drives a ConstantsWindow against temporary files holding a synthetic executable or data file,
 * then compares the texts in its controls with the bytes on disk. Dialog answers are scripted: a
 * test queues them before it runs the command that uses them. Calling one of the window's commands
 * directly lets its exception reach the test, while clicking the button that runs it puts the
 * failure into the captured error messages, so the way a command is started decides where its
 * error is looked for. Expected files are built by patching a copy of the original bytes, so a
 * stray write shows up as well as a missing one.
 */
#include "windows/constants_window.h"

#include "platform/qimage_pictures.h"
#include "formats/exe_constants.h"
#include "formats/value_lists.h"
#include "palette/palette.h"
#include "palette/sprite_preview.h"
#include "files/errors.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/typing.h"
#include "widgets/tool_button.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/small_sprites.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace vok;
using vok::test::CapturedErrors;
using vok::test::ScriptedUserInterface;
using vok::test::constantsExeBytes;
using vok::test::TempFolder;
using vok::test::typeInto;

namespace {

using R = ConstantRow;

// A constant may be stored at several offsets of the executable; this gives the first, usable as
// an index into the file's bytes. front() needs a non-empty site list.
qint64 firstSite(ConstantRow row)
{
    return exeConstant(row).sites().front();
}

// The enum value itself is the index into the bindings, so this holds only while the bindings
// stand in ConstantRow order.
FlatEdit* edit(const ConstantsWindow& w, ConstantRow row)
{
    return w.constantBindings()[size_t(row)].row().edit;
}

// Gives access to the list, swatch or preview of a constant's row, for constants whose state is
// not just a text field. It indexes by enum value in the same way as edit().
const FieldRow& shownRow(const ConstantsWindow& w, ConstantRow row)
{
    return w.constantBindings()[size_t(row)].row();
}


// Member order matters: the scripted dialogs and the error capture are built before the window and
// destroyed after it, so they are in place for its whole life. The constructor body runs last, so
// the window starts with no file open although the executable is already on disk.
struct Window {
    Window()
    {
        exe = dir.write(QStringLiteral("zeziv.exe"), constantsExeBytes());
    }
    // The answer has to be queued before the command, because the open asks for its file while it
    // runs. Going over unsaved edits needs a discard answer queued as well.
    void openExe()
    {
        ui.openAnswers.push_back(exe);
        w.openExeFile();
    }
    // Reads the disk anew at each call, so a result taken before a save stays usable as the
    // "before" state.
    QByteArray exeBytes() const { return dir.read(QStringLiteral("zeziv.exe")); }

    TempFolder dir;
    QString exe;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    ConstantsWindow w;
};

// The %1 takes the full path of the backup. The text is compared whole, so the \r line breaks
// count too.
const QString kBackupMessage = QStringLiteral(
    "zeziv.exe backup created to : %1\rbackup is created only once, \rthis means that if you save again new backup "
    "will not be created \rexcept if you delete old one ...");

} // namespace

TEST(ConstantsWindow, StartsAsDescribed)
{
    ScriptedUserInterface ui;
    ConstantsWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    EXPECT_EQ(w.size(), QSize(237, 212));
    ASSERT_EQ(w.fileTabs->count(), 2);
    EXPECT_EQ(w.fileTabs->tabText(0), QStringLiteral("Zeziv.exe"));
    EXPECT_EQ(w.fileTabs->tabText(1), QStringLiteral("zeziv.dat"));
    EXPECT_EQ(w.fileTabs->currentIndex(), 0);
    EXPECT_EQ(w.constantTabCaptions(), (QStringList{QStringLiteral("Aiming"), QStringLiteral("Ninja rope"),
                                                    QStringLiteral("cpu ai"), QStringLiteral("bonuses"),
                                                    QStringLiteral("other"), QStringLiteral("custom ...")}));
    EXPECT_EQ(w.constantPages->count(), 6);
    // Page 2 is "cpu ai" in the captions above, counted from 0: the window starts on that page and
    // not on the first.
    EXPECT_EQ(w.constantPages->currentIndex(), 2);

    // Every constant has a control of its own, found by its object name alone; edits start at "0".
    ASSERT_EQ(w.constantBindings().size(), size_t(kConstantCount));
    for (const ExeConstant& c : exeConstants()) {
        QWidget* control = w.constantControl(c.row);
        ASSERT_NE(control, nullptr) << c.key;
        ASSERT_FALSE(control->objectName().isEmpty()) << c.key;
        // The search goes through all descendants, so a second widget of the same name would make
        // the list longer than one and fail here.
        EXPECT_EQ(w.findChildren<QWidget*>(control->objectName()), QList<QWidget*>{control}) << c.key;
        // Constants chosen from a list give null here and are checked further down.
        if (auto* edit = qobject_cast<FlatEdit*>(control)) {
            EXPECT_EQ(edit->text(), QStringLiteral("0")) << c.key;
            EXPECT_TRUE(edit->numbersOnly());
            EXPECT_EQ(edit->isEnabled(), c.editable) << c.key;
        }
    }
    const struct {
        ConstantRow row;
        const char* objectName;
    } named[] = {{R::AimingBottomRight, "MVK_edit10"}, {R::CpuChangeWeaponRight, "cwr"}, {R::RopeColour1, "ninja_clr1"},
                 {R::HealthBonusExplosionType, "bon_f_expltype"}, {R::LaserWeaponNumber, "lw_i"},
                 {R::BloodLimitInMenu, "bl"}, {R::WormGravity, "wormgravity"}};
    for (const auto& n : named)
        EXPECT_EQ(w.constantControl(n.row)->objectName(), QLatin1String(n.objectName));
    EXPECT_EQ(shownRow(w, R::RopeColour2).swatch->objectName(), QStringLiteral("Panel3"));
    EXPECT_EQ(shownRow(w, R::HealthBonusSprite).preview->objectName(), QStringLiteral("indexed2"));
    EXPECT_FALSE(edit(w, R::RopeMaxLength)->isEnabled());
    EXPECT_FALSE(edit(w, R::RopeMinLength)->isEnabled());
    EXPECT_FALSE(w.ninjaRopeInvertGravityBox->ownEnabled());
    // Thirteen entries have the indexes 0 to 12, so item 12 is the last one. Index -1 means
    // nothing is selected until a file gives a value.
    for (QComboBox* list : {shownRow(w, R::WeaponBonusExplosionType).list, shownRow(w, R::HealthBonusExplosionType).list}) {
        EXPECT_EQ(list->count(), 13);
        EXPECT_EQ(list->itemText(12), explosionTypeList().at(12));
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->toolTip(), QStringLiteral("How should the object explode"));
    }
    EXPECT_EQ(w.customDataTypeList->count(), 4);
    EXPECT_EQ(w.customDataTypeList->currentIndex(), 0);
    EXPECT_EQ(shownRow(w, R::RopeColour1).swatch->size(), QSize(14, 14));
    // The 21 x 21 picture inside its frame.
    EXPECT_EQ(shownRow(w, R::WeaponBonusSprite).preview->contentsRect().size(), QSize(21, 21));
    EXPECT_TRUE(w.saveExeButton->isEnabled());

    EXPECT_EQ(w.bloodGrid->rowCount(), 1);
    EXPECT_EQ(w.bloodGrid->columnCount(), 2);
    EXPECT_EQ(w.bloodGrid->columnWidth(0), 103);
    EXPECT_EQ(w.bloodGrid->rowHeight(0), 15);
    // Column 0 holds the caption and must stay read-only; column 1 holds the value and is empty
    // until a data file is opened.
    EXPECT_FALSE(w.bloodGrid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w.bloodGrid->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w.bloodGrid->item(0, 1)->text().isEmpty());
}

TEST(ConstantsWindow, EveryControlLiesWhollyInsideItsPage)
{
    ScriptedUserInterface ui;
    ConstantsWindow w;
    w.show();
    for (int i = 0; i < w.constantPages->count(); ++i) {
        QWidget* page = w.constantPages->widget(i);
        // A scroll area's own direct children are its viewport and scroll bars; the controls sit
        // in the widget it scrolls, so the check moves on to that one.
        if (auto* scroll = qobject_cast<QScrollArea*>(page))
            page = scroll->widget();
        // Direct children only, because geometry() is relative to the parent: a deeper widget's
        // rectangle could not be compared with the page's.
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << w.constantTabCaptions().at(i).toStdString() << ": " << child->objectName().toStdString();
    }
}

TEST(ConstantsWindow, ListsDropDownsShowTheirLongestItemWholeOnceShown)
{
    ScriptedUserInterface ui;
    ConstantsWindow w;
    w.show();
    const QList<QComboBox*> lists = w.findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 3); // two explosion types and the custom data type
    for (QComboBox* list : lists) {
        QWidget* page = list;
        // Climbs from the list to the ancestor that is a page of the stack, since
        // setCurrentWidget() takes only such a page. The climb relies on every list lying
        // somewhere inside constantPages.
        while (page->parentWidget() != w.constantPages)
            page = page->parentWidget();
        w.constantPages->setCurrentWidget(page);
        ASSERT_TRUE(list->isVisible());
        // The column hint is the width of the widest item's contents. The view must be wider than
        // that, even where the closed box is narrower.
        EXPECT_GT(list->view()->minimumWidth(), list->view()->sizeHintForColumn(0)) << list->objectName().toStdString();
        EXPECT_EQ(list->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
}

TEST(ConstantsWindow, OpenThenSaveChangesNoByteAndAChangedConstantGoesToEverySite)
{
    Window t;
    t.ui.openAnswers.push_back(QString()); // a cancelled dialog changes nothing
    t.w.openExeFile();
    EXPECT_TRUE(t.w.exePath().isEmpty());
    // The cancelled dialog is still recorded, with its file filter as the text.
    EXPECT_EQ(t.ui.shown.at(0).text, QStringLiteral("*zeziv.exe*|*zeziv.exe*"));

    t.openExe();
    const QByteArray before = constantsExeBytes();
    // The aiming constant is read as a signed byte and the rope colour as an unsigned one: a byte
    // 0xFD would show as -3 in the first and as 253 in the second.
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QString::number(qint8(before.at(12416))));
    EXPECT_EQ(edit(t.w, R::RopeColour1)->text(), QString::number(quint8(before.at(69586))));
    EXPECT_EQ(shownRow(t.w, R::WeaponBonusExplosionType).list->currentIndex(), -1); // 200 has no entry
    EXPECT_EQ(shownRow(t.w, R::HealthBonusExplosionType).list->currentIndex(), 4);
    EXPECT_EQ(edit(t.w, R::WeaponBonusMinTime)->text(), QStringLiteral("1")); // kept at 1 or more

    t.w.saveExeFile();
    const QString backup = t.dir.path(QStringLiteral("zeziv.vokbackup"));
    // messages() holds the backup notice alone, although the open dialogs before it were recorded
    // in `shown`.
    EXPECT_EQ(t.ui.messages(), QStringList{kBackupMessage.arg(backup)});
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.vokbackup")) == before);
    // No edit, no byte: further sites that differ from the first keep their bytes.
    EXPECT_TRUE(t.exeBytes() == before);

    // A second save shows nothing, keeps the first backup and writes the changed constant at
    // every one of its sites, and nothing else.
    edit(t.w, R::RopeColour1)->setText(QStringLiteral("77"));
    t.w.saveExeFile();
    EXPECT_EQ(t.ui.messages().size(), 1);
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.vokbackup")) == before);
    QByteArray expected = before;
    // The colour takes one byte at each site, so 77 is patched in at all of them and every other
    // byte must still match.
    for (const qint64 site : exeConstant(R::RopeColour1).sites())
        expected[site] = char(77);
    EXPECT_TRUE(t.exeBytes() == expected);
    EXPECT_TRUE(t.errors.messages.isEmpty());
}

// After "Overwrite" the window shows another program's change to a constant it did not touch, and
// the file keeps it; the window's own "custom ..." write into a constant is shown too, and the
// save after it asks nothing.
TEST(ConstantsWindow, OverwriteAndTheCustomWriteLeaveTheWindowShowingTheFile)
{
    Window t;
    t.openExe();
    edit(t.w, R::AimingTopLeft)->setText(QStringLiteral("-3"));
    QByteArray other = t.exeBytes();
    const ExeConstant& gravity = exeConstant(R::WormGravity);
    // XOR with a non-zero mask changes a byte whatever it held, so the file is sure to differ from
    // what the window read.
    for (const qint64 site : gravity.sites())
        other[site] = char(other[site] ^ 0x21);
    t.dir.write(QStringLiteral("zeziv.exe"), other);
    // Decoded by the same reader the window's format code offers, so the expectation does not
    // depend on how the constant is laid out in bytes.
    const int otherGravity = readConstants(t.exe)[size_t(R::WormGravity)];

    // The save finds the file different from what was read and asks; without a queued answer the
    // test could not choose the outcome.
    t.ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    t.w.saveExeFile();
    EXPECT_EQ(readConstants(t.exe)[size_t(R::WormGravity)], otherGravity);
    EXPECT_EQ(edit(t.w, R::WormGravity)->text(), QString::number(otherGravity));
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QStringLiteral("-3"));
    EXPECT_FALSE(t.w.isWindowModified());

    // "custom ..." writes 66 into the first site of the aiming constant.
    t.w.customDataTypeList->setCurrentIndex(1);
    t.w.customOffsetEdit->setText(QString::number(firstSite(R::AimingTopLeft)));
    // The custom page asks for a file of its own. Here it is the executable the window already has
    // open, which is why the write below must also reach the constant's edit.
    t.ui.openAnswers.push_back(t.exe);
    t.w.openCustomValue();
    t.w.customValueEdit->setText(QStringLiteral("66"));
    t.w.saveCustomValue();
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QStringLiteral("66"));
    EXPECT_FALSE(t.w.isWindowModified());
    const QByteArray written = t.exeBytes();
    // Every dialog and question adds to `shown`, so an unchanged count after the save proves that
    // nothing was asked.
    const size_t asked = t.ui.shown.size();
    t.w.saveExeFile();
    EXPECT_EQ(t.ui.shown.size(), asked) << "the window's own write is no other program's";
    EXPECT_TRUE(t.exeBytes() == written);
    EXPECT_TRUE(t.errors.messages.isEmpty()) << t.errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ConstantsWindow, PresetsSetTheirTextsAndSaveWritesThem)
{
    Window t;
    t.openExe();
    t.w.show();
    QTest::mouseClick(t.w.aimingResetButton, Qt::LeftButton); // "reset"
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QStringLiteral("64"));
    t.w.saveExeFile();
    const QByteArray after = t.exeBytes();
    // Literal offsets are used here instead of sites(), so a wrong offset in the constants table
    // would not be hidden by the test using the same table.
    EXPECT_EQ(quint8(after.at(12416)), 64);
    EXPECT_EQ(quint8(after.at(12390)), 12);
    EXPECT_EQ(quint8(after.at(12362)), 64);
    EXPECT_EQ(quint8(after.at(12336)), 116);

    struct Case {
        void (ConstantsWindow::*click)();
        ConstantPreset preset;
    } cases[] = {{&ConstantsWindow::applyGoodCpuPreset, ConstantPreset::Good},
                 {&ConstantsWindow::applyStandardCpuPreset, ConstantPreset::Standard},
                 {&ConstantsWindow::applyNoBottomLimitPreset, ConstantPreset::NoBottomLimit}};
    // Each preset is checked right after it is applied, because the next one works on the same
    // window and may set some of the same rows.
    for (const Case& c : cases) {
        (t.w.*c.click)();
        for (const PresetValue& v : presetValues(c.preset))
            EXPECT_EQ(edit(t.w, v.row)->text(), QString::number(v.value)) << exeConstant(v.row).key;
    }
    // The loop compares with the preset table itself and would follow any change made there; these
    // two literals pin values that must stand after all three presets.
    EXPECT_EQ(edit(t.w, R::CpuChangeButtonPress)->text(), QStringLiteral("300"));
    EXPECT_EQ(edit(t.w, R::AimingBottomRight)->text(), QStringLiteral("126"));
}

TEST(ConstantsWindow, ChangesRefreshPreviewsKeepMinimumTimesAndGateSave)
{
    Picture sheet = makeIndexedImage(7, 910);
    // Rows differ by 3 and neighbouring pixels by 1, modulo 256: row 35 starts at 105 and row 42
    // at 126. A preview cut from a shifted place therefore shows other pixels.
    for (int y = 0; y < 910; ++y)
        for (int x = 0; x < 7; ++x)
            sheet.setPixel(x, y, uint((y * 3 + x) % 256));
    Window t;
    // The sheet is handed over by address. It is declared before the window and so outlives it.
    t.w.setSmallSpriteSheet(&sheet);

    typeInto(edit(t.w, R::WeaponBonusSprite), QStringLiteral("5"));
    // Nothing was opened, so both minimum times stood at "0". Typing into an unrelated field is
    // enough to raise them to 1.
    EXPECT_EQ(edit(t.w, R::WeaponBonusMinTime)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(t.w, R::HealthBonusMinTime)->text(), QStringLiteral("1"));
    // Both pictures are brought to one format first, since the trip through a pixmap may change it
    // and the comparison should be about pixels.
    EXPECT_EQ(shownRow(t.w, R::WeaponBonusSprite).preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              toQImage(enlargedPreview(smallSpritePreview(sheet, 5))).convertToFormat(QImage::Format_RGB32));
    // The number still fits a 32-bit int, whose limit is 2147483647, but seven times it does not.
    // It is a valid text and has to be turned away by the sheet's range.
    typeInto(edit(t.w, R::HealthBonusSprite), QStringLiteral("2000000000")); // far past the sheet: white, no fault
    const QImage white = shownRow(t.w, R::HealthBonusSprite).preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(white.pixel(10, 10), qRgb(255, 255, 255));

    typeInto(edit(t.w, R::RopeColour1), QStringLiteral("77"));
    typeInto(edit(t.w, R::RopeColour2), QStringLiteral("0"));
    EXPECT_EQ(swatchColour(shownRow(t.w, R::RopeColour1).swatch), paletteIndexColour(77));
    // Index 0 is a colour like the others, not a sign for "no colour".
    EXPECT_EQ(swatchColour(shownRow(t.w, R::RopeColour2).swatch), paletteIndexColour(0));

    // Minimum times: each one that drops below 1 turns into "1", the other one stays.
    typeInto(edit(t.w, R::HealthBonusMinTime), QStringLiteral("7"));
    // The 7 typed just before tells the two fields apart: a handler that reset both would turn it
    // into 1 as well.
    typeInto(edit(t.w, R::WeaponBonusMinTime), QStringLiteral("0"));
    EXPECT_EQ(edit(t.w, R::WeaponBonusMinTime)->text(), QStringLiteral("1"));
    EXPECT_EQ(edit(t.w, R::HealthBonusMinTime)->text(), QStringLiteral("7"));
    typeInto(edit(t.w, R::HealthBonusMinTime), QStringLiteral("0"));
    EXPECT_EQ(edit(t.w, R::HealthBonusMinTime)->text(), QStringLiteral("1"));

    // An emptied field disables "save" until the next change that passes the checks.
    typeInto(edit(t.w, R::WormGravity), QString());
    // An emptied number field is shown by the disabled button alone, with no error message; an
    // emptied colour field below does the opposite.
    EXPECT_FALSE(t.w.saveExeButton->isEnabled());
    typeInto(edit(t.w, R::WormGravity), QStringLiteral("5"));
    EXPECT_TRUE(t.w.saveExeButton->isEnabled());
    EXPECT_TRUE(t.errors.messages.isEmpty());

    // A colour that is not a number stops the handler with the conversion error, which names the
    // field by the caption the window shows beside it.
    typeInto(edit(t.w, R::RopeColour1), QString());
    EXPECT_EQ(t.errors.messages, QStringList{QStringLiteral("color 1: '' is not a valid integer value")});
    // The button is still enabled, as it was after the 5 above: the failed colour conversion does
    // not lead to its being disabled.
    EXPECT_TRUE(t.w.saveExeButton->isEnabled());
}

TEST(ConstantsWindow, SaveFailuresWriteNothingOrStopAtTheirConstant)
{
    Window t;
    // Before any open there is nowhere to save.
    EXPECT_THROW(t.w.saveExeFile(), Error);
    EXPECT_FALSE(QFile::exists(t.dir.path(QStringLiteral("zeziv.vokbackup"))));

    // A backup that cannot be made stops the save before the executable is touched.
    t.openExe();
    edit(t.w, R::AimingTopLeft)->setText(QStringLiteral("9"));
    {
        // The limit lasts to the end of these braces, so the later save can make its backup. A
        // save that went on without a backup could still patch offsets such as 12416, which is why
        // unchanged bytes prove that it stopped.
        const vok::test::FileSizeLimit limit(120000); // the copy fails; patches below it would not
        t.w.show();
        QTest::mouseClick(t.w.saveExeButton, Qt::LeftButton);
    }
    ASSERT_EQ(t.errors.messages.size(), 1);
    EXPECT_TRUE(t.errors.messages.at(0).contains(QStringLiteral("not saved")));
    EXPECT_TRUE(t.exeBytes() == constantsExeBytes());
    // The executable must be the only file left: a partly written backup would otherwise pass for
    // the real one at the next save, as a backup is made just once.
    EXPECT_EQ(QDir(t.dir.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("zeziv.exe")});
    EXPECT_TRUE(t.ui.messages().isEmpty());

    // A text that is not a number stops the write there: the rows before it are written.
    edit(t.w, R::CpuJumpButtonRelease)->setText(QStringLiteral("1234"));
    edit(t.w, R::CpuChangeButtonPress)->setText(QStringLiteral("-"));
    // Caught by hand to compare the message. ADD_FAILURE is needed because a save that does not
    // throw would otherwise pass unnoticed.
    try {
        t.w.saveExeFile();
        ADD_FAILURE() << "a text that is no number was saved";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Change button press: '-' is not a valid integer value"));
    }
    // The 9 typed before the failed backup is still in its edit and goes out with this save, since
    // its row comes before the one that fails.
    EXPECT_EQ(quint8(t.exeBytes().at(12416)), 9);
    // 1234 does not fit one byte, so both bytes of the constant are compared. Its row comes after
    // the failing one and must be untouched.
    EXPECT_EQ(t.exeBytes().mid(firstSite(ConstantRow::CpuJumpButtonRelease), 2), constantsExeBytes().mid(firstSite(ConstantRow::CpuJumpButtonRelease), 2));
}

TEST(ConstantsWindow, FailedOpenKeepsTheTextsReadButForgetsTheExecutable)
{
    Window t;
    t.openExe();
    // 0x11 is 17, the text expected below. Offset 12416 lies inside the 50000 bytes, while the
    // rope colour at 69586 lies past their end, so reading starts well and then fails.
    const QString shortExe = t.dir.write(QStringLiteral("short zeziv.exe"), QByteArray(50000, char(0x11)));
    t.ui.openAnswers.push_back(shortExe);
    t.w.show();
    QTest::mouseClick(t.w.openExeButton, Qt::LeftButton);
    EXPECT_EQ(t.errors.messages.size(), 1);
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QStringLiteral("17")); // read before the file ended
    // The path is forgotten because the edits now mix values of two files; a save must not write
    // that mix into either of them.
    EXPECT_TRUE(t.w.exePath().isEmpty());
    // The save says that the open failed, and of which file, rather than that none was opened.
    try {
        t.w.saveExeFile();
        ADD_FAILURE() << "saved after a failed open";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The last open of ") + shortExe + QStringLiteral(" failed"))) << e.message().toStdString();
    }
    EXPECT_TRUE(t.exeBytes() == constantsExeBytes());
    EXPECT_FALSE(QFile::exists(t.dir.path(QStringLiteral("zeziv.vokbackup"))));
}

TEST(ConstantsWindow, CustomValueByOffsetAndDataType)
{
    Window t;
    // "save" before its own "open" has no file.
    EXPECT_THROW(t.w.saveCustomValue(), Error);

    t.openExe();
    t.w.customDataTypeList->setCurrentIndex(1);
    t.w.customOffsetEdit->setText(QStringLiteral("12416"));
    t.ui.openAnswers.push_back(t.exe);
    t.w.openCustomValue();
    EXPECT_EQ(t.w.customPath(), t.exe);
    // The same byte is shown twice: type 1 reads it unsigned, the aiming constant signed, so the
    // two texts differ for a byte of 128 or more.
    EXPECT_EQ(t.w.customValueEdit->text(), QString::number(quint8(constantsExeBytes().at(12416))));
    EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QString::number(qint8(constantsExeBytes().at(12416))));

    t.w.customDataTypeList->setCurrentIndex(3);
    t.w.customOffsetEdit->setText(QStringLiteral("500"));
    t.w.customValueEdit->setText(QStringLiteral("70000"));
    t.w.saveCustomValue();
    // 70000 is 0x11170 and is stored low byte first, so offsets 500 and 501 hold 70 and 11. Only
    // these two bytes are compared.
    EXPECT_EQ(t.exeBytes().mid(500, 2), QByteArray("\x70\x11", 2));
    // A custom save makes no backup, unlike the save of the constants.
    EXPECT_FALSE(QFile::exists(t.dir.path(QStringLiteral("zeziv.vokbackup"))));

    // Past the end: refused, nothing written.
    const QByteArray before = t.exeBytes();
    // This is the offset of the file's last byte, and the chosen type needs more than one. The
    // write has to be refused and must not lengthen the file.
    t.w.customOffsetEdit->setText(QString::number(vok::test::kSyntheticExeSize - 1));
    EXPECT_THROW(t.w.saveCustomValue(), Error);
    EXPECT_TRUE(t.exeBytes() == before);

    // A text that is no number is named by its caption.
    for (FlatEdit* edit : {t.w.customOffsetEdit, t.w.customValueEdit}) {
        // Both fields are made valid again in each round before one is emptied, so the caption in
        // the message can only come from that one.
        t.w.customOffsetEdit->setText(QStringLiteral("500"));
        t.w.customValueEdit->setText(QStringLiteral("1"));
        edit->setText(QString());
        try {
            t.w.saveCustomValue();
            ADD_FAILURE() << "an empty text was saved";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), (edit == t.w.customOffsetEdit ? QStringLiteral("start offset") : QStringLiteral("value"))
                                       + QStringLiteral(": '' is not a valid integer value"));
        }
    }
    EXPECT_TRUE(t.exeBytes() == before);
}

TEST(ConstantsWindow, BloodValueOfTheDataFile)
{
    Window t;
    // Saving before any data file was opened does nothing.
    t.w.saveDatFile();
    EXPECT_TRUE(t.errors.messages.isEmpty());

    QByteArray dat(160, '\0');
    // The bytes wrap modulo 256, so i = 24 gives 265 and is stored as 9. Neighbours differ, which
    // makes a shifted or lost byte visible later.
    for (int i = 0; i < dat.size(); ++i)
        dat[i] = char(i * 11 + 1);
    // The value is stored low byte first at offsets 14 and 15: 0x10 + 0x27 * 256 = 16 + 9984 =
    // 10000.
    dat[14] = char(0x10);
    dat[15] = char(0x27); // 10000
    const QString path = t.dir.write(QStringLiteral("zeziv.dat"), dat);
    t.ui.openAnswers.push_back(path);
    t.w.openDatFile();
    EXPECT_EQ(t.ui.shown.back().text, QStringLiteral("*zeziv.dat*|*zeziv.dat*"));
    EXPECT_EQ(t.w.bloodGrid->item(0, 0)->text(), QStringLiteral("Blood"));
    EXPECT_EQ(t.w.bloodGrid->item(0, 1)->text(), QStringLiteral("10000"));
    // An ASSERT, because the lines below type into this editor.
    ASSERT_NE(t.w.valueCellEditor(), nullptr);

    // Only digits are typed; a number above the limit is capped with the key-up.
    QLineEdit* editor = t.w.valueCellEditor();
    typeInto(editor, QStringLiteral("4a0-00"));
    // The letter and the minus are dropped, leaving 4000, and this key makes it 40000. Press and
    // release are sent apart to see the text over the limit before the key-up brings it to 32750.
    QTest::keyPress(editor, Qt::Key_0);
    EXPECT_EQ(editor->text(), QStringLiteral("40000"));
    QTest::keyRelease(editor, Qt::Key_0);
    EXPECT_EQ(editor->text(), QStringLiteral("32750"));
    EXPECT_EQ(t.w.bloodGrid->item(0, 1)->text(), QStringLiteral("32750"));
    typeInto(editor, QStringLiteral("1234"));
    t.w.saveDatFile();
    QByteArray expected = dat; // the bytes past the 155-byte block stay
    // 1234 is 0x04D2, so D2 goes to offset 14 and 04 to offset 15.
    expected[14] = char(0xD2);
    expected[15] = char(0x04);
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == expected);

    // A value above the limit set in the cell is saved as the limit.
    t.w.bloodGrid->item(0, 1)->setText(QStringLiteral("40000"));
    // Setting the cell's text sends no key-up, so the cap has to come from the save itself. It
    // stores 32750, or 0x7FEE, as EE 7F and puts the capped number back into the cell.
    t.w.saveDatFile();
    expected[14] = char(0xEE);
    expected[15] = char(0x7F);
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == expected);
    EXPECT_EQ(t.w.bloodGrid->item(0, 1)->text(), QStringLiteral("32750"));

    // An empty cell stops the save before the file is touched.
    typeInto(editor, QString());
    t.w.show();
    QTest::mouseClick(t.w.saveDatButton, Qt::LeftButton);
    EXPECT_EQ(t.errors.messages.size(), 1);
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == expected);

    // A short file fails to open; the window keeps the file it had. The open over the emptied
    // cell asks first.
    t.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    // 100 bytes are fewer than the 155 of the block, so the read fails. The discard answer comes
    // first because the emptied cell counts as an unsaved edit.
    t.ui.openAnswers.push_back(t.dir.write(QStringLiteral("short zeziv.dat"), QByteArray(100, 'x')));
    EXPECT_THROW(t.w.openDatFile(), InOutError);
    EXPECT_EQ(t.w.datPath(), path);
    // The image is the first 155 bytes as last saved, without the five that follow them in the
    // file.
    EXPECT_EQ(t.w.datImage(), expected.left(155));

    // A data file that has gone since it was opened is not created again.
    QFile::remove(path);
    t.w.bloodGrid->item(0, 1)->setText(QStringLiteral("5"));
    t.w.saveDatFile();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ConstantsWindow, ABloodValueReadAboveTheLimitIsReportedOnOpen)
{
    struct Case {
        int read;
        bool reported;
    };
    // The limit itself, the first number above it and the largest that two bytes hold.
    for (const Case c : {Case{32750, false}, Case{32751, true}, Case{65535, true}}) {
        SCOPED_TRACE(c.read);
        // A new window for each case, so that messages of an earlier case are not counted.
        Window t;
        QByteArray dat(155, '\0');
        // Splits the number low byte first: 32751 is 0x7FEF and gives EF and 7F.
        dat[14] = char(c.read & 0xFF);
        dat[15] = char(c.read >> 8);
        const QString path = t.dir.write(QStringLiteral("zeziv.dat"), dat);
        t.ui.openAnswers.push_back(path);
        t.w.openDatFile();
        const QStringList messages = t.ui.messages();
        if (!c.reported) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
        // The message must name the number found in the file, as the cell shows only the capped
        // one.
        EXPECT_TRUE(messages[0].contains(QString::number(c.read))) << messages[0].toStdString();
        EXPECT_EQ(t.w.bloodGrid->item(0, 1)->text(), QStringLiteral("32750"));
    }
}

TEST(ConstantsWindow, ABloodValueChangedByAnotherProgramIsNotOverwrittenUnasked)
{
    Window t;
    QByteArray dat(155, '\0');
    dat[14] = char(0x10);
    dat[15] = char(0x27); // 10000
    const QString path = t.dir.write(QStringLiteral("zeziv.dat"), dat);
    t.ui.openAnswers.push_back(path);
    t.w.openDatFile();
    t.w.bloodGrid->item(0, 1)->setText(QStringLiteral("1234"));
    QByteArray other = dat;
    other[14] = char(0x64); // another program stores 100
    other[15] = char(0x00);
    // A byte outside the blood value, also changed by the other program. It shows later whether a
    // save keeps the rest of the block.
    other[3] = char(0x09);
    t.dir.write(QStringLiteral("zeziv.dat"), other);

    // Cancel leaves the file as the other program wrote it and settles nothing, so the next save
    // asks again.
    t.ui.fileChangedAnswers.push_back(FileChangedAnswer::Cancel);
    t.w.saveDatFile();
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == other);

    t.ui.fileChangedAnswers.push_back(FileChangedAnswer::Reload);
    t.w.saveDatFile();
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == other);
    // Reload gives up the typed 1234 in favour of the 100 in the file.
    EXPECT_EQ(t.w.bloodGrid->item(0, 1)->text(), QStringLiteral("100"));

    // Read again, the file is the one the window knows: the save asks nothing and keeps byte 3.
    t.w.bloodGrid->item(0, 1)->setText(QStringLiteral("1234"));
    t.w.saveDatFile();
    QByteArray expected = other;
    expected[14] = char(0xD2);
    expected[15] = char(0x04);
    EXPECT_TRUE(t.dir.read(QStringLiteral("zeziv.dat")) == expected);
    // An empty queue shows that both answers were used, one for each of the first two saves.
    EXPECT_TRUE(t.ui.fileChangedAnswers.empty());
    EXPECT_TRUE(t.errors.messages.isEmpty());
}

TEST(ConstantsWindow, CommandStoppedByTheEditHandlerReportsOnce)
{
    // With a colour edit emptied, every edit the command sets fails the handler: the command stops
    // at its first edit and that failure is reported once.
    struct Case {
        const char* name;
        // Returns the button to click and first queues the answers its command needs. It is called
        // anew before each click, because a run uses its answers up.
        std::function<QWidget*(Window&)> button;
        std::function<void(Window&)> stoppedAtFirstEdit;
    };
    const Case cases[] = {
        {"open",
         [](Window& t) {
             t.ui.openAnswers.push_back(t.exe);
             // The second open goes over the typed colour: its question drops it.
             t.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
             return static_cast<QWidget*>(t.w.openExeButton);
         },
         [](Window& t) {
             EXPECT_EQ(edit(t.w, R::AimingTopLeft)->text(), QStringLiteral("0")); // read after the first
             EXPECT_TRUE(t.w.exePath().isEmpty());
         }},
        {"good", [](Window& t) { return static_cast<QWidget*>(t.w.goodCpuButton); },
         [](Window& t) {
             // The edit whose change set off the failing handler keeps its new text; the next one
             // of the preset is never reached and stays at "0".
             EXPECT_EQ(edit(t.w, R::CpuChangeWeaponLeft)->text(), QStringLiteral("2"));
             EXPECT_EQ(edit(t.w, R::CpuChangeWeaponRight)->text(), QStringLiteral("0"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.w.show();
        typeInto(edit(t.w, R::RopeColour2), QString());
        // Emptying the colour has already reported an error of its own. It is dropped here so that
        // the count below covers the command alone.
        t.errors.messages.clear();
        QTest::mouseClick(c.button(t), Qt::LeftButton);
        EXPECT_EQ(t.errors.messages.size(), 1);
        c.stoppedAtFirstEdit(t);

        // With the colour back the same command runs through without a report.
        typeInto(edit(t.w, R::RopeColour2), QStringLiteral("3"));
        t.errors.messages.clear();
        QTest::mouseClick(c.button(t), Qt::LeftButton);
        EXPECT_TRUE(t.errors.messages.isEmpty());
        // Both commands set this constant to something other than 0, which shows that the run got
        // past its first edit this time.
        EXPECT_NE(edit(t.w, R::CpuJumpButtonRelease)->text(), QStringLiteral("0"));
    }
}
