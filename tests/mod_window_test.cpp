// The mod window driven as a modder drives it, through the dialog seam: a new mod, a weapon edited
// in the weapon window in the mod's working copy, the change listed under its editor's caption,
// the mod saved and built back into the working copy byte for byte; two mods replacing one level
// listed in conflict by the window's build, which writes nothing.

#include "app/launcher.h"
#include "app/toolkit.h"
#include "files/files.h"
#include "formats/bps_patch.h"
#include "formats/level_file.h"
#include "mods/mod_build.h"
#include "support/field_controls.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/typing.h"
#include "windows/mod_session.h"
#include "windows/mod_window.h"
#include "windows/weapon_window.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace vok;
using namespace vok::test;

namespace {

// Walks the tree depth first and gives one string per item, its three columns joined by bars and
// indented two spaces per level. An item two levels below the top, such as a weapon's member under
// its weapon under its file, so begins with four spaces, which the caller's expected text has to
// match.
QStringList itemTexts(const QTreeWidget* tree)
{
    QStringList texts;
    // A std::function rather than auto, because the lambda calls itself by name and captures that
    // name by reference.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        texts << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QLatin1Char('|') + item->text(1)
                     + QLatin1Char('|') + item->text(2);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return texts;
}

// Builds a fresh mod menu, fires one of its actions and destroys the menu on return. The ASSERT
// leaves this helper alone and not the calling test, so callers check the outcome themselves.
void trigger(Launcher& launcher, const char* action)
{
    std::unique_ptr<QMenu> menu(launcher.makeModMenu());
    // The lookup goes by object name, so the visible wording of the menu can change without
    // touching the tests.
    QAction* found = menu->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

class ModWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.path(QStringLiteral("game")));
        dir.write(QStringLiteral("game/ZEZIV.EXE"), syntheticExeBytes());
        // Filled with byte 1 so that the game's level differs from the mods' levels, which are
        // filled with letters.
        dir.write(QStringLiteral("game/LEVEL1.LEV"), QByteArray(qsizetype(kPixelBlockSize), '\1'));
    }
    QString game() const { return dir.path(QStringLiteral("game")); }

    ScriptedUserInterface ui;
    CapturedErrors errors;
    TempFolder dir;
    // Declared last, so it is constructed after the scripted dialogs, the error capture and the
    // folder, and destroyed before them. Keep this order: the toolkit's windows work with all
    // three.
    Toolkit toolkit;
};

} // namespace

