// The keyboard reaches everything: the editor windows' commands answer their usual shortcuts
// (only the tab in view answers where two tabs share them), and Tab visits every control.
#include "app/launcher.h"
#include "app/file_browser.h"
#include "app/toolkit.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "widgets/byte_check_box.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "widgets/tool_button.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/object_window.h"
#include "windows/sprite_window.h"
#include "windows/weapon_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace vok;

using vok::Toolkit;
using vok::test::Shown;

namespace {

// The key presses in these tests go to the application's focus widget or active window, and both
// are known only once the window system has activated the window, so this waits for it. It throws
// instead of using a fatal gtest assertion, which would only leave this helper and let the caller
// press keys with the wrong window in front.
void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        throw std::runtime_error("the window did not become active");
}

// Delivers the key where the keyboard would: to the focused widget, or to the active window when
// nothing in it has the focus. Starting at the focused widget matters for the cases that edit a
// field, since the field sees the key before the window's shortcut does. Call showActive first, as
// with neither a focus nor an active window there is no target.
void press(QKeyCombination keys)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

// Every command button of a window, watched for clicks.
class Clicks {
public:
    // The signal is named by string, so that one line serves both button classes without needing a
    // common base that declares it. Only buttons that exist now are watched, and only clicks from
    // now on count.
    explicit Clicks(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<GlyphButton*>(w))
                spies_.emplace(w, std::make_unique<QSignalSpy>(w, SIGNAL(clicked())));
    }
    // The buttons clicked so far, each once per click.
    QList<QObject*> clicked() const
    {
        // The result is ordered by the buttons' addresses, not by time, as it comes from the map.
        // That suits a caller that expects one button at most. A button that fired twice is listed
        // twice and so does not pass for a single click.
        QList<QObject*> out;
        for (const auto& [button, spy] : spies_)
            for (int i = 0; i < spy->count(); ++i)
                out << button;
        return out;
    }

private:
    std::map<QObject*, std::unique_ptr<QSignalSpy>> spies_;
};

void showTab(QTabWidget* tabs, QWidget* page)
{
    tabs->setCurrentWidget(page);
}

} // namespace

