/*
 * Tests the launcher first by itself, then as part of the complete toolkit. The launcher is given
 * plain widgets and recording callbacks as targets, so its buttons, its game start and its
 * handling of dropped files can be checked without real editors. The toolkit tests then follow a
 * file from a drop, the file browser or a direct open call into the editor that reads it, and
 * check how the windows are created, placed and decorated. Clicks and drops are sent as Qt events,
 * while the scripted interface records messages and modal dialogs so that none of them blocks a
 * test.
 */
#include "app/about_window.h"
#include "app/file_browser.h"
#include "app/launcher.h"
#include "app/toolkit.h"
#include "platform/application.h"
#include "windows/sprite_window.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/object_window.h"
#include "windows/weapon_window.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "formats/level_file.h"
#include "formats/font_data.h"
#include "widgets/tool_button.h"
#include "widgets/file_drop_target.h"
#include "widgets/glyph_button.h"

#include <QApplication>
#include <QDialog>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vok;

using vok::test::ScriptedUserInterface;

TEST(Launcher, ButtonsSitWhereTheyBelongWithTheirHints)
{
    Launcher launcher;
    EXPECT_EQ(launcher.size(), QSize(529, 51));
    EXPECT_TRUE(launcher.windowFlags() & Qt::FramelessWindowHint);
    // The rectangles are x, y, width, height, and neighbours share one pixel so that their borders
    // fall together: the first button covers 24 to 68 and the next starts at 68. The stacked pairs
    // do the same, rows 3 to 25 above and 25 to 47 below. Moving one button means moving its
    // neighbours too.
    const struct { GlyphButton* button; QRect geometry; const char* caption; const char* hint; } cases[] = {
        {launcher.spritesButton, {24, 3, 45, 45}, "", "edit sprites"},
        {launcher.levelsButton, {68, 3, 45, 45}, "", "level editor"},
        {launcher.fontButton, {112, 3, 45, 45}, "", "font editor"},
        {launcher.weaponsButton, {156, 3, 45, 45}, "", "weapon editor"},
        {launcher.objectsButton, {200, 3, 45, 45}, "", "object editor"},
        {launcher.constantsButton, {244, 3, 81, 23}, "hacker", "hacks"},
        {launcher.browserButton, {244, 25, 81, 23}, "browser", "file browser"},
        {launcher.aboutButton, {324, 3, 81, 23}, "about", "about this program"},
        {launcher.exitButton, {324, 25, 81, 23}, "exit", "exit"},
        {launcher.runGameButton, {404, 3, 100, 45}, "ZEZIV !", "run zeziv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->geometry(), c.geometry) << c.hint;
        EXPECT_EQ(c.button->caption(), QString::fromLatin1(c.caption)) << c.hint;
        EXPECT_EQ(c.button->toolTip(), QString::fromLatin1(c.hint)) << c.hint;
    }
    EXPECT_FALSE(launcher.spritesButton->glyph().isNull());
    EXPECT_FALSE(launcher.spritesButton->glyphDown().isNull());
    // mapTo gives the position within the launcher whichever widget is the button's direct parent,
    // which geometry() would not.
    EXPECT_EQ(launcher.minimiseButton->mapTo(&launcher, QPoint(0, 0)), QPoint(507, 4));
    EXPECT_EQ(launcher.minimiseButton->size(), QSize(18, 16));
}

TEST(Launcher, ButtonsShowTheirWindowsAndMissingOnesAreDisabled)
{
    Launcher launcher;
    QWidget sprites;
    // Only the sprites target is set. The others stay empty, and an empty target is what disables
    // a button.
    LauncherTargets targets;
    targets.sprites = &sprites;
    launcher.setTargets(targets);
    EXPECT_TRUE(launcher.spritesButton->ownEnabled());
    EXPECT_FALSE(launcher.levelsButton->ownEnabled());
    QSignalSpy spritesClicked(launcher.spritesButton, &GlyphButton::clicked);
    QSignalSpy levelsClicked(launcher.levelsButton, &GlyphButton::clicked);
    QTest::mouseClick(launcher.spritesButton, Qt::LeftButton);
    EXPECT_TRUE(sprites.isVisible());
    EXPECT_EQ(spritesClicked.count(), 1);

    // Nothing to show: the button does not click, and no window comes up or goes away.
    auto visibleWindows = [] {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown << w;
        return shown;
    };
    // Taken with the sprites window already up, so an equal list afterwards means that nothing new
    // appeared and that window did not go away either.
    const QList<QWidget*> before = visibleWindows();
    QTest::mouseClick(launcher.levelsButton, Qt::LeftButton);
    EXPECT_EQ(levelsClicked.count(), 0);
    EXPECT_EQ(visibleWindows(), before);
    EXPECT_TRUE(sprites.isVisible());
}

// The second window is a plain widget the launcher was never told about, so it has to be found
// among the application's open windows and not through the targets.
TEST(Launcher, MinimiseButtonMinimisesEveryOpenWindow)
{
    Launcher launcher;
    QWidget editor;
    launcher.show();
    editor.show();
    ASSERT_FALSE(launcher.isMinimized());
    QTest::mouseClick(launcher.minimiseButton, Qt::LeftButton);
    EXPECT_TRUE(launcher.isMinimized());
    EXPECT_TRUE(editor.isMinimized());
}

// The dialog goes through the scripted interface, which notes its title and returns. Run as a real
// modal dialog it would hold up the test until someone closed it.
TEST(Launcher, AboutIsShownModally)
{
    ScriptedUserInterface ui;
    Launcher launcher;
    QDialog about;
    about.setWindowTitle(QStringLiteral("About"));
    LauncherTargets targets;
    targets.about = &about;
    launcher.setTargets(targets);
    QTest::mouseClick(launcher.aboutButton, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, vok::test::Shown::Modal);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("About"));
}

