/*
 * Drives the button, check box, edit, error box and window mover with simulated keys and mouse
 * events, then reads back their state, emitted signals and drawn pixels. Each test builds its own
 * widgets, but within a test the click counts add up, so the order of its steps matters. Pixel
 * checks grab the widget and probe points worked out from the size it was given. The error box
 * tests run under a scripted user interface, whose handler examines the open dialog and answers
 * for the user.
 */
#include "platform/guard.h"
#include "support/scripted_ui.h"
#include "widgets/byte_check_box.h"
#include "widgets/control_colours.h"
#include "widgets/flat_edit.h"
#include "widgets/form_mover.h"
#include "widgets/error_report_box.h"
#include "widgets/glyph_button.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vok;

namespace {

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    return image;
}

// A caption exactly `width` pixels wide in `font`, from a few letters of different widths.
QString captionOfWidth(const QFont& font, int width)
{
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("il.tWmxa");
    // Tries 1 to 11 copies of one letter followed by 0 to 3 of another and takes the first text
    // that fits. Mixing letters reaches widths that repeats of a single one skip. Without a match
    // the result is a null string, which the caller has to test for.
    for (int a = 0; a < letters.size(); ++a)
        for (int n = 1; n < 12; ++n)
            for (int b = 0; b < letters.size(); ++b)
                for (int m = 0; m < 4; ++m) {
                    const QString text = QString(n, letters[a]) + QString(m, letters[b]);
                    if (fm.horizontalAdvance(text) == width)
                        return text;
                }
    return {};
}

} // namespace

// In 100 pixels the 32-pixel glyph covers x 23 to 54 and the 20-pixel caption starts at 60, which
// leaves five free columns between them. The glyph's top agrees with centring by integer division:
// (45 - 32) / 2 = 6.
TEST(GlyphButton, PictureAndCaptionPositions)
{
    GlyphButton button;
    button.resize(100, 45);
    const QString caption = captionOfWidth(button.font(), 20);
    ASSERT_FALSE(caption.isEmpty()) << "no 20-pixel caption in this font";
    button.setCaption(caption);
    button.setGlyph(picture(32, 32));
    EXPECT_EQ(button.glyphPosition(), QPoint(23, 6));
    EXPECT_EQ(button.captionPosition().x(), 60);
    button.setDown(true); // the down state draws one pixel lower and to the right
    EXPECT_EQ(button.glyphPosition(), QPoint(24, 7));
}

// The down caption and down glyph start as copies of the normal ones, and later setters leave an
// own value alone. The caption gets its own through setCaptionDown; for the glyph the copy from
// the first setGlyph already counts, so the 4 x 4 picture does not replace the 8 x 8 one.
TEST(GlyphButton, CaptionAndGlyphSettersFollowTheDownState)
{
    GlyphButton button;
    button.setCaption(QStringLiteral("open"));
    EXPECT_EQ(button.captionDown(), QStringLiteral("open"));
    button.setCaptionDown(QStringLiteral("opening"));
    button.setCaption(QStringLiteral("load"));
    EXPECT_EQ(button.captionDown(), QStringLiteral("opening"));

    button.setGlyph(picture(8, 8));
    EXPECT_EQ(button.glyphDown().size(), QSize(8, 8));
    button.setGlyph(picture(4, 4)); // a down picture is kept once there is one
    EXPECT_EQ(button.glyphDown().size(), QSize(8, 8));
}

// The counts are running totals of one spy: 0 after the drag off, 1 after the mouse click, 2 once
// Space is released and 3 on the press of Return. A step added or moved shifts the numbers after
// it.
TEST(GlyphButton, ClickRules)
{
    GlyphButton button;
    button.resize(80, 23);
    button.show();
    QSignalSpy clicks(&button, &GlyphButton::clicked);

    // Pressing, dragging off and releasing: no click, and the button comes back up.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.down());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_FALSE(button.down());
    EXPECT_EQ(clicks.count(), 0);

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);

    // Space clicks on release, Enter on press.
    button.setFocus();
    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_TRUE(button.down());
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyPress(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 3);
}