TEST(Keyboard, CommandsAnswerTheirShortcutsOnlyOnTheTabInView)
{
    // Declared before the toolkit, so it is destroyed after the windows that may still ask
    // something through it.
    vok::test::ScriptedUserInterface ui;
    vok::test::CapturedErrors errors; // a command run without a file may complain; that is not this test's business
    Toolkit toolkit;
    // One key press and its expected outcome. The window, the set-up and the button are functions,
    // so each is run at its turn in the loop below and not while the table is built.
    struct Case {
        const char* what;
        std::function<QWidget*()> window;
        std::function<void()> setUp; // a tab shown, a field focused
        QKeyCombination keys;
        std::function<QObject*()> button; // nullptr: nothing answers
        std::optional<Shown::Kind> asked; // the dialog the command asks through
        const char* filter;               // part of that dialog's filter
    };
    SpriteWindow& sprites = toolkit.spriteWindow();
    LevelWindow& levels = toolkit.levelWindow();
    FontWindow& font = toolkit.fontWindow();
    WeaponWindow& weapons = toolkit.weaponWindow();
    ObjectWindow& objects = toolkit.objectWindow();
    ConstantsWindow& constants = toolkit.constantsWindow();
    const auto nothing = [] {};
    const auto none = []() -> QObject* { return nullptr; };
    // The same keys come back on different tabs on purpose: Ctrl+O must click openLevelButton on
    // one tab of the level window and openPowerlevelButton on the other. The windows are shared by
    // all rows and keep their state from row to row, so the order counts. The row that expects no
    // answer from the custom value keys has to run before the one that clicks "tab 5" and leaves
    // that page shown.
    const Case cases[] = {
        {"chr: open chr", [&] { return &sprites; }, nothing, Qt::CTRL | Qt::Key_O,
         [&] { return sprites.openSpriteFileButton; }, Shown::OpenDialog, "*.chr"},
        {"chr: save chr", [&] { return &sprites; }, nothing, Qt::CTRL | Qt::Key_S,
         [&] { return sprites.saveSpriteFileButton; }, Shown::SaveDialog, "*.chr"},
        {"chr: open bmp", [&] { return &sprites; }, nothing, Qt::CTRL | Qt::SHIFT | Qt::Key_O,
         [&] { return sprites.openBitmapButton; }, Shown::OpenDialog, "bmp"},
        {"chr: copy", [&] { return &sprites; }, nothing, Qt::CTRL | Qt::Key_C,
         [&] { return sprites.copyButton; }, std::nullopt, ""},
        {"lev: open on the Level editor tab", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.levelPage); }, Qt::CTRL | Qt::Key_O,
         [&] { return levels.openLevelButton; }, Shown::OpenDialog, "lev"},
        {"lev: open on the Powerlevel editor tab", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.powerlevelPage); }, Qt::CTRL | Qt::Key_O,
         [&] { return levels.openPowerlevelButton; }, Shown::OpenDialog, "lev"},
        {"lev: save bmp on the Level editor tab", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.levelPage); }, Qt::CTRL | Qt::SHIFT | Qt::Key_S,
         [&] { return levels.saveLevelBitmapButton; }, Shown::SaveDialog, "bmp"},
        {"lev: the palette keys are the Powerlevel tab's", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.levelPage); }, Qt::CTRL | Qt::Key_L, none, std::nullopt, ""},
        {"lev: load bitmap palette", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.powerlevelPage); }, Qt::CTRL | Qt::Key_L,
         [&] { return levels.loadBitmapPaletteButton; }, Shown::OpenDialog, "bmp"},
        {"lev: palette from zeziv.exe", [&] { return &levels; },
         [&] { showTab(levels.editorTabs, levels.powerlevelPage); }, Qt::CTRL | Qt::Key_E,
         [&] { return levels.loadExePaletteButton; }, Shown::OpenDialog, "zeziv.exe"},
        {"font: open exe", [&] { return &font; }, nothing, Qt::CTRL | Qt::Key_O,
         [&] { return font.openExeButton; }, Shown::OpenDialog, "zeziv.exe"},
        {"font: import", [&] { return &font; }, nothing, Qt::CTRL | Qt::Key_I,
         [&] { return font.importFontButton; }, Shown::OpenDialog, ""},
        {"font: export", [&] { return &font; }, nothing, Qt::CTRL | Qt::Key_E,
         [&] { return font.exportFontButton; }, Shown::SaveDialog, ""},
        {"lwp: open exe while a field is edited", [&] { return &weapons; }, [&] { weapons.nameEdit->setFocus(); },
         Qt::CTRL | Qt::Key_O, [&] { return weapons.openExeButton; }, Shown::OpenDialog, "zeziv.exe"},
        {"lwp: import a plugin", [&] { return &weapons; },
         [&] { weapons.fileTabs->setCurrentIndex(0); weapons.nameEdit->setFocus(); }, Qt::CTRL | Qt::Key_I,
         [&] { return weapons.openPluginButton; }, std::nullopt, ""},
        {"lwp: export a plugin while a field is edited", [&] { return &weapons; },
         [&] { weapons.fileTabs->setCurrentIndex(0); weapons.nameEdit->setFocus(); }, Qt::CTRL | Qt::Key_E,
         [&] { return weapons.savePluginButton; }, std::nullopt, ""},
        {"lwp: the pack keys answer while the plugin tab shows", [&] { return &weapons; },
         [&] { weapons.fileTabs->setCurrentIndex(0); }, Qt::CTRL | Qt::SHIFT | Qt::Key_O,
         [&] { return weapons.openPackButton; }, std::nullopt, ""},
        {"lwp: save a pack from the plugin tab", [&] { return &weapons; },
         [&] { weapons.fileTabs->setCurrentIndex(0); }, Qt::CTRL | Qt::SHIFT | Qt::Key_S,
         [&] { return weapons.savePackButton; }, std::nullopt, ""},
        {"lwp: import a plugin from the pack tab", [&] { return &weapons; },
         [&] { weapons.fileTabs->setCurrentIndex(1); }, Qt::CTRL | Qt::Key_I,
         [&] { return weapons.openPluginButton; }, std::nullopt, ""},
        {"lwp: install a pack", [&] { return &weapons; }, [&] { weapons.fileTabs->setCurrentIndex(1); },
         Qt::CTRL | Qt::SHIFT | Qt::Key_O, [&] { return weapons.openPackButton; }, std::nullopt, ""},
        {"object: load exe", [&] { return &objects; }, nothing, Qt::CTRL | Qt::Key_O,
         [&] { return objects.loadExeButton; }, Shown::OpenDialog, "zeziv.exe"},
        {"constants: open exe", [&] { return &constants; }, [&] { showTab(constants.fileTabs, constants.exePage); },
         Qt::CTRL | Qt::Key_O, [&] { return constants.openExeButton; }, Shown::OpenDialog, "zeziv.exe"},
        {"constants: open dat", [&] { return &constants; }, [&] { showTab(constants.fileTabs, constants.datPage); },
         Qt::CTRL | Qt::Key_O, [&] { return constants.openDatButton; }, Shown::OpenDialog, "zeziv.dat"},
        {"constants: custom value only on its page", [&] { return &constants; },
         [&] { showTab(constants.fileTabs, constants.exePage); }, Qt::CTRL | Qt::SHIFT | Qt::Key_O, none, std::nullopt, ""},
        {"constants: open a custom value", [&] { return &constants; },
         [&] {
             showTab(constants.fileTabs, constants.exePage);
             // This click is made in the set-up, before the buttons are watched, so it does not
             // count as an answer to the shortcut.
             constants.findChild<QAbstractButton*>(QStringLiteral("tab 5"))->click();
         },
         Qt::CTRL | Qt::SHIFT | Qt::Key_O, [&] { return constants.openCustomButton; }, Shown::OpenDialog, ""},
    };
    for (const Case& c : cases) {
        QWidget* window = c.window();
        showActive(window);
        c.setUp();
        // Made after the set-up, so that only clicks caused by the key press are recorded.
        Clicks clicks(window);
        // Dialogs of earlier rows are dropped here; the check for exactly one dialog below relies
        // on it.
        ui.shown.clear();
        press(c.keys);
        const QObject* expected = c.button();
        // Comparing whole lists also fails when a second button answers the same key, not only
        // when the right one stays silent. The const_cast is there only because the list holds
        // non-const pointers; nothing is changed through it.
        EXPECT_EQ(clicks.clicked(), expected ? QList<QObject*>{const_cast<QObject*>(expected)} : QList<QObject*>{})
            << c.what;
        // There are three outcomes. A row that names a dialog needs exactly one, of that kind and
        // with that filter. A row with neither dialog nor button must bring up nothing. A row with
        // a button but no dialog has only its click checked, so whatever the command shows is left
        // open.
        if (c.asked) {
            ASSERT_EQ(ui.shown.size(), 1u) << c.what;
            EXPECT_EQ(ui.shown[0].kind, *c.asked) << c.what;
            EXPECT_TRUE(ui.shown[0].text.contains(QLatin1String(c.filter), Qt::CaseInsensitive))
                << c.what << ": " << ui.shown[0].text.toStdString();
        } else if (!expected) {
            EXPECT_TRUE(ui.shown.empty()) << c.what;
        }
        // Hidden again, so the next row activates its own window with no editor of an earlier row
        // in the way.
        window->hide();
    }
}

