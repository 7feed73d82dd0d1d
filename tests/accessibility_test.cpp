// What a screen reader finds in every window: a frame or dialog, a name on every control (its
// caption, the label beside it, or its hint when it shows only a picture) that no other button
// of the window shares, lists named by what they choose, named pictures, page tabs, the hint as
// its description, and the text of the error report.
#include "app/launcher.h"
#include "app/toolkit.h"
#include "support/scripted_ui.h"
#include "widgets/byte_check_box.h"
#include "widgets/error_report_box.h"
#include "widgets/glyph_button.h"
#include "widgets/page_tab_button.h"
#include "windows/constants_window.h"
#include "widgets/flat_edit.h"
#include "widgets/trackbar.h"
#include "windows/sprite_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>

using namespace vok;

namespace {

// Throws rather than returning null, so callers can chain calls on the result without a check.
// GoogleTest turns the uncaught exception into a failure of the running test. The interface
// belongs to Qt's own cache, so nobody here deletes it.
QAccessibleInterface* accessible(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        throw std::runtime_error("no accessible interface");
    return face;
}

QString nameOf(QWidget* widget)
{
    return accessible(widget)->text(QAccessible::Name);
}

// The controls of a window: what takes the focus by Tab, and every button and box. Parts a
// control keeps hidden (a tab bar's scroll arrows), the corner of a table without headers and
// the pop-ups of lists are not the window's.
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isHidden looks at the widget's own flag only, so a control on a tab page behind the
        // front one, or in a window not shown yet, still counts; isVisible would drop it. A widget
        // with a focus proxy passes its focus on, and the proxy is judged in its own turn.
        if (w->window() != window || w->isHidden() || w->focusProxy() || w->inherits("QTableCornerButton"))
            continue;
        // Qt::TabFocus is one bit of StrongFocus and WheelFocus, so the mask takes those in too,
        // while ClickFocus alone does not match. The casts add buttons and boxes that Tab passes
        // by.
        if ((w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w) || qobject_cast<GlyphButton*>(w)
            || qobject_cast<ByteCheckBox*>(w))
            controls << w;
    }
    return controls;
}

// Builds "title: Class objectName" for failure messages, because the loops below run over many
// controls and an expectation alone would not tell which one failed.
std::string describe(QWidget* window, QWidget* control)
{
    return (window->windowTitle() + QStringLiteral(": ") + QLatin1String(control->metaObject()->className())
            + QLatin1Char(' ') + control->objectName())
        .toStdString();
}

} // namespace

// Walks the controls of each window the toolkit holds. A control without a hint needs only a name;
// with one, the description must equal the tooltip exactly.
TEST(Accessibility, EveryControlOfEveryWindowHasANameAndItsHintAsDescription)
{
    vok::Toolkit toolkit;
    int controls = 0;
    for (QWidget* window : toolkit.windows()) {
        for (QWidget* control : controlsOf(window)) {
            ++controls;
            EXPECT_FALSE(nameOf(control).trimmed().isEmpty()) << describe(window, control);
            if (control->toolTip().isEmpty())
                continue;
            EXPECT_EQ(accessible(control)->text(QAccessible::Description), control->toolTip()) << describe(window, control);
        }
    }
    // The loops would pass without checking anything if no window or control were found, so a
    // floor on the count proves that the walk reached them.
    EXPECT_GT(controls, 200);
}

TEST(Accessibility, EveryWindowIsAFrameOrDialogWhoseButtonsHaveNamesOfTheirOwn)
{
    vok::Toolkit toolkit;
    for (QWidget* window : toolkit.windows()) {
        const QAccessible::Role role = accessible(window)->role();
        EXPECT_TRUE(role == QAccessible::Window || role == QAccessible::Dialog)
            << window->windowTitle().toStdString() << " has role " << int(role);
        // Made anew for each window: two windows may each have an "open" button, but one window
        // may not have two. Names are compared exactly, so a difference in case or spacing counts
        // as a different name.
        std::map<QString, QWidget*> buttonNamed;
        for (QWidget* control : controlsOf(window)) {
            if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<GlyphButton*>(control))
                continue;
            // emplace keeps the first entry when the name is already there, so on a clash
            // seen->second is the earlier button and the message names both.
            const auto [seen, fresh] = buttonNamed.emplace(nameOf(control), control);
            EXPECT_TRUE(fresh) << describe(window, control) << " has the name of " << describe(window, seen->second);
        }
    }
}