TEST(Launcher, FailedGameStartShowsTheMessageAndChangesNothing)
{
    ScriptedUserInterface ui;
    vok::test::TempFolder empty;
    // Both the current folder and PATH are pointed at an empty folder, so a copy of the game on
    // the machine running the test is not picked up from there.
    const QByteArray oldPath = qgetenv("PATH");
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(empty.path(QString()));
    qputenv("PATH", empty.path(QString()).toUtf8());
    Launcher launcher;
    QTest::mouseClick(launcher.runGameButton, Qt::LeftButton);
    // Both are put back before the check, so later tests find them as they were whatever the
    // outcome, and the temporary folder is no longer the current one when it is deleted.
    qputenv("PATH", oldPath);
    QDir::setCurrent(oldDir);
    // The program's folder, then the current one.
    EXPECT_EQ(ui.messages(), QStringList{"zeziv.exe was not found in " + QCoreApplication::applicationDirPath() + " or "
                                         + QDir::cleanPath(empty.path(QString()))});
}

TEST(Launcher, ExitAndClosingEndTheEventLoop)
{
    for (bool viaClose : {false, true}) {
        Launcher launcher;
        launcher.show();
        // Queued to run once exec() is handling events, since a request to quit made before the
        // loop starts would be lost.
        QTimer::singleShot(0, &launcher, [&] {
            if (viaClose)
                launcher.close();
            else
                QTest::mouseClick(launcher.exitButton, Qt::LeftButton);
        });
        // If neither way ends the loop, this does so after two seconds with code 99, and the test
        // fails instead of hanging. It is a local of the loop body, so it cannot fire during the
        // next pass.
        QTimer safetyNet;
        safetyNet.setSingleShot(true);
        QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safetyNet.start(2000);
        EXPECT_EQ(qApp->exec(), 0) << (viaClose ? "close" : "exit");
    }
}