TEST_F(ModWindowTest, AWeaponEditedInTheWorkingCopyIsTheModsOneChangeAndItsBuildIsTheWorkingCopy)
{
    ModWindow& window = toolkit.modWindow();
    const QString mod = dir.path(QStringLiteral("mod"));
    // The answers are taken in order: a new mod needs the game folder first, then the folder of
    // the mod itself.
    ui.folderAnswers = {game(), mod};
    trigger(toolkit.launcher(), "mod_new");
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(window.session(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.shownChanges().isEmpty());
    EXPECT_FALSE(window.isModified());
    const QString workingCopy = window.session()->workingCopy();
    // Edits must land in a third place: a working copy inside the game or the mod folder would let
    // the weapon window write straight into either.
    EXPECT_FALSE(workingCopy.startsWith(game()) || workingCopy.startsWith(mod));

    // Gravity of weapon 5, in the weapon window, saved where its dialog was pointed: the working copy.
    WeaponWindow& weapons = toolkit.weaponWindow();
    ui.openAnswers.push_back(QDir(workingCopy).filePath(QStringLiteral("ZEZIV.EXE")));
    weapons.openExeButton->click();
    // Rows count from 0 and weapons from 1, so row 4 is weapon 5, the number expected in the
    // change below.
    weapons.weaponList->setCurrentRow(4);
    // Read before typing, since the change is shown as old value against new and the field holds
    // 1234 afterwards.
    const QString before = edit(weapons, "gravity")->text();
    typeInto(edit(weapons, "gravity"), QStringLiteral("1234"));
    weapons.saveExeButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // The save reaches the list without a word from the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.shownChanges().isEmpty(); }, 5000));
    ASSERT_EQ(window.shownChanges().files.size(), 1);
    const FileChanges& file = window.shownChanges().files.front();
    EXPECT_EQ(file.name, QStringLiteral("ZEZIV.EXE"));
    // An ASSERT, since the lines below dereference it.
    ASSERT_TRUE(file.executable);
    ASSERT_EQ(file.executable->weapons.size(), 1);
    EXPECT_EQ(file.executable->weapons.front().number, 5);
    ASSERT_EQ(file.executable->weapons.front().members.size(), 1);
    EXPECT_EQ(file.executable->weapons.front().members.front().to, 1234);
    // Saving one field must leave no stray difference elsewhere in the executable, so the other
    // kinds of change stay empty.
    EXPECT_TRUE(file.executable->objects.isEmpty() && file.executable->constants.isEmpty() && file.executable->bytes.isEmpty());
    const QStringList shown = itemTexts(window.changesList);
    EXPECT_TRUE(shown.contains(QStringLiteral("    Gravity|%1|1234").arg(before))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window.isModified());
    EXPECT_TRUE(toolkit.modifiedWindows().contains(window.history().windowName()));
    EXPECT_TRUE(window.windowTitle().contains(QFileInfo(mod).fileName()));

    window.saveButton->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window.isModified());
    const QString out = dir.path(QStringLiteral("out"));
    // Builds from the saved mod folder and the game alone. Equality with the working copy then
    // shows that saving lost nothing and added nothing.
    buildMods(game(), {mod}, out);
    EXPECT_EQ(filesOf(out), filesOf(workingCopy));
    EXPECT_EQ(dir.read(QStringLiteral("game/ZEZIV.EXE")), syntheticExeBytes());
}

