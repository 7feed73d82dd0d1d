// What a screen reader finds in every window: a name on every control (its caption, the label
// beside it, or its hint when it shows only a picture), the hint as its description, and the
// text of the error report.
#include "app/launcher.h"
#include "app/toolkit.h"
#include "support/scripted_ui.h"
#include "widgets/byte_check_box.h"
#include "widgets/error_report_box.h"
#include "widgets/glyph_button.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vok;

namespace {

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
        if (w->window() != window || w->isHidden() || w->focusProxy() || w->inherits("QTableCornerButton"))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w) || qobject_cast<GlyphButton*>(w)
            || qobject_cast<ByteCheckBox*>(w))
            controls << w;
    }
    return controls;
}

std::string describe(QWidget* window, QWidget* control)
{
    return (window->windowTitle() + QStringLiteral(": ") + QLatin1String(control->metaObject()->className())
            + QLatin1Char(' ') + control->objectName())
        .toStdString();
}

} // namespace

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
    EXPECT_GT(controls, 200);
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
    QSignalSpy clicks(&toggle, &GlyphButton::clicked);
    QAccessibleInterface* face = accessible(&toggle);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    toggle.setCaption(QStringLiteral("open")); // the name follows the caption
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("open"));
    ASSERT_TRUE(face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle.down());
    EXPECT_TRUE(face->state().checked);
    EXPECT_EQ(clicks.count(), 1);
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
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(withCaption->checked(), 2);
}

TEST(Accessibility, ErrorReportIsReadFromTheBoxAndItsText)
{
    vok::test::ScriptedUserInterface ui;
    ErrorReportBox reporter;
    QString name, text, description;
    ui.onModal = [&](QDialog& box) {
        reporter.showError(QStringLiteral("second line"));
        auto* memo = box.findChild<QPlainTextEdit*>();
        QAccessibleInterface* face = accessible(memo);
        name = face->text(QAccessible::Name);
        QAccessibleTextInterface* readable = face->textInterface();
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