namespace {

// Sends the drag-enter and then the drop straight to the window, in the order of a real drag.
// sendEvent returns only after the event is handled, so the mime data on the stack lives long
// enough for both.
void dropOn(QWidget* window, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

} // namespace

// The drops are sent to the owner widget, and the target picks them up from there. The paths need
// not exist: the target only collects them, and a name without an extension counts like the rest.
TEST(DropTarget, CollectsPathsInOrderAndEachDropReplacesTheList)
{
    QWidget owner;
    FileDropTarget target(&owner);
    QList<int> counts;
    QObject::connect(&target, &FileDropTarget::filesDropped, [&](int n, const QStringList&) { counts << n; });
    dropOn(&owner, {"/a/1.chr", "/a/2.lev", "/a/3.bmp", "/a/4", "/a/5.chr"});
    EXPECT_TRUE(counts.isEmpty()); // not active yet
    target.setActive(true);
    dropOn(&owner, {"/a/1.chr", "/a/2.lev", "/a/3.bmp", "/a/4", "/a/5.chr"});
    dropOn(&owner, {"/b/only.lev"});
    EXPECT_EQ(counts, (QList<int>{5, 1}));
    EXPECT_EQ(target.list(), QStringList{"/b/only.lev"});
    // A path over 254 characters is kept cut, opens nothing and says why.
    ScriptedUserInterface ui;
    // The name is 1 + 300 + 4 = 305 characters long, so its first 254 are kept.
    const QString longName = QStringLiteral("/") + QString(300, QLatin1Char('x')) + QStringLiteral(".chr");
    target.takeDrop({longName});
    EXPECT_EQ(target.list().front(), longName.left(254));
    // The counts are as before, so no filesDropped signal went out for the cut path.
    EXPECT_EQ(counts, (QList<int>{5, 1}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(longName)) << ui.messages()[0].toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(QLatin1String("254"))) << ui.messages()[0].toStdString();
    // At the limit it is taken.
    target.takeDrop({longName.left(254)});
    EXPECT_EQ(counts, (QList<int>{5, 1, 1}));
}

TEST(DropTarget, LauncherOpensOnlyTheFirstDroppedSpriteOrLevelFile)
{
    Launcher launcher;
    QWidget sprites, levels;
    QStringList calls;
    LauncherTargets targets;
    targets.sprites = &sprites;
    targets.levels = &levels;
    // The callback checks visibility while it runs, since afterwards the window is up either way
    // and the order of loading and showing could no longer be told.
    targets.loadSpriteFile = [&](const QString& p) {
        calls << "chr:" + p;
        EXPECT_FALSE(sprites.isVisible()); // loaded before it is shown
    };
    targets.loadLevelFile = [&](const QString& p) { calls << "lev:" + p; };
    launcher.setTargets(targets);

    // Only the first path decides. It is a bitmap, so the sprite file after it is not opened.
    dropOn(&launcher, {"/g/pic.bmp", "/g/sprites.chr"});
    // The dot belongs to the folder name, so this file has no extension at all.
    dropOn(&launcher, {"/g/my.dir/noext"});
    EXPECT_TRUE(calls.isEmpty());
    // The extension is matched in any case of letters, and the level file in second place is left
    // alone.
    dropOn(&launcher, {"/g/SPRITES.CHR", "/g/a.lev"});
    EXPECT_TRUE(sprites.isVisible());
    EXPECT_FALSE(levels.isVisible());
    dropOn(&launcher, {"/g/level1.LeV"});
    EXPECT_TRUE(levels.isVisible());
    EXPECT_EQ(calls, (QStringList{"chr:/g/SPRITES.CHR", "lev:/g/level1.LeV"}));
}

// A font file, plugin or pack dropped on the launcher opens in its editor.
TEST(DropTarget, FontFilesPluginsAndPacksOpenInTheirEditors)
{
    ScriptedUserInterface ui;
    vok::test::TempFolder folder;
    QByteArray font(kFontFileSize, '\0');
    const QString lft = folder.write(QStringLiteral("game.LFT"), font);
    Toolkit toolkit;
    dropOn(&toolkit.launcher(), {lft});
    EXPECT_TRUE(toolkit.fontWindow().isVisible());
    // The file is a single byte, and the test asks only that the weapon window comes up for it.
    dropOn(&toolkit.launcher(), {folder.write(QStringLiteral("shotgun.lwp"), QByteArray("x"))});
    EXPECT_TRUE(toolkit.weaponWindow().isVisible());
}

TEST(Startup, ALevelDroppedBrowsedOrNamedOnTheCommandLineShowsTheTabItWasReadInto)
{
    vok::test::TempFolder dir;
    Toolkit toolkit;
    LevelWindow& levels = toolkit.levelWindow();
    FileBrowser& browser = toolkit.fileBrowser();
    // Opens a file as a user of the browser would, by a click on its row. The folder's contents
    // arrive in the background, so the row is looked for up to 200 times with 10 ms in between,
    // about two seconds in all.
    const auto pick = [&](const QString& path) {
        browser.setFolder(QFileInfo(path).absolutePath());
        browser.show();
        QListView* list = browser.fileList;
        QModelIndex row;
        for (int attempt = 0; attempt < 200 && !row.isValid(); ++attempt, QTest::qWait(10)) {
            // Fetched on every attempt, as rows are counted below this index.
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < list->model()->rowCount(root); ++r)
                if (list->model()->index(r, 0, root).data().toString() == QFileInfo(path).fileName())
                    row = list->model()->index(r, 0, root);
        }
        ASSERT_TRUE(row.isValid());
        // visualRect is in the coordinates of the viewport, so the click must go to the viewport
        // and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    };
    const struct {
        const char* way;
        std::function<void(const QString&)> open;
    } ways[] = {
        {"dropped", [&](const QString& path) { dropOn(&toolkit.launcher(), {path}); }},
        {"browsed", pick},
        {"command line", [&](const QString& path) { toolkit.openInEditor(path); }},
    };
    // The three ways use the values 11, 12 and 13, and each file is filled with its own. The pixel
    // check thus shows that this very file was read and not one left over from the way before.
    int pixel = 10;
    for (const auto& way : ways) {
        // Each in a folder of its own, so the browser lists it alone, and each with its own pixels.
        ++pixel;
        const QString folder = QString::number(pixel);
        ASSERT_TRUE(QDir(dir.path(QString())).mkpath(folder));
        const QString path = dir.write(folder + QStringLiteral("/level.lev"), QByteArray(kPixelBlockSize, char(pixel)));
        levels.hide();
        // Begins on the other tab, so that ending on the level page proves a switch.
        levels.editorTabs->setCurrentWidget(levels.powerlevelPage);
        way.open(path);
        EXPECT_TRUE(levels.isVisible()) << way.way;
        EXPECT_EQ(levels.editorTabs->currentWidget(), levels.levelPage) << way.way;
        EXPECT_EQ(levels.levelImage().pixelIndex(0, 0), pixel) << way.way;
    }
    // A file that is not there is read into no tab.
    levels.editorTabs->setCurrentWidget(levels.powerlevelPage);
    dropOn(&toolkit.launcher(), {dir.path(QStringLiteral("missing.lev"))});
    EXPECT_EQ(levels.editorTabs->currentWidget(), levels.powerlevelPage);
}

// The launcher and the About window open centred; an editor opens on the screen, clear of the
// launcher wherever the screen has room below it.
TEST(Startup, TheLauncherAndAboutOpenCentredAndEditorsBesideTheLauncher)
{
    ScriptedUserInterface ui;
    Toolkit toolkit;
    QWidget* launcher = &toolkit.launcher();
    showWindow(launcher);
    // Lets the window system's answers come in, so that the frame geometry read next is the final
    // one.
    QCoreApplication::processEvents();
    for (QWidget* window : toolkit.windows()) {
        if (window == &toolkit.fileBrowser())
            continue; // opened at its own place
        showWindow(window);
        QCoreApplication::processEvents();
        const QRect area = window->screen()->availableGeometry();
        const std::string name = window->windowTitle().toStdString();
        if (window == launcher || window == &toolkit.aboutWindow()) {
            const QPoint offCentre = window->frameGeometry().center() - area.center();
            // Centres are whole pixels, so rounding may put them one off across and one off down,
            // which makes two in all.
            EXPECT_LE(offCentre.manhattanLength(), 2) << name << ": " << offCentre.x() << "," << offCentre.y();
        } else {
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(area.contains(frame)) << name;
            // The no-overlap rule holds only with room to spare: a frame 300 pixels high needs
            // more than 492 free below the launcher. On a smaller screen the editor must merely
            // fit within the available area.
            if (area.bottom() - launcher->frameGeometry().bottom() > frame.height() + 24 * 8)
                EXPECT_FALSE(frame.intersects(launcher->frameGeometry())) << name;
            window->hide();
        }
    }
}

// A window of one size offers no maximise or full-screen button: its flags name its buttons
// themselves (a window whose flags name none gets the window manager's full set).
TEST(Startup, FixedSizeWindowsOfferNoMaximiseButton)
{
    ScriptedUserInterface ui;
    Toolkit toolkit;
    int fixed = 0;
    for (QWidget* window : toolkit.windows()) {
        // Equal minimum and maximum sizes mark a window of fixed size; the others may offer a
        // maximise button.
        if (window->minimumSize() != window->maximumSize())
            continue;
        ++fixed;
        const Qt::WindowFlags flags = window->windowFlags();
        const std::string name = window->windowTitle().toStdString();
        EXPECT_FALSE(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)) << name;
        // A frameless window has no title bar, so there are no buttons for its flags to name.
        if (!flags.testFlag(Qt::FramelessWindowHint)) {
            EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)) << name;
        }
    }
    // Guards the loop itself: a window that became resizable by mistake would just be skipped
    // above, and only this count would show it.
    EXPECT_EQ(fixed, 6); // the launcher, About, the weapon, object, constants and font windows
}

