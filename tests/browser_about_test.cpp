/*
 * Drives the file browser and the About window with simulated mouse clicks and key presses, and
 * checks what is listed, opened, shown and closed. The browser tests make a temporary folder,
 * point a FileBrowser at it and show it. The folder model fills in the background, so a test has
 * to poll with the event loop running before it clicks or measures; listedNames does that for the
 * file list, and the folder tree has loops of its own. Where opening matters, plain widgets take
 * the editors' places and the load callbacks record what they were called with, so the files'
 * contents play no part.
 */
#include "app/about_window.h"
#include "app/file_browser.h"
#include "app/toolkit.h"
#include "support/fixtures.h"
#include "support/item_views.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QListView>
#include <QTreeView>
#include <QTextEdit>
#include <QTextBlock>
#include <QTest>
#include <gtest/gtest.h>

using namespace vok;

namespace {

// The listed names once `expected` of them are there and the list has sorted them (the file
// model fills and sorts in the background, so rows are not in place before that).
QStringList listedNames(QListView* view, int expected)
{
    QStringList names;
    // Up to 200 tries of 10 ms, so about two seconds. When they run out, the names last seen are
    // returned and the caller's comparison fails showing them.
    for (int attempt = 0; attempt < 200; ++attempt) {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        // The view's own order ignores case, so this sorted copy equals the rows only once the
        // model has finished sorting.
        QStringList sorted = names;
        sorted.sort(Qt::CaseInsensitive);
        if (names.size() == expected && names == sorted)
            break;
        QTest::qWait(10);
    }
    // This sort heeds case, unlike the one above: the rows a.lev, B.LEV come back as B.LEV, a.lev.
    // Callers must not take a position in the result for a row of the view.
    names.sort();
    return names;
}

// The click goes to the middle of the row's rectangle in viewport coordinates, so the row must
// already be laid out and in view; wait with listedNames first.
void clickRow(QListView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Finds the row by its text, which spares the caller from knowing the view's order. A name that is
// not listed fails the test without ending it, and nothing is clicked.
void clickName(QListView* view, const QString& name)
{
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        if (view->model()->index(row, 0, root).data().toString() == name)
            return clickRow(view, row);
    ADD_FAILURE() << "not listed: " << name.toStdString();
}

} // namespace

// Names that fit show whole down to the current folder; longer ones keep their start and end with
// the middle elided, and the tree still indents each level.
TEST(Browser, ADeepFolderAndTheFoldersAboveItStayReadable)
{
    const struct {
        int depth;
        const char* pattern; // a folder's name, %1 its level in two digits
        bool whole;
    } cases[] = {
        {6, "level%1_map", true},
        {12, "level%1_map", false},
        {6, "Zeziv_game_folders_%1", false},  // 21 characters
        {12, "Zeziv_copies_%1", false},       // 15 characters
    };
    for (const auto& c : cases) {
        vok::test::TempFolder dir;
        const QString top = QDir(dir.path(QString())).absolutePath();
        // Numbering starts below the temporary folder's own depth, so the path ends at the wanted
        // depth wherever that folder lies. With a top of /tmp/x, two slashes, the first folder
        // added is level 03, and a depth of 6 adds 03 to 06.
        QString folder = top;
        for (int level = int(top.count(QLatin1Char('/'))) + 1; level <= c.depth; ++level)
            folder += QLatin1Char('/') + QString::fromLatin1(c.pattern).arg(level, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QDir().mkpath(folder));
        FileBrowser browser;
        browser.setFolder(folder);
        browser.show();
        QTreeView* tree = browser.folderTree;
        QModelIndex current;
        // Waits up to about three seconds for the tree to make the folder current and give its row
        // a height; before that there is no text on screen to measure.
        for (int attempt = 0; attempt < 300; ++attempt, QTest::qWait(10)) {
            current = tree->currentIndex();
            if (current.isValid() && current.data().toString() == QDir(folder).dirName() && tree->visualRect(current).height() > 0)
                break;
        }
        ASSERT_EQ(current.data().toString(), QDir(folder).dirName()) << c.depth;
        QTest::qWait(20);
        const std::string label = std::to_string(c.depth) + " " + c.pattern;
        EXPECT_GE(tree->indentation(), 3) << label;

        // The folder picked, and its two parents.
        for (QModelIndex row = current; row.isValid() && row != current.parent().parent().parent(); row = row.parent()) {
            const QString name = row.data().toString(), shown = vok::test::visibleText(tree, row);
            if (c.whole) {
                EXPECT_EQ(shown.toStdString(), name.toStdString()) << label;
            } else {
                // An elided name must keep at least its first three and last two characters. For
                // the Zeziv patterns the last two are the level number, as in
                // Zeziv_game_folders_06, which is what tells one level from the next.
                EXPECT_TRUE(shown == name || (shown.startsWith(name.left(3)) && shown.endsWith(name.right(2))))
                    << label << ": " << shown.toStdString();
            }
        }
    }
}

TEST(Browser, AMinimisedEditorComesUpNormalOnAPick)
{
    vok::test::TempFolder dir;
    dir.write(QStringLiteral("a.lev"), QByteArray(4, 'x'));
    FileBrowser browser;
    QWidget sprites, levels;
    // Taken inside the load callback, so it tells whether the window was already up when the load
    // began, which the checks after the click cannot show.
    bool shownWhenLoaded = false;
    browser.setTargets({.sprites = &sprites,
                        .levels = &levels,
                        .loadSpriteFile = [](const QString&) {},
                        .loadLevelFile = [&](const QString&) { shownWhenLoaded = levels.isVisible() && !levels.isMinimized(); }});
    levels.showMinimized();
    // Without a window that is really minimised the checks below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(levels.isMinimized());
    browser.setFolder(dir.path(QString()));
    browser.show();
    ASSERT_EQ(listedNames(browser.fileList, 1), QStringList{"a.lev"});
    clickRow(browser.fileList, 0);
    EXPECT_TRUE(shownWhenLoaded);
    EXPECT_TRUE(levels.isVisible());
    EXPECT_FALSE(levels.isMinimized());
}

TEST(Browser, ListsSpriteAndLevelFilesAndOpensTheSelectedOne)
{
    vok::test::TempFolder dir;
    // The mixed cases check that the filter ignores case, and notes.txt that other files are left
    // out: five files are written and four are expected.
    for (const char* name : {"a.lev", "B.LEV", "c.lev", "s.CHR", "notes.txt"})
        dir.write(QString::fromLatin1(name), QByteArray(4, 'x'));
    FileBrowser browser;
    QWidget sprites, levels;
    QStringList calls;
    browser.setTargets({.sprites = &sprites,
                        .levels = &levels,
                        .loadSpriteFile =
                            [&](const QString& p) {
                                EXPECT_TRUE(sprites.isVisible()); // shown before it is loaded
                                calls << "chr:" + QFileInfo(p).fileName();
                            },
                        .loadLevelFile = [&](const QString& p) { calls << "lev:" + QFileInfo(p).fileName(); }});
    browser.setFolder(dir.path(QString()));
    browser.show();
    EXPECT_EQ(listedNames(browser.fileList, 4), (QStringList{"B.LEV", "a.lev", "c.lev", "s.CHR"}));

    // Clicking the first file and moving down the list with the arrow key opens each file in turn.
    QListView* list = browser.fileList;
    clickRow(list, 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    // One call from the click and one for each of the three key presses. The rows run a.lev,
    // B.LEV, c.lev, s.CHR, so only the last goes to the sprite loader, and calls[3] is s.CHR.
    EXPECT_EQ(calls.size(), 4);
    EXPECT_TRUE(sprites.isVisible());
    EXPECT_TRUE(levels.isVisible());
    EXPECT_EQ(calls.filter("chr:").size(), 1);
    // Clicking the selected file again opens it again.
    clickRow(list, 3);
    EXPECT_EQ(calls.size(), 5);
    EXPECT_EQ(calls.back(), calls[3]);

    // The list is narrowed while the browser is showing, so listedNames has to wait again until
    // one row is left.
    browser.filterBox->setCurrentIndex(2); // "*.chr"
    EXPECT_EQ(listedNames(browser.fileList, 1), QStringList{"s.CHR"});
    EXPECT_EQ(browser.filterBox->itemText(0), QStringLiteral("*.lev;*.chr"));
}

TEST(Browser, BoxesAndListsHaveTheirSizesAndFilesTheirPictures)
{
    vok::test::TempFolder dir;
    for (const char* name : {"a.lev", "s.chr"})
        dir.write(QString::fromLatin1(name), QByteArray(4, 'x'));
    FileBrowser browser;
    browser.setFolder(dir.path(QString()));
    browser.show();
    // Exact pixels: the drive box ends at 145 and the filter box starts at 147, leaving a gap of
    // two, and the filter box ends at 302, one short of the window's width of 303.
    EXPECT_EQ(browser.size(), QSize(303, 232));
    EXPECT_EQ(browser.driveBox->geometry(), QRect(0, 1, 145, 19));
    EXPECT_EQ(browser.filterBox->geometry(), QRect(147, 0, 155, 21));
    EXPECT_EQ(browser.topBar->geometry(), QRect(0, 0, 303, 21));
    // Both rows must be there before they are looked up by number below, hence an assertion that
    // ends the test.
    ASSERT_EQ(listedNames(browser.fileList, 2), (QStringList{"a.lev", "s.chr"}));

    const QModelIndex root = browser.fileList->rootIndex();
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = browser.fileList->model()->index(row, 0, root);
        EXPECT_EQ(browser.fileList->visualRect(index).height(), 16) << row;
        // The pictures come in from the model's background thread.
        QIcon picture;
        for (int attempt = 0; attempt < 200 && picture.isNull(); ++attempt, QTest::qWait(10))
            picture = index.data(Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(picture.isNull()) << index.data().toString().toStdString();
    }
    // The folder tree too fills in the background, and lays its rows out after that.
    QModelIndex folder;
    // The current index is asked for again on each try, as it may be invalid or have no height
    // until the tree has caught up.
    for (int attempt = 0; attempt < 200 && !(folder.isValid() && browser.folderTree->visualRect(folder).height() > 0);
         ++attempt, QTest::qWait(10))
        folder = browser.folderTree->currentIndex();
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(browser.folderTree->visualRect(folder).height(), 16);
}

TEST(Browser, ShownWithoutAFolderListsTheFolderCurrentWhenItWasMadeWithTheFilterChosenMeanwhile)
{
    vok::test::TempFolder dir;
    for (const char* name : {"a.lev", "s.chr"})
        dir.write(QString::fromLatin1(name), QByteArray(4, 'x'));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path(QString())));
    // Read back from QDir instead of taken from the temporary folder, so that the comparisons
    // below use the spelling QDir itself gives the path.
    const QString current = QDir::currentPath();
    FileBrowser browser;
    // Put back before the browser is shown: a browser that looked up the current folder only on
    // showing would list the wrong one. It also leaves the process's folder as it was for the
    // tests that follow.
    QDir::setCurrent(before);
    EXPECT_EQ(browser.folder(), current);
    // Chosen before the first show, so the filter must still hold when the list is first filled.
    browser.filterBox->setCurrentIndex(2); // "*.chr"
    browser.show();
    EXPECT_EQ(listedNames(browser.fileList, 1), QStringList{"s.chr"});
    EXPECT_EQ(browser.folder(), current);
    EXPECT_GT(browser.driveBox->count(), 0);
}