// Tries both closing keys on every window of the toolkit, the launcher included, with the launcher
// visible beside the window under test.
TEST(Keyboard, EscapeAndCtrlWCloseEveryWindowButTheLauncher)
{
    vok::test::ScriptedUserInterface ui;
    Toolkit toolkit;
    QWidget* launcher = &toolkit.launcher();
    const QKeyCombination closeKeys[] = {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W};
    for (QWidget* window : toolkit.windows()) {
        for (const QKeyCombination keys : closeKeys) {
            const std::string where =
                window->windowTitle().toStdString() + ": " + QKeySequence(keys).toString().toStdString();
            // Shown anew each round, because the launcher is itself one of the windows and the
            // hide at the end of its own round takes it away.
            launcher->show();
            showActive(window);
            press(keys);
            // One comparison covers both rules: for an editor the right side is false, so it must
            // have closed, and for the launcher it is true, so the same key must have left it
            // open.
            EXPECT_EQ(window->isVisible(), window == launcher) << where;
            EXPECT_TRUE(launcher->isVisible()) << where;
            window->hide();
        }
    }
}

// The tooltip is the plain hint followed by the shortcut in brackets. The font, level and weapon
// keys are the ones pressed in the shortcut table above, so a changed shortcut has to be changed
// in both tests. The sprite window's Ctrl+Shift+S is checked here only as text.
TEST(Keyboard, HintsShowTheKeys)
{
    Toolkit toolkit;
    EXPECT_EQ(toolkit.fontWindow().openExeButton->toolTip(), QStringLiteral("open exe (Ctrl+O)"));
    EXPECT_EQ(toolkit.levelWindow().loadBitmapPaletteButton->toolTip(), QStringLiteral("load bitmap palette (Ctrl+L)"));
    EXPECT_EQ(toolkit.spriteWindow().saveBitmapButton->toolTip(), QStringLiteral("save bmp (Ctrl+Shift+S)"));
    EXPECT_EQ(toolkit.weaponWindow().savePluginButton->toolTip(), QStringLiteral("save (Ctrl+E)"));
}