// With setCheckbox on, the place of the release does not matter: x = 300 is outside the button and
// the click still counts. Press and release together take down from false to true; a flip on both
// would leave the button up again.
TEST(GlyphButton, ToggleModeFlipsOnceAndAlwaysClicks)
{
    GlyphButton button;
    button.resize(80, 23);
    button.setCheckbox(true);
    QSignalSpy clicks(&button, &GlyphButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_TRUE(button.down());
    EXPECT_EQ(clicks.count(), 1);
}

// setOwnEnabled switches off the button's own reaction while the widget goes on receiving mouse
// input, which is why mouseDown and mouseUp are counted once each and clicked not at all.
TEST(GlyphButton, DisabledButtonDoesNotClickButRaisesMouseEventsAndGreysItsCaption)
{
    GlyphButton button;
    button.resize(80, 23);
    button.setCaption(QStringLiteral("WWWW"));
    button.setColor(Qt::white);
    button.setOwnEnabled(false);
    QSignalSpy clicks(&button, &GlyphButton::clicked);
    QSignalSpy downs(&button, &GlyphButton::mouseDown);
    QSignalSpy ups(&button, &GlyphButton::mouseUp);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_FALSE(button.down());

    // Searches for the colours instead of probing one pixel, since the letter shapes depend on the
    // font. The scan stays 3 pixels away from each side of the 80 x 23 button, so that a border
    // there cannot supply the grey or the black.
    const QImage shot = button.grab().toImage();
    bool grey = false, black = false;
    for (int y = 3; y < 20; ++y)
        for (int x = 3; x < 77; ++x) {
            grey |= shot.pixel(x, y) == qRgb(128, 128, 128);
            black |= shot.pixel(x, y) == qRgb(0, 0, 0);
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
}

// Input toggles bit 0 and keeps the rest of the byte: 2 (binary 10) becomes 3 (binary 11) on the
// mouse click and 2 again on Space. Each input or set call adds exactly one click.
TEST(ByteCheckBox, ClickFlipsLowestBitAndFiresOnce)
{
    ByteCheckBox box;
    box.resize(80, 13);
    int clicks = 0;
    QObject::connect(&box, &ByteCheckBox::clicked, [&] { ++clicks; });
    box.setChecked(2);
    EXPECT_EQ(clicks, 1); // setting from code fires too
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(box.checked(), 3);
    EXPECT_EQ(clicks, 2);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.checked(), 2);
    EXPECT_EQ(clicks, 3);
    box.setChecked(2); // same value: still a click
    EXPECT_EQ(clicks, 4);
}

TEST(ByteCheckBox, DisabledBoxIgnoresInputAndFiresNothing)
{
    ByteCheckBox box;
    box.resize(80, 13);
    // Ticked before the counter is connected, because setting a value on an enabled box emits
    // clicked and would spoil the count of zero.
    box.setChecked(1);
    box.setOwnEnabled(false);
    int clicks = 0;
    QObject::connect(&box, &ByteCheckBox::clicked, [&] { ++clicks; });
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 6));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    box.setChecked(0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(box.checked(), 0); // stored even while disabled

    // Ticked and disabled: a grey tick on a face-coloured square.
    box.setChecked(1);
    const QImage shot = box.grab().toImage();
    // Top row of the 13-pixel square, centred in the box: 0 for a height of 13, and 10 - 6 = 4 for
    // a height of 21.
    const int t = 13 / 2 - 6;
    EXPECT_EQ(shot.pixel(3, t + 5), qRgb(128, 128, 128));
    EXPECT_EQ(QColor(shot.pixel(7, t + 10)), box.color());
}

// The tick depends on the whole byte being 1, not on its low bit: 3 has that bit set and still
// shows no tick. A click that turns 2 into 3 therefore leaves the box looking unticked.
TEST(ByteCheckBox, OnlyOneIsDrawnTicked)
{
    ByteCheckBox box;
    box.resize(80, 13);
    const int t = 13 / 2 - 6;
    for (quint8 value : {quint8(0), quint8(1), quint8(2), quint8(3)}) {
        box.setChecked(value);
        EXPECT_EQ(box.grab().toImage().pixel(5, t + 7) == qRgb(0, 0, 0), value == 1) << int(value);
    }
}