TEST(Browser, SelectedFileDeletedOpensNoOtherFile)
{
    // The list moves its selection to a neighbour when the selected file goes away; the editor
    // must keep what it holds rather than get that neighbour loaded over it.
    vok::test::TempFolder dir;
    // The file to be deleted lies between the two others, so a load of either neighbour would be
    // caught: a.lev by the level callback, s.chr by the sprite one.
    for (const char* name : {"a.lev", "b.lev", "s.chr"})
        dir.write(QString::fromLatin1(name), QByteArray(4, 'x'));
    FileBrowser browser;
    QWidget sprites, levels;
    QStringList calls;
    browser.setTargets({.sprites = &sprites,
                        .levels = &levels,
                        .loadSpriteFile = [&](const QString& p) { calls << QFileInfo(p).fileName(); },
                        .loadLevelFile = [&](const QString& p) { calls << QFileInfo(p).fileName(); }});
    browser.setFolder(dir.path(QString()));
    browser.show();
    ASSERT_EQ(listedNames(browser.fileList, 3).size(), 3);
    clickName(browser.fileList, QStringLiteral("b.lev"));
    ASSERT_EQ(calls, QStringList{"b.lev"});
    ASSERT_TRUE(QFile::remove(dir.path(QStringLiteral("b.lev"))));
    // Waiting for the two remaining rows also runs the event loop, which gives a wrongly moved
    // selection time to open its file before the calls are compared.
    ASSERT_EQ(listedNames(browser.fileList, 2), (QStringList{"a.lev", "s.chr"}));
    EXPECT_EQ(calls, QStringList{"b.lev"});
    EXPECT_FALSE(sprites.isVisible());
}