namespace {

// A row of buttons of which one is chosen is one stop, as a tab bar is: Tab reaches the chosen
// one and the arrows the others.
QObject* stopOf(QWidget* w)
{
    // The button group itself stands for all its buttons, so five buttons of one exclusive group
    // compare equal and count as one stop. A button without a group, or in a group that allows
    // several choices, is a stop of its own. A null widget comes back as null, which lets callers
    // pass the focus widget unchecked.
    auto* button = qobject_cast<QAbstractButton*>(w);
    return button && button->group() && button->group()->exclusive() ? static_cast<QObject*>(button->group()) : w;
}

// The stops Tab should reach in a window as it is shown: every button and box, and everything
// else that takes the focus by Tab, where visible and enabled. A control that passes its focus
// on is reached through the other; a table without headers never shows its corner button.
QList<QObject*> tabStops(QWidget* window)
{
    QList<QObject*> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also goes down into child windows, which have a Tab order of their own,
        // hence the test of window().
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || w->focusProxy()
            || w->inherits("QTableCornerButton"))
            continue;
        // Buttons, glyph buttons and byte check boxes count whatever their focus policy says. If
        // the policy alone decided, a button that lost its Tab focus would vanish from the
        // expected stops as well as from the round, and the test would still pass.
        const bool control = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w)
                             || qobject_cast<GlyphButton*>(w) || qobject_cast<ByteCheckBox*>(w);
        // The contains check keeps a group from being listed once for each of its buttons.
        if (control && !stops.contains(stopOf(w)))
            stops << stopOf(w);
    }
    return stops;
}

// Used for failure messages only. It accepts null, because the focus may have gone nowhere.
std::string nameOf(QObject* w)
{
    return w ? (QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()).toStdString()
             : std::string("nothing");
}

// Presses Tab until the focus comes back to where it started; the stops it passed, in order.
QList<QObject*> tabRound(QObject* start, int limit)
{
    // A stop is either a button group or a widget, so whatever is not a group can be cast to a
    // widget. A group is entered at its checked button and must therefore have one.
    auto* group = qobject_cast<QButtonGroup*>(start);
    (group ? group->checkedButton() : static_cast<QWidget*>(start))->setFocus(Qt::TabFocusReason);
    // The round is measured from the stop that really got the focus, which need not be the one
    // asked for.
    QList<QObject*> visited{stopOf(QApplication::focusWidget())};
    // The limit ends a round that never comes back to its first stop, for instance when the focus
    // is caught in a loop between two later controls.
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QObject* now = stopOf(QApplication::focusWidget());
        // Only a return to the first stop ends the round. Any other stop met again is added again,
        // so the caller sees it with a count of two.
        if (now == visited.front())
            break;
        visited << now;
    }
    return visited;
}

} // namespace

TEST(Keyboard, TabVisitsEveryEnabledControlOnceOnEveryPage)
{
    vok::test::ScriptedUserInterface ui;
    Toolkit toolkit;
    for (QWidget* window : toolkit.windows()) {
        showActive(window);
        // Each page of each tabbed part in turn, the first page of the others shown.
        QList<std::function<void()>> views{[] {}};
        // Page 0 needs no entry, as the empty first view covers it: a window with one tab widget
        // of three pages gets three views, and a window without tabs gets one. The lambdas copy
        // the widget and the index because they run after these loops are done.
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int i = 1; i < tabs->count(); ++i)
                views << [tabs, i] { tabs->setCurrentIndex(i); };
        for (int v = 0; v < views.size(); ++v) {
            views[v]();
            // Worked out afresh for each view, since a page switch changes which controls are
            // visible and enabled.
            const QList<QObject*> stops = tabStops(window);
            ASSERT_FALSE(stops.isEmpty()) << window->windowTitle().toStdString();
            // For 10 stops the limit is 22 key presses. A round that never closes then returns 23
            // entries, the starting one included, and fails the size check below.
            const QList<QObject*> visited = tabRound(stops.front(), int(stops.size()) * 2 + 2);
            const std::string where = window->windowTitle().toStdString() + " view " + std::to_string(v);
            // The size check says that something is off, and the two loops say what: first each
            // stop that was missed or met twice, then each place the focus went that is no stop.
            EXPECT_EQ(visited.size(), stops.size()) << where;
            for (QObject* stop : stops)
                EXPECT_EQ(visited.count(stop), 1) << where << ": " << nameOf(stop);
            for (QObject* w : visited)
                EXPECT_TRUE(stops.contains(w)) << where << ": went to " << nameOf(w);
        }
        window->hide();
    }
}