TEST_F(ModWindowTest, TwoModsReplacingOneLevelAreListedInConflictAndNothingIsBuilt)
{
    for (const char* name : {"a", "b"}) {
        QDir().mkpath(dir.path(QStringLiteral("%1/levels").arg(QLatin1String(name))));
        // Pieces the JSON together around the letter, giving {"name": "a"} for the first mod.
        dir.write(QStringLiteral("%1/mod.json").arg(QLatin1String(name)), QByteArray(R"({"name": ")") + name + "\"}");
        // The dereferenced name is its single letter, so mod a's level is all 'a' and mod b's all
        // 'b', and a built level tells which mod it came from.
        dir.write(QStringLiteral("%1/levels/level1.lev").arg(QLatin1String(name)), QByteArray(qsizetype(kPixelBlockSize), *name));
    }
    ModWindow& window = toolkit.modWindow();
    // The mod's JSON holds just a name, so opening it for the first time has to ask where the game
    // is.
    ui.folderAnswers = {game()};
    // As `zeziv-vok MOD_DIR` opens it.
    toolkit.openInEditor(dir.path(QStringLiteral("b")));
    ASSERT_NE(window.session(), nullptr);
    ui.folderAnswers = {dir.path(QStringLiteral("a"))};
    window.addBuildOnButton->click();
    ASSERT_EQ(window.modsToBuildOn(), QStringList{dir.path(QStringLiteral("a"))});

    const QString out = dir.path(QStringLiteral("out"));
    ui.folderAnswers = {out};
    window.buildButton->click();
    ASSERT_EQ(window.conflictsList->count(), 1);
    const QString conflict = window.conflictsList->item(0)->text();
    EXPECT_TRUE(conflict.contains(QStringLiteral("LEVEL1.LEV")) && conflict.contains(dir.path(QStringLiteral("a")))
                && conflict.contains(dir.path(QStringLiteral("b"))))
        << conflict.toStdString();
    // The conflict must be found before the output folder is even created.
    EXPECT_FALSE(QFileInfo::exists(out));

    // Without the other mod it builds; and the mod opens again from the recent list, its game remembered.
    window.buildOnList->setCurrentRow(0);
    // Removal works on the selected row, hence the selection just before it.
    window.removeBuildOnButton->click();
    ui.folderAnswers = {out};
    window.buildButton->click();
    EXPECT_EQ(window.conflictsList->count(), 0);
    // The mod stores the level in lower case, yet it replaces the game's upper-case LEVEL1.LEV in
    // the build.
    EXPECT_EQ(dir.read(QStringLiteral("out/LEVEL1.LEV")), QByteArray(qsizetype(kPixelBlockSize), 'b'));
    // Counted so that the reopening below can be shown to raise no further dialog, the game folder
    // included.
    const size_t asked = ui.shown.size();
    trigger(toolkit.launcher(), "mod_recent");
    EXPECT_EQ(ui.shown.size(), asked);
    EXPECT_EQ(window.session()->modFolder(), dir.path(QStringLiteral("b")));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ModWindowTest, PatchesCarryTheChangedFilesARevertIsUndoneAndOnlyAPatchOfTheGamesExeIsTaken)
{
    QDir().mkpath(dir.path(QStringLiteral("p")));
    dir.write(QStringLiteral("p/mod.json"), R"({"name": "p"})");
    ModWindow& window = toolkit.modWindow();
    ui.folderAnswers = {game()};
    toolkit.launcher().openDroppedFiles({dir.path(QStringLiteral("p"))});
    ASSERT_NE(window.session(), nullptr);
    const QString workingCopy = window.session()->workingCopy();
    const QByteArray gameLevel = dir.read(QStringLiteral("game/LEVEL1.LEV"));
    QByteArray level = gameLevel;
    // Five bytes replace five, so the level keeps its size and differs in content alone.
    level.replace(1000, 5, "xxxxx");
    saveFileAtomically(QDir(workingCopy).filePath(QStringLiteral("LEVEL1.LEV")), level);
    // The file was written behind the windows' back, so the list is brought up to date here
    // instead of waiting for it.
    window.refreshChanges();
    ASSERT_EQ(window.shownChanges().files.size(), 1);

    const QString patches = dir.path(QStringLiteral("patches"));
    QDir().mkpath(patches);
    ui.folderAnswers = {patches};
    window.exportPatchButton->click();
    EXPECT_EQ(applyBpsPatch(dir.read(QStringLiteral("patches/LEVEL1.LEV.bps")), gameLevel, 1 << 20), level);
    // The checksum is looked for as eight hex digits padded with zeros: 0xabc would read 00000abc.
    EXPECT_TRUE(QString::fromUtf8(dir.read(QStringLiteral("patches/patches.txt")))
                    .contains(QStringLiteral("%1").arg(crc32(gameLevel), 8, 16, QLatin1Char('0'))));

    // The file put back as the game has it, and the step undone.
    window.changesList->setCurrentItem(window.changesList->topLevelItem(0));
    window.revertButton->click();
    EXPECT_TRUE(window.shownChanges().isEmpty());
    EXPECT_EQ(readWholeFile(QDir(workingCopy).filePath(QStringLiteral("LEVEL1.LEV"))), gameLevel);
    // Reverting is a step on the window's history, so undo must bring the edited bytes back to
    // disk as well as to the list.
    window.history().stack().undo();
    EXPECT_EQ(readWholeFile(QDir(workingCopy).filePath(QStringLiteral("LEVEL1.LEV"))), level);
    EXPECT_EQ(window.shownChanges().files.size(), 1);

    const QByteArray exe = syntheticExeBytes();
    QByteArray otherExe = exe;
    // Flipping one bit guarantees a difference whatever the byte holds, so this base has another
    // checksum than the game's executable.
    otherExe[200] = char(otherExe[200] ^ 1);
    QByteArray patched = exe;
    patched[300] = char(patched[300] ^ 1);
    const QString workingExe = QDir(workingCopy).filePath(QStringLiteral("ZEZIV.EXE"));
    ui.openAnswers = {dir.write(QStringLiteral("other.bps"), makeBpsPatch(otherExe, patched))};
    window.importPatchButton->click();
    // The refusal arrives as a dialog message and not as a captured error, which is why the error
    // list can still be expected empty at the end.
    ASSERT_FALSE(ui.messages().isEmpty());
    const QString refusal = ui.messages().back();
    // The message has to name both checksums, that of the base the patch was made from and that of
    // the game's executable.
    for (const QByteArray& base : {otherExe, exe})
        EXPECT_TRUE(refusal.contains(QStringLiteral("%1").arg(crc32(base), 8, 16, QLatin1Char('0')))) << refusal.toStdString();
    EXPECT_EQ(readWholeFile(workingExe), exe);

    // The same target as before but made from the game's own executable, so the base alone decides
    // between refusal and acceptance.
    ui.openAnswers = {dir.write(QStringLiteral("game.bps"), makeBpsPatch(exe, patched))};
    window.importPatchButton->click();
    EXPECT_EQ(readWholeFile(workingExe), patched);
    // The level edited earlier, restored by the undo, and the executable just patched.
    EXPECT_EQ(window.shownChanges().files.size(), 2);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// Play starts DOSBox (a stand-in script first on PATH) on the mod built into a private copy, and
// the game folder stays as it was.
TEST_F(ModWindowTest, PlayStartsDosBoxOnAPrivateBuildOfTheMod)
{
    QDir().mkpath(dir.path(QStringLiteral("bin")));
    QDir().mkpath(dir.path(QStringLiteral("b/levels")));
    dir.write(QStringLiteral("b/mod.json"), R"({"name": "b"})");
    const QByteArray modLevel(qsizetype(kPixelBlockSize), 'b');
    dir.write(QStringLiteral("b/levels/level1.lev"), modLevel);
    const QString log = dir.path(QStringLiteral("started.log"));
    // The script appends its second argument to the log; the test reads that below as the path of
    // the configuration file.
    const QString script = dir.write(QStringLiteral("bin/dosbox"),
                                     QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$2\" >> '%1'\n").arg(log).toUtf8());
    // A written file is not executable by itself, and without the owner's execute bit the script
    // could not be started.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is replaced, not extended, so an installed DOSBox cannot be picked up. The script still
    // runs, as it names its shell by full path and printf is built into the usual shells.
    qputenv("PATH", dir.path(QStringLiteral("bin")).toUtf8());
    const auto gameBefore = filesOf(game());

    ModWindow& window = toolkit.modWindow();
    ui.folderAnswers = {game()};
    ASSERT_TRUE(window.openModFolder(dir.path(QStringLiteral("b"))));
    window.playButton->click();
    // Waits for content, not existence: the shell creates the log before printf writes to it.
    const bool started = QTest::qWaitFor([&] { return QFileInfo(log).size() > 0; }, 5000);
    // Restored before the ASSERT, which would otherwise return early and leave the changed PATH to
    // later tests.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(QLatin1Char('\n')).toStdString();

    const QString configuration = QString::fromUtf8(dir.read(QStringLiteral("started.log"))).trimmed();
    QString mounted;
    // Splitting at CR LF keeps a stray CR off the line ends. The prefix MOUNT C " is 9 characters
    // and the closing quote one more, so a 12-character line MOUNT C "/x" yields the 2 characters
    // /x. The canonical path resolves symbolic links, making the comparisons below fair, and is
    // empty if the folder does not exist.
    for (const QString& line : QString::fromUtf8(readWholeFile(configuration)).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String("MOUNT C \"")))
            mounted = QFileInfo(line.mid(9, line.size() - 10)).canonicalFilePath();
    ASSERT_FALSE(mounted.isEmpty());
    EXPECT_NE(mounted, QFileInfo(game()).canonicalFilePath());
    EXPECT_NE(mounted, QFileInfo(window.session()->workingCopy()).canonicalFilePath());
    EXPECT_EQ(readWholeFile(QDir(mounted).filePath(QStringLiteral("LEVEL1.LEV"))), modLevel);
    EXPECT_EQ(filesOf(game()), gameBefore);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}