TEST(About, EnterEscapeAndCtrlWCloseFromAnywhereOtherKeysDoNot)
{
    AboutWindow about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.aboutText->document()->blockCount(), 22);
    // Blocks count from 0, so this is the twenty-first of the 22, the last but one.
    EXPECT_EQ(about.aboutText->document()->findBlockByNumber(20).text(), QStringLiteral("press enter to close ... "));
    // Both Enter keys, the main one with Shift held and the keypad's.
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; } enters[] = {
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const auto& enter : enters) {
        // Reset on each round, or the Accepted left by the first Enter key would let the second
        // pass without setting it.
        about.setResult(QDialog::Rejected);
        about.show();
        about.aboutText->setFocus();
        // A letter and an arrow key go to the text first and must leave the window open, so that
        // the closing below is the Enter key's doing.
        QTest::keyClick(about.aboutText, Qt::Key_A);
        QTest::keyClick(about.aboutText, Qt::Key_Down);
        EXPECT_TRUE(about.isVisible());
        QTest::keyClick(about.aboutText, enter.key, enter.modifiers);
        EXPECT_FALSE(about.isVisible()) << enter.key;
        EXPECT_EQ(about.result(), int(QDialog::Accepted)) << enter.key;
    }
    // The keys that close every other window close it too, with the focus on its text.
    Toolkit toolkit;
    AboutWindow& shown = toolkit.aboutWindow();
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
        shown.show();
        shown.activateWindow();
        // Focus and window shortcuts work only in the active window, so the key must not be sent
        // before the window system has activated it. The same window is shown again for the second
        // key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        shown.aboutText->setFocus();
        QTest::keyClick(shown.aboutText, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(shown.isVisible()) << QKeySequence(keys).toString().toStdString();
    }
}