TEST(Accessibility, ListsAreNamedByWhatTheyChooseAndTellTheirItemAsValue)
{
    vok::Toolkit toolkit;
    int lists = 0;
    for (QWidget* window : toolkit.windows()) {
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            // With no item the current text is empty, and comparing the name and value with it
            // would tell nothing.
            if (list->count() == 0)
                list->addItem(QStringLiteral("an item")); // a list filled only from a file shows what it would
            ++lists;
            QAccessibleInterface* face = accessible(list);
            EXPECT_EQ(face->role(), QAccessible::ComboBox) << describe(window, list);
            EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << describe(window, list);
            EXPECT_NE(face->text(QAccessible::Name), list->currentText()) << describe(window, list);
            EXPECT_EQ(face->text(QAccessible::Value), list->currentText()) << describe(window, list);
            // An ASSERT, since child(0) is dereferenced next. A wrong count ends the whole test,
            // so later lists and windows are not looked at.
            ASSERT_EQ(face->childCount(), 1) << describe(window, list);
            EXPECT_EQ(face->child(0)->object(), static_cast<QObject*>(list->view())) << describe(window, list);
        }
    }
    EXPECT_GT(lists, 0);
}

TEST(Accessibility, PicturesAreNamedByWhatTheyShow)
{
    vok::Toolkit toolkit;
    for (QWidget* window : toolkit.windows()) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // A label with text is read by that text; only those without any need a name from
            // elsewhere.
            if (!label->text().isEmpty())
                continue; // a picture shows no text, or a place for one
            EXPECT_FALSE(nameOf(label).trimmed().isEmpty()) << describe(window, label);
        }
    }
    // Captureless lambdas convert to plain function pointers, so each row can pick its widget from
    // the toolkit made above. The slider and the edit beside it must differ in name, here by the
    // last word.
    const struct { QWidget* (*part)(const vok::Toolkit&); const char* name; } cases[] = {
        {[](const vok::Toolkit& t) -> QWidget* { return t.spriteWindow().previewView; }, "weapon object sprite"},
        {[](const vok::Toolkit& t) -> QWidget* { return t.spriteWindow().spriteNumberSlider; }, "weapon object index"},
        {[](const vok::Toolkit& t) -> QWidget* { return t.spriteWindow().spriteNumberEdit; }, "weapon object index number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(c.part(toolkit)), QString::fromLatin1(c.name));
}

TEST(Accessibility, TheConstantsPageSelectorsArePageTabsSelectedWithTheirPage)
{
    vok::Toolkit toolkit;
    const QList<PageTabButton*> tabs = toolkit.constantsWindow().findChildren<PageTabButton*>();
    // Without this, a search that found no tabs would skip the loop and pass.
    ASSERT_EQ(tabs.size(), toolkit.constantsWindow().constantTabCaptions().size());
    for (PageTabButton* tab : tabs) {
        QAccessibleInterface* face = accessible(tab);
        EXPECT_EQ(face->role(), QAccessible::PageTab) << tab->text().toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), tab->text());
        ASSERT_TRUE(face->actionInterface());
        // Presses through the accessible action, as assistive software would, not through a mouse
        // event.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Checks all tabs after each press, so the old page's tab must also lose its selection:
        // after pressing the second of three, the states must be false, true, false.
        for (PageTabButton* other : tabs)
            EXPECT_EQ(accessible(other)->state().selected, other == tab) << other->text().toStdString();
    }
}