// The tab buttons are named "tab N" after the index of their page in constantPages, which lets the
// test compare the focused button with the page in view. Tab has to enter the row at the button of
// the current page, and Left has to move both the page and the focus.
TEST(Keyboard, TabEntersTheConstantTabRowsAtThePageInViewAndTheArrowsChooseAnother)
{
    vok::test::ScriptedUserInterface ui;
    Toolkit toolkit;
    ConstantsWindow& constants = toolkit.constantsWindow();
    showActive(&constants);
    // The page shown at the start must not be the first, because the test steps one to the left of
    // it: from page 3 it expects page 2 and the focus on "tab 2".
    const int shown = constants.constantPages->currentIndex();
    constants.openExeButton->setFocus(Qt::TabFocusReason);
    const auto inTabRows = [] { return QApplication::focusWidget()->objectName().startsWith(QLatin1String("tab ")); };
    // At most 30 presses, so if Tab never gets into the rows the assertion below fails instead of
    // the loop running on.
    for (int i = 0; i < 30 && !inTabRows(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(inTabRows());
    QWidget* tab = QApplication::focusWidget();
    EXPECT_EQ(tab->objectName(), QStringLiteral("tab %1").arg(shown));
    QTest::keyClick(tab, Qt::Key_Left);
    EXPECT_EQ(constants.constantPages->currentIndex(), shown - 1);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("tab %1").arg(shown - 1));
}

namespace {

// Turns the wheel over the middle of a widget, whether or not it has the focus. The delta is in
// Qt's eighths of a degree, 120 being one notch of a common mouse, and a negative one turns
// towards the user, which means down or on to the next item.
void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the mouse: sendEvent would make it synthetic, and Qt passes only a spontaneous
    // wheel event on to the parents when the target ignores it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

} // namespace

TEST(Keyboard, WheelOverAClosedListScrollsThePageAndOnlyAKeyWithTheFocusPicks)
{
    vok::test::ScriptedUserInterface ui;
    Toolkit toolkit;
    toolkit.fileBrowser().setFolder(QDir::tempPath()); // fills its list of drives
    // Every list of the three table windows and of the browser keeps its item and reports no pick.
    for (QWidget* window : {static_cast<QWidget*>(&toolkit.weaponWindow()),
                            static_cast<QWidget*>(&toolkit.objectWindow()),
                            static_cast<QWidget*>(&toolkit.constantsWindow()),
                            static_cast<QWidget*>(&toolkit.fileBrowser())}) {
        const QList<QComboBox*> lists = window->findChildren<QComboBox*>();
        ASSERT_FALSE(lists.isEmpty()) << window->windowTitle().toStdString();
        for (QComboBox* list : lists) {
            const std::string where = window->windowTitle().toStdString() + ": " + nameOf(list);
            // Starts at the first item, because the wheel is turned towards the next one; at the
            // end of the list it would have nowhere to go and the check would prove nothing.
            list->setCurrentIndex(0);
            // The activated signal is sent for a choice by the user and not for setCurrentIndex,
            // so the calls that prepare a list do not count as picks.
            QSignalSpy picked(list, &QComboBox::activated);
            wheel(list, -120); // towards the next item
            EXPECT_EQ(list->currentIndex(), 0) << where;
            EXPECT_EQ(picked.count(), 0) << where;
        }
    }

    // Over the "bonuses" page the wheel scrolls the page instead, and takes no focus.
    ConstantsWindow& constants = toolkit.constantsWindow();
    showActive(&constants);
    constants.constantPages->setCurrentWidget(constants.bonusesScroll);
    // The bindings are indexed by the ConstantRow value, so this is the list that belongs to that
    // one constant.
    QComboBox* list = constants.constantBindings()[size_t(vok::ConstantRow::WeaponBonusExplosionType)].row().list;
    list->setCurrentIndex(5);
    QScrollBar* bar = constants.bonusesScroll->verticalScrollBar();
    // Without anything to scroll the bar could not leave 0, and the check after the wheel would
    // fail for the wrong reason.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    wheel(list, -120);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(list->currentIndex(), 5);
    EXPECT_FALSE(list->hasFocus());
    // The binding must still store 5 as well, since that value and not the list's display is what
    // a save would use.
    EXPECT_EQ(constants.constantBindings()[size_t(vok::ConstantRow::WeaponBonusExplosionType)].valueToStore(), 5);

    // With the focus a key still picks.
    list->setFocus(Qt::TabFocusReason);
    QSignalSpy picked(list, &QComboBox::activated);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 6);
    EXPECT_EQ(picked.count(), 1);
}