TEST(Browser, AnotherFolderStartsWithNothingSelected)
{
    vok::test::TempFolder dir;
    for (const char* folder : {"A", "B"})
        QDir(dir.path(QString())).mkpath(QString::fromLatin1(folder));
    for (const char* name : {"A/a1.lev", "A/a2.lev", "A/a3.lev", "B/b1.lev", "B/b2.lev"})
        dir.write(QString::fromLatin1(name), QByteArray(4, 'x'));
    FileBrowser browser;
    QWidget sprites, levels;
    QStringList calls;
    browser.setTargets({.sprites = &sprites,
                        .levels = &levels,
                        .loadSpriteFile = [&](const QString& p) { calls << p; },
                        .loadLevelFile = [&](const QString& p) { calls << p; }});
    browser.setFolder(dir.path(QStringLiteral("A")));
    browser.show();
    // Called only for its wait; the names are not needed.
    listedNames(browser.fileList, 3);
    clickName(browser.fileList, QStringLiteral("a2.lev"));
    browser.setFolder(dir.path(QStringLiteral("B")));
    // Checked straight after the change of folder, before waiting for B's rows, so the old path
    // must be dropped at once.
    EXPECT_EQ(browser.selectedPath(), QString()); // not a file of the folder left behind
    listedNames(browser.fileList, 2);
    // With nothing selected, Down lands on the first row, b1.lev. Had row 1 of folder A, a2.lev,
    // stayed selected by its number, b1.lev would not be the file opened.
    QTest::keyClick(browser.fileList, Qt::Key_Down);
    EXPECT_EQ(calls, (QStringList{dir.path(QStringLiteral("A/a2.lev")), dir.path(QStringLiteral("B/b1.lev"))}));
}

TEST(Browser, TheCurrentFolderStaysInViewWhileItsParentFillsIn)
{
    // The parent's other folders arrive and are sorted after the current one was shown.
    vok::test::TempFolder dir;
    const QString parent = QDir(dir.path(QString())).absolutePath();
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/folder%1").arg(i, 3, 10, QLatin1Char('0'))));
    // The middle of folder000 to folder149: 75 folders sort in above it and can push its row out
    // of view as they arrive.
    const QString folder = parent + QStringLiteral("/folder075");
    FileBrowser browser;
    browser.setFolder(folder);
    browser.show();
    QTreeView* tree = browser.folderTree;
    // The cast relies on the tree's model being a QFileSystemModel, whose index can be looked up
    // by path.
    const QModelIndex parentIndex = static_cast<QFileSystemModel*>(tree->model())->index(parent);
    for (int attempt = 0; attempt < 300 && tree->model()->rowCount(parentIndex) < 150; ++attempt)
        QTest::qWait(10);
    QTest::qWait(200); // the model sorts a moment after the rows came
    const QModelIndex current = tree->currentIndex();
    ASSERT_EQ(current.data().toString(), QStringLiteral("folder075"));
    // The row's whole rectangle must lie within the viewport; a row cut off at an edge fails.
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(current))) << "row at " << tree->visualRect(current).y();
}