TEST(Accessibility, GlyphButtonsAreNamedByCaptionOrByHintAndPressLikeAClick)
{
    Launcher launcher;
    const struct { GlyphButton* button; const char* name; const char* description; } cases[] = {
        {launcher.constantsButton, "hacker", "hacks"},
        {launcher.runGameButton, "ZEZIV !", "run zeziv"},
        {launcher.spritesButton, "edit sprites", "edit sprites"}, // a picture only: its hint
        {launcher.exitButton, "exit", "exit"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* face = accessible(c.button);
        EXPECT_EQ(face->role(), QAccessible::Button) << c.name;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromLatin1(c.description)) << c.name;
    }
    // Without a window to show, "hacker" takes no input, and says so.
    EXPECT_TRUE(accessible(launcher.constantsButton)->state().disabled);
    EXPECT_FALSE(accessible(launcher.exitButton)->state().disabled);

    GlyphButton toggle;
    toggle.setCaption(QStringLiteral("load"));
    toggle.setCheckbox(true);
    // Connected before the first action, so that the count covers every click from here on.
    QSignalSpy clicks(&toggle, &GlyphButton::clicked);
    // Fetched once and kept through the changes below: the same interface has to report the new
    // caption, tick and enabled state, with no copy from when it was made.
    QAccessibleInterface* face = accessible(&toggle);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    toggle.setCaption(QStringLiteral("open")); // the name follows the caption
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("open"));
    ASSERT_TRUE(face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle.down());
    EXPECT_TRUE(face->state().checked);
    EXPECT_EQ(clicks.count(), 1);
    // A disabled button must ignore the action, so the count stays at the 1 click from before.
    toggle.setOwnEnabled(false);
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(Accessibility, ByteCheckBoxesAreNamedByCaptionLabelOrHintAndTellTheirTick)
{
    QWidget page;
    auto* withCaption = new ByteCheckBox(&page);
    withCaption->setCaption(QStringLiteral("draw transparent"));
    auto* label = new QLabel(QStringLiteral("Laser sight"), &page);
    auto* besideLabel = new ByteCheckBox(&page);
    // The buddy link is what ties the label to the box; being side by side would not give it a
    // name.
    label->setBuddy(besideLabel);
    auto* hinted = new ByteCheckBox(&page);
    hinted->setToolTip(QStringLiteral("invert gravity"));
    EXPECT_EQ(nameOf(withCaption), QStringLiteral("draw transparent"));
    EXPECT_EQ(nameOf(besideLabel), QStringLiteral("Laser sight"));
    EXPECT_EQ(nameOf(hinted), QStringLiteral("invert gravity"));

    QAccessibleInterface* face = accessible(withCaption);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_FALSE(face->state().checked);
    withCaption->setChecked(1);
    EXPECT_TRUE(face->state().checked);
    withCaption->setChecked(3); // ticked only at 1
    EXPECT_FALSE(face->state().checked);
    // The box holds a number, not a bool. Toggling starts from the stored 3 and must give 2, so
    // the value is not first reduced to 0 or 1.
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(withCaption->checked(), 2);
}

TEST(Accessibility, ErrorReportIsReadFromTheBoxAndItsText)
{
    vok::test::ScriptedUserInterface ui;
    ErrorReportBox reporter;
    QString name, text, description;
    // Runs while the box is open. The findings are copied into strings declared outside, so the
    // checks after showError need no widget of the box. If this never ran, they would stay empty
    // and the name and text checks would fail.
    ui.onModal = [&](QDialog& box) {
        // A second error reported while the box is open must join the text already there as a new
        // line, which the expected "\nsecond line" below checks.
        reporter.showError(QStringLiteral("second line"));
        auto* memo = box.findChild<QPlainTextEdit*>();
        QAccessibleInterface* face = accessible(memo);
        name = face->text(QAccessible::Name);
        QAccessibleTextInterface* readable = face->textInterface();
        // Without a text interface, the text stays empty and the comparison below fails instead of
        // a null pointer being followed.
        if (readable)
            text = readable->text(0, readable->characterCount());
        description = accessible(&box)->text(QAccessible::Description);
        return int(QDialog::Accepted);
    };
    reporter.showError(QStringLiteral("cannot open /x/zeziv.exe"));
    EXPECT_EQ(name, QStringLiteral("Zeziv vok reported Error : "));
    EXPECT_EQ(text, QStringLiteral("cannot open /x/zeziv.exe\nsecond line"));
    EXPECT_EQ(description, text);
}
