// The level window's modified mark over its two tabs: a save of one tab leaves the other's edits
// marked, a dropped level over unsaved edits asks or keeps them marked, and the question before
// the program ends names the window while anything of it is unsaved. Read only from the caption,
// isWindowModified and the questions asked, through the window's buttons and the dialog seam.
#include "platform/qimage_pictures.h"
#include "app/launcher.h"
#include "app/toolkit.h"
#include "formats/level_file.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "windows/level_window.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

QAbstractButton* button(QWidget& w, const char* name)
{
    auto* found = w.findChild<QAbstractButton*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Pastes a picture unlike anything the window shows through the tab's paste button.
void pasteOnto(QWidget& w, const char* pasteButton, int seed)
{
    Picture picture(48, 32, Picture::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 5 + seed * 40) & 0xFF, (y * 7 + seed * 90) & 0xFF, 200));
    QGuiApplication::clipboard()->setImage(toQImage(picture));
    button(w, pasteButton)->click();
}

void dropOn(QWidget* window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

struct Tab {
    const char* name;
    const char* paste;
    const char* save;
};
const Tab kLevelTab{"Level editor", "pastebmp", "savelev"};
const Tab kPowerlevelTab{"Powerlevel", "AlignSpeedButton4", "AlignSpeedButton1"};

class LevelModifiedState : public ::testing::Test {
protected:
    void SetUp() override { caption = levels().windowTitle(); }
    LevelWindow& levels() { return toolkit.levelWindow(); }
    void save(const Tab& tab, const char* file)
    {
        ui.saveAnswers.push_back(dir.path(QLatin1String(file)));
        button(levels(), tab.save)->click();
    }
    bool marked() { return levels().isWindowModified() && levels().windowTitle() == caption + QStringLiteral("[*]"); }
    bool unmarked() { return !levels().isWindowModified() && levels().windowTitle() == caption; }
    // Whether the program's end asks about this window (the question is cancelled).
    bool endAsks()
    {
        const size_t before = ui.unsavedEditsQuestions().size();
        const bool ended = toolkit.mayEndRun();
        const auto questions = ui.unsavedEditsQuestions();
        const bool asked = questions.size() > before && questions.back().contains(caption);
        EXPECT_EQ(ended, !asked);
        return asked;
    }

    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    Toolkit toolkit;
    QString caption;
};

} // namespace

// Edits on both tabs, saved one tab at a time in either order: marked until the second save.
TEST_F(LevelModifiedState, ASaveOfOneTabLeavesTheOtherTabsEditsMarked)
{
    int seed = 0;
    for (const auto& [first, second] : {std::pair{kLevelTab, kPowerlevelTab}, std::pair{kPowerlevelTab, kLevelTab}}) {
        SCOPED_TRACE(first.name);
        pasteOnto(levels(), kLevelTab.paste, ++seed);
        pasteOnto(levels(), kPowerlevelTab.paste, ++seed);
        EXPECT_TRUE(marked());
        save(first, "first.lev");
        EXPECT_TRUE(marked());
        EXPECT_TRUE(endAsks());
        save(second, "second.lev");
        EXPECT_TRUE(unmarked());
        EXPECT_FALSE(endAsks());
    }
    // An edit of one tab alone is not saved by a save of the other.
    for (const auto& [edited, saved] : {std::pair{kLevelTab, kPowerlevelTab}, std::pair{kPowerlevelTab, kLevelTab}}) {
        SCOPED_TRACE(edited.name);
        pasteOnto(levels(), edited.paste, ++seed);
        save(saved, "other.lev");
        EXPECT_TRUE(marked());
        EXPECT_TRUE(endAsks());
        save(edited, "edited.lev");
        EXPECT_TRUE(unmarked());
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// "Save all" before the end saves both tabs through a dialog each, captioned with the tab it saves.
TEST_F(LevelModifiedState, SaveAllCaptionsEachSaveDialogWithWhatItSaves)
{
    pasteOnto(levels(), kLevelTab.paste, 1);
    pasteOnto(levels(), kPowerlevelTab.paste, 2);
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    ui.saveAnswers = {dir.path(QStringLiteral("level.lev")), dir.path(QStringLiteral("power.lev"))};
    EXPECT_TRUE(toolkit.mayEndRun());
    QStringList captions;
    for (const Shown& s : ui.shown)
        if (s.kind == Shown::SaveDialog)
            captions << s.caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Save As - lev vok: Level editor"),
                                     QStringLiteral("Save As - lev vok: Powerlevel editor")}));
    EXPECT_TRUE(unmarked());
}

// A level dropped on the launcher replaces the Level editor tab only: over that tab's edits it
// asks first, and edits of the Powerlevel tab stay marked after it.
TEST_F(LevelModifiedState, ADroppedLevelAsksOverTheLevelTabsEditsAndKeepsThePowerlevelTabsMarked)
{
    const QString level = dir.write(QStringLiteral("dropped.lev"), QByteArray(kPixelBlockSize, char(7)));

    pasteOnto(levels(), kPowerlevelTab.paste, 4);
    dropOn(&toolkit.launcher(), level);
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty()) << "the drop replaces nothing unsaved";
    EXPECT_TRUE(marked());
    EXPECT_TRUE(endAsks());
    save(kPowerlevelTab, "power.lev");
    EXPECT_TRUE(unmarked());

    pasteOnto(levels(), kLevelTab.paste, 5);
    const size_t asked = ui.unsavedEditsQuestions().size();
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Cancel);
    dropOn(&toolkit.launcher(), level);
    ASSERT_EQ(ui.unsavedEditsQuestions().size(), asked + 1);
    EXPECT_TRUE(marked());
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    dropOn(&toolkit.launcher(), level);
    EXPECT_EQ(ui.unsavedEditsQuestions().size(), asked + 2);
    EXPECT_TRUE(unmarked());
    EXPECT_FALSE(endAsks());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}
