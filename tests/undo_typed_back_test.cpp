// Typing that comes back to the value a field held is no edit: it leaves no mark and no step,
// so the next undo takes back the edit before it. Through the weapon window's controls.
#include "support/field_controls.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/tables.h"
#include "support/typing.h"
#include "widgets/flat_edit.h"
#include "widgets/glyph_button.h"
#include "windows/edit_history.h"
#include "windows/weapon_window.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

TEST(UndoTypedBack, TypingBackTheOldValueLeavesNoStepAndUndoTakesBackTheEditBefore)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QByteArray original = weaponExe();
    const QString path = dir.write(QStringLiteral("zeziv.exe"), original);
    WeaponWindow w;
    w.show();
    const QString caption = w.windowTitle();
    ui.openAnswers.push_back(path);
    w.openExeButton->click();
    w.weaponList->setCurrentRow(2);
    FlatEdit* gravity = edit(w, "gravity");
    FlatEdit* speed = edit(w, "speed");
    const QString gravityRead = gravity->text();
    const QString speedRead = speed->text();

    // Alone, typed away and back: nothing to mark, nothing to save, nothing to undo.
    typeInto(gravity, QStringLiteral("77"));
    EXPECT_TRUE(w.isWindowModified());
    typeInto(gravity, gravityRead);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), caption);
    w.saveExeButton->click();
    EXPECT_TRUE(dir.read(QStringLiteral("zeziv.exe")) == original);

    // After another edit: the mark stays for that edit, and one undo takes it back.
    typeInto(speed, QStringLiteral("9"));
    typeInto(gravity, QStringLiteral("78"));
    typeInto(gravity, gravityRead);
    EXPECT_TRUE(w.isWindowModified());
    w.history().undoAction->trigger();
    EXPECT_EQ(speed->text(), speedRead);
    EXPECT_EQ(gravity->text(), gravityRead);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}