// When a page that holds the focus is hidden, Qt hands the focus to some other widget, and a list
// on the new page could be the one to get it. The wheel meant for the page would then change a
// value unnoticed. Each case therefore puts the focus into a field first and switches the page
// only after that.
TEST(Keyboard, APageSwitchGivesNoListTheFocusSoTheWheelOverItChangesNothing)
{
    vok::test::ScriptedUserInterface ui;
    vok::test::TempFolder dir;
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), vok::test::constantsExeBytes());
    Toolkit toolkit;
    ConstantsWindow& constants = toolkit.constantsWindow();
    WeaponWindow& weapons = toolkit.weaponWindow();
    const auto constantTab = [&](int i) { return constants.findChild<QAbstractButton*>(QStringLiteral("tab %1").arg(i)); };
    const auto weaponTabs = weapons.findChild<QTabWidget*>(QStringLiteral("WeaponTabs"));
    // Clicks the tab itself and does not set the index, so the focus moves as it would for a user.
    // Indexes start at 0: clicking tab 2 shows weapon 3.
    const auto clickWeaponTab = [&](int i) {
        QTabBar* bar = weaponTabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    };
    struct Case {
        const char* what;
        QWidget* window;
        std::function<void()> toFieldPage; // shows a page and clicks into a field on it
        std::function<void()> toListPage;  // shows the page whose first control is the list
        QComboBox* list;
    };
    // The assertion leaves only this lambda when it fails; the round around it goes on.
    const auto clickFirstEdit = [](QWidget* page) {
        QLineEdit* edit = page->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
    };
    const Case cases[] = {
        {"constants: custom ...", &constants,
         [&] { constantTab(4)->click(); clickFirstEdit(constants.constantPages->widget(4)); },
         [&] { QTest::mouseClick(constantTab(5), Qt::LeftButton); }, constants.customDataTypeList},
        {"weapons: weapon 3", &weapons,
         [&] { clickWeaponTab(1); clickFirstEdit(weaponTabs->widget(1)); }, [&] { clickWeaponTab(2); },
         qobject_cast<QComboBox*>(weapons.fieldControl("leave_shells"))},
    };
    for (const Case& c : cases) {
        showActive(c.window);
        c.list->setCurrentIndex(0);
        // Back and forth between the pages, by the mouse on their tabs.
        for (int round = 0; round < 3; ++round) {
            c.toFieldPage();
            c.toListPage();
            EXPECT_FALSE(c.list->hasFocus()) << c.what << " round " << round;
            // It is not enough that the list lacks the focus. Something in the same window must
            // have it, or the keyboard would be left without a place to act.
            EXPECT_TRUE(QApplication::focusWidget() && c.window->isAncestorOf(QApplication::focusWidget())) << c.what;
            wheel(c.list, -120);
            EXPECT_EQ(c.list->currentIndex(), 0) << c.what << " round " << round;
        }
        // A click still gives a list the focus, and the wheel over it then picks.
        QTest::mouseClick(c.list, Qt::LeftButton);
        // The click also opens the list's popup. It is closed so that it does not take the events
        // meant for the next case.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_TRUE(c.list->hasFocus()) << c.what;
        c.window->hide();
    }

    // The write after all that is of the data type shown: one byte, the next one untouched.
    ui.openAnswers.push_back(exe);
    // Takes the path just queued as the answer to its open dialog, so the answer has to be pushed
    // before this call.
    constants.openCustomValue();
    constants.customOffsetEdit->setText(QStringLiteral("500"));
    constants.customValueEdit->setText(QStringLiteral("100"));
    constants.saveCustomValue();
    // The data type list is still at its first entry, to which the loop set it, and that entry is
    // the one-byte type. With offset 500 and value 100, byte 500 becomes 100. Comparing the whole
    // file shows a change to any other byte, and an offset not read as decimal.
    QByteArray expected = vok::test::constantsExeBytes();
    expected[500] = char(100);
    EXPECT_TRUE(dir.read(QStringLiteral("zeziv.exe")) == expected);
}