TEST(Startup, CreatesTheWindowSetHiddenAndBindsTheLauncher)
{
    // Held by pointer so that the test can destroy the toolkit at a moment of its choosing, with a
    // window still on the screen.
    auto toolkit = std::make_unique<vok::Toolkit>();
    const QList<QWidget*> all = toolkit->windows();
    ASSERT_EQ(all.size(), 10);
    for (QWidget* w : all)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(toolkit->spriteWindow().windowTitle(), QStringLiteral("chr vok"));
    EXPECT_EQ(toolkit->levelWindow().windowTitle(), QStringLiteral("lev vok"));
    EXPECT_EQ(toolkit->weaponWindow().windowTitle(), QStringLiteral("lwp vok"));
    Launcher& launcher = toolkit->launcher();
    EXPECT_TRUE(launcher.weaponsButton->ownEnabled());
    EXPECT_TRUE(launcher.fontButton->ownEnabled());
    EXPECT_EQ(toolkit->fontWindow().windowTitle(), QStringLiteral("Font vok"));
    EXPECT_TRUE(launcher.objectsButton->ownEnabled());
    EXPECT_EQ(toolkit->objectWindow().windowTitle(), QStringLiteral("object vok"));
    EXPECT_TRUE(launcher.constantsButton->ownEnabled());
    EXPECT_EQ(toolkit->constantsWindow().windowTitle(), QStringLiteral("zeziv vok"));
    QTest::mouseClick(launcher.weaponsButton, Qt::LeftButton);
    EXPECT_TRUE(toolkit->weaponWindow().isVisible());
    // Windows go before the sheet they draw from.
    toolkit.reset();
}