TEST(ByteCheckBox, SquareEdgesInTheirColours)
{
    ByteCheckBox box;
    box.resize(80, 21);
    const QColor face(10, 20, 30), light(250, 240, 230), shadow(90, 80, 70), check(200, 0, 0);
    box.setColors(face, light, shadow, check);
    box.setChecked(1);
    const QImage shot = box.grab().toImage();
    const int t = 21 / 2 - 6;
    struct Probe { int x, y; QColor colour; };
    // From the outside in: the top and left edges are shadow and own the corners at (12, t) and
    // (0, t + 12), while the bottom and right edges are light and start one pixel later. Next
    // comes a ring of face colour, then the white field from (2, t + 2). The last three probes lie
    // on the tick.
    for (const Probe& c : {Probe{0, t, shadow}, Probe{12, t, shadow}, Probe{0, t + 12, shadow},
                           Probe{1, t + 12, light}, Probe{12, t + 12, light}, Probe{12, t + 1, light},
                           Probe{1, t + 1, face}, Probe{11, t + 11, face}, Probe{2, t + 2, Qt::white},
                           Probe{13, t, face}, Probe{0, t - 1, face}, Probe{0, t + 13, face},
                           Probe{3, t + 5, check}, Probe{9, t + 3, check}, Probe{5, t + 8, check}})
        EXPECT_EQ(shot.pixelColor(c.x, c.y), c.colour) << c.x << "," << c.y - t;
}

// The filter works on typed keys: letters and the space are dropped, digits and the minus stay. A
// minus is accepted behind digits as well as in front, so code that reads the number can meet a
// text such as 12-.
TEST(FlatEdit, NumbersOnlyFiltersTypedButNotPastedText)
{
    FlatEdit edit;
    edit.setNumbersOnly(true);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("1a 2-x3"));
    EXPECT_EQ(edit.text(), QStringLiteral("12-3"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12-"));
    edit.home(false);
    QTest::keyClick(&edit, '-');
    EXPECT_EQ(edit.text(), QStringLiteral("-12-"));
    edit.insert(QStringLiteral("abc")); // the paste path
    EXPECT_EQ(edit.text(), QStringLiteral("-abc12-"));

    edit.setNumbersOnly(false);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("shotgun"));
    EXPECT_EQ(edit.text(), QStringLiteral("shotgun"));
}

// All four edges of a flat edit stand out from its inside, so it does not look cut off: on a light
// scheme, whose white lit edges would vanish into the white field, and on a dark one.
TEST(FlatEdit, AllFourEdgesStandOutFromTheInside)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Light, QColor(110, 110, 110));
    dark.setColor(QPalette::Mid, QColor(80, 80, 80));
    dark.setColor(QPalette::Dark, QColor(5, 5, 5));
    for (const QPalette& scheme : {QApplication::palette(), dark}) {
        FlatEdit edit;
        edit.setPalette(scheme);
        edit.resize(60, 21);
        const QImage shot = edit.grab().toImage();
        const QColor inside = shot.pixelColor(30, 10);
        for (const QPoint edge : {QPoint(30, 0), QPoint(0, 10), QPoint(59, 10), QPoint(30, 20)})
            EXPECT_GE(contrastRatio(shot.pixelColor(edge), inside), 1.2) << edge.x() << "," << edge.y();
    }
}

// The handler in onModal runs inside the reportError call that opens the box, so the locals it
// fills are ready when that call returns. Errors raised meanwhile, through the free function or
// the reporter, join the open box instead of opening a second one.
TEST(ErrorReportBox, ReportBoxShowsMessageAndCollectsLaterErrorsAsLines)
{
    vok::test::ScriptedUserInterface ui;
    ErrorReportBox reporter;
    QString reportText, label, title;
    int buttons = 0;
    ui.onModal = [&](QDialog& box) {
        EXPECT_TRUE(ErrorReportBox::boxOpen());
        EXPECT_EQ(box.size(), QSize(241, 126)); // client area of a 247 x 148 tool window
        vok::reportError(QStringLiteral("second"));            // raised while the box is open
        reporter.showError(QStringLiteral("third\rline")); // two lines
        reportText = box.findChild<QPlainTextEdit*>()->toPlainText();
        for (QLabel* l : box.findChildren<QLabel*>())
            if (!l->text().isEmpty())
                label = l->text();
        title = box.windowTitle();
        buttons = int(box.findChildren<GlyphButton*>().size());
        // Four lines are more than the least box shows: it grows down to show them.
        EXPECT_EQ(box.width(), 241);
        EXPECT_GT(box.height(), 126);
        return int(QDialog::Accepted);
    };
    vok::reportError(QStringLiteral("first"));
    EXPECT_EQ(reportText, QStringLiteral("first\nsecond\nthird\nline"));
    EXPECT_EQ(label, QStringLiteral("Zeziv vok reported Error : "));
    EXPECT_EQ(title, QStringLiteral("Zeziv vok"));
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(ErrorReportBox::boxOpen());
    EXPECT_EQ(ui.shown.size(), 1u); // one box for all three

    reporter.setIgnoreExceptions(true);
    vok::reportError(QStringLiteral("dropped"));
    reporter.showError(QStringLiteral("dropped too"));
    EXPECT_EQ(ui.shown.size(), 1u);
}

// A long path is shown whole: the box grows to fit it, up to half the screen, and wraps it only
// after its separators; every character is laid out inside the text's viewport, with nothing to scroll.
TEST(ErrorReportBox, ReportBoxGrowsToShowALongPathWholeWrappedAtItsSeparators)
{
    // Each piece is ten characters long and carries its own start offset, from /folder000 to
    // /folder190. Cutting at 194 leaves /fol of the last one, and the six characters of /x.chr
    // bring the length to 200.
    QString path;
    while (path.size() < 200)
        path += QStringLiteral("/folder%1").arg(path.size(), 3, 10, QLatin1Char('0'));
    path = path.left(194) + QStringLiteral("/x.chr");
    ASSERT_EQ(path.size(), 200);
    const QString message = path + QStringLiteral(": file is too small !");
    vok::test::ScriptedUserInterface ui;
    ErrorReportBox reporter;
    reporter.setTerminateButton(true);
    bool checked = false;
    ui.onModal = [&](QDialog& box) {
        // Shown and given its pending events first, so that the sizes, line breaks and scroll
        // range read below come from a finished layout.
        box.show();
        QCoreApplication::processEvents();
        auto* text = box.findChild<QPlainTextEdit*>(QStringLiteral("memo"));
        const QSize half = box.screen()->availableGeometry().size() / 2;
        EXPECT_GE(box.width(), 241);
        EXPECT_LE(box.width(), half.width());
        EXPECT_LE(box.height(), half.height());
        EXPECT_TRUE(QRect(QPoint(), box.size()).contains(text->geometry()));
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "part of the report is scrolled out of sight";
        QString laidOut;
        // Walks the lines as the layout broke them and joins their text again. A line followed by
        // another in its block must end in a slash or a space; the last one is exempt. The join
        // adds no line breaks, so the comparison needs a message of a single paragraph.
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            EXPECT_GT(layout->lineCount(), 0);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                EXPECT_LE(line.x() + line.naturalTextWidth(), text->viewport()->width()) << "line " << i;
                const QString part = block.text().mid(line.textStart(), line.textLength());
                if (i + 1 < layout->lineCount()) {
                    EXPECT_TRUE(part.endsWith(QLatin1Char('/')) || part.endsWith(QLatin1Char(' '))) << part.toStdString();
                }
                laidOut += part;
            }
        }
        EXPECT_EQ(laidOut, message);
        for (const char* name : {"close", "terminate"}) {
            const QWidget* button = box.findChild<QWidget*>(QString::fromLatin1(name));
            // GoogleTest's ASSERT macros need a function that returns void, and this handler
            // returns an int, so a missing button is recorded here and skipped before it is
            // dereferenced.
            EXPECT_TRUE(button) << name;
            if (!button)
                continue;
            EXPECT_TRUE(QRect(QPoint(), box.size()).contains(button->geometry())) << name;
            EXPECT_GE(button->y(), text->geometry().bottom()) << name;
        }
        // Without this flag the test would pass even if the handler had never run.
        checked = true;
        box.hide();
        return int(QDialog::Accepted);
    };
    vok::reportError(message);
    EXPECT_TRUE(checked);
}

// A press at (10, 10) and a move to (40, 30) shift the window by the difference, (30, 20). With
// moving switched off, a longer drag must leave it in place.
TEST(FormMover, DragOnBareClientAreaMovesTheWindowUnlessSwitchedOff)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 50);
    auto* mover = new FormMover(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    // Built by hand to state which button is held: in a Qt move event no button is the cause, and
    // the pressed ones are given separately. The global position is taken before the window
    // shifts.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), window.mapToGlobal(QPointF(40, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));

    mover->setMoveable(false);
    const QPoint before = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent again(QEvent::MouseMove, QPointF(60, 40), window.mapToGlobal(QPointF(60, 40)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &again);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(window.pos(), before);
}