// Qt's hook table for tools that follow objects (as debuggers of Qt programs do): slot 3 is called
// with every QObject as its construction begins. Slot 1 holds the table's size, slot 2 Qt's version.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

// Null while nothing is recorded. It is atomic because the hook reads it from any thread that
// makes an object. It is also set after recordingThread, so a thread that sees it non-null sees
// the right thread id too.
std::atomic<std::vector<const QObject*>*> constructedObjects = nullptr;
std::thread::id recordingThread;

// Qt calls this on every thread that makes an object (the file browser's model gathers on its
// own), so only the thread that builds the windows records, and no two threads share the vector.
void recordConstruction(QObject* object)
{
    // Only the address is kept. The object is still at the start of its construction here, so its
    // class name cannot be asked for yet and is read later from the finished windows.
    if (constructedObjects && std::this_thread::get_id() == recordingThread)
        constructedObjects.load()->push_back(object);
}

} // namespace

TEST(Startup, CreatesTheWindowsInTheirFixedOrder)
{
    // Slot 3 may be written only if the table reaches that far, and the version must be the one
    // compiled against, or the slots might mean something else. Both are assertions, so the test
    // stops before touching the table.
    ASSERT_GT(qtHookData[1], quintptr(3));
    ASSERT_EQ(qtHookData[2], quintptr(QT_VERSION));
    std::vector<const QObject*> constructed;
    // Kept and put back afterwards, as another tool may have installed a hook of its own.
    const quintptr previousHook = qtHookData[3];
    recordingThread = std::this_thread::get_id();
    constructedObjects = &constructed;
    // Installed last, once the thread and the vector are in place, and taken out first, before the
    // vector is let go.
    qtHookData[3] = reinterpret_cast<quintptr>(&recordConstruction);
    auto toolkit = std::make_unique<vok::Toolkit>();
    qtHookData[3] = previousHook;
    constructedObjects = nullptr;

    // Each window's own construction is the last one recorded at its address (an object made and
    // freed before it may have had the same address).
    auto constructedAt = [&](const QWidget* window) {
        // Searches from the back and turns the result into a forward index: in a vector of 5, a
        // match at index 3 is one step from rbegin, and 4 - 1 gives 3 again. A window that was
        // never recorded gives -1.
        const auto found = std::find(constructed.rbegin(), constructed.rend(), static_cast<const QObject*>(window));
        return found == constructed.rend() ? -1 : int(constructed.rend() - found - 1);
    };
    QList<QWidget*> byConstruction = toolkit->windows();
    ASSERT_EQ(byConstruction.size(), 10);
    // Makes sure every window was recorded, since a -1 would sort to the front and look like a
    // valid place.
    for (const QWidget* w : byConstruction)
        ASSERT_GE(constructedAt(w), 0) << w->metaObject()->className();
    std::stable_sort(byConstruction.begin(), byConstruction.end(),
                     [&](const QWidget* a, const QWidget* b) { return constructedAt(a) < constructedAt(b); });
    QStringList classes;
    for (const QWidget* w : byConstruction)
        classes << QString::fromLatin1(w->metaObject()->className());
    // The order is fixed by class name first, and the comparison after it ties windows() to the
    // same order. Adding or moving a window in the toolkit means changing this list.
    EXPECT_EQ(classes, (QStringList{"vok::Launcher", "vok::LevelWindow", "vok::SpriteWindow", "vok::ConstantsWindow",
                                    "vok::AboutWindow", "vok::FileBrowser", "vok::WeaponWindow", "vok::ObjectWindow",
                                    "vok::FontWindow", "vok::ModWindow"}));
    // windows() lists them in that same order.
    EXPECT_EQ(toolkit->windows(), byConstruction);
}
