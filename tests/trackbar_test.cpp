/*
 * Checks the slider widget by grabbing it into images and reading single pixels, and by sending it
 * mouse events. Helpers first give a bar its geometry, styles and colours; a test then overrides
 * what it needs, so its own calls have to come after theirs. Pixel positions are mostly taken from
 * thumbRect() and channelRect(), which ties the tests to what is painted where and not to fixed
 * coordinates. The tests on focus, repaint and the mouse need a shown window, and wait for it
 * before they act.
 */
#include "widgets/trackbar.h"

#include "files/errors.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace vok;

namespace {

// Counts paint events, to tell a repaint at once from a scheduled one.
class CountingTrackbar : public Trackbar {
public:
    using Trackbar::Trackbar;
    int paints = 0;

protected:
    // Counts first and then lets the base class paint, so the widget looks and behaves as it would
    // without the counter.
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Trackbar::paintEvent(event);
    }
};

// The sprite window's slider: flat, ticks on both sides, none drawn.
void likeTheSpriteWindow(Trackbar& bar)
{
    bar.resize(152, 15);
    bar.setRange(0, 129);
    bar.setTickMarks(Trackbar::MarksBoth);
    bar.setTickStyle(Trackbar::WithoutTicks);
    bar.setDrawStyle(Trackbar::Flat);
}

// All six differ, so that the colour of a pixel tells which part was painted there last.
const QColor kBack(10, 20, 30), kThumb(200, 0, 0), kTrack(0, 200, 0), kLight(250, 250, 250),
    kShadow(60, 60, 60), kBorder(0, 0, 255);

void paintColours(Trackbar& bar)
{
    bar.setColor(kBack);
    bar.setThumbColor(kThumb);
    bar.setTrackColor(kTrack);
    bar.setColorLight(kLight);
    bar.setColorShadow(kShadow);
    bar.setBorderColor(kBorder);
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST(Trackbar, NormalStyleLooksLikeThePlainSliderAndShowsNoGlyph)
{
    QSlider plain(Qt::Horizontal);
    Trackbar bar;
    // Both sliders get the same calls through QSlider. The bar's own draw style stays at its
    // default, which is the style compared here.
    for (QSlider* s : {static_cast<QSlider*>(&plain), static_cast<QSlider*>(&bar)}) {
        s->resize(152, 24);
        s->setRange(0, 129);
        s->setValue(40);
        s->setTickPosition(QSlider::TicksBelow);
        s->setTickInterval(1);
    }
    // A solid red glyph would show in the comparison if the default style painted it.
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    bar.setGlyph(glyph);
    // The style finishes setting itself up during the first paint of the run.
    plain.grab();
    bar.grab();
    EXPECT_EQ(bar.grab().toImage(), plain.grab().toImage());
}

TEST(Trackbar, FlatAndSpecialPaintChannelAndThumbInTheirColours)
{
    // dx and dy count inwards from the thumb's left and top edge, or from its right and bottom
    // edge where the flags say so. QRect::right() is the last column inside, so {1, 3, true,
    // false} reads the second column from the right, three rows below the top row.
    struct Probe { int dx, dy; bool fromRight, fromBottom; QColor colour; const char* what; };
    struct Case {
        Trackbar::DrawStyle style;
        std::vector<Probe> thumb;
    };
    const Case cases[] = {
        {Trackbar::Flat,
         {{0, 3, false, false, kLight, "left edge"},
          {1, 0, false, false, kLight, "top edge"},
          {1, 3, true, false, kShadow, "right edge"},
          {3, 0, false, true, kShadow, "bottom edge"},
          {2, 2, false, false, kThumb, "inside"}}},
        {Trackbar::Special,
         {{0, 3, false, false, kBorder, "frame"},
          {1, 3, false, false, kLight, "light edge"},
          {1, 3, true, false, kShadow, "shadow edge"},
          {0, 3, true, false, kBorder, "right frame"},
          {3, 3, false, false, kThumb, "inside"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        Trackbar bar;
        likeTheSpriteWindow(bar);
        // The helper has set a height of 15 and the flat style; both are replaced here, so these
        // calls must follow it.
        bar.resize(152, 24);
        bar.setDrawStyle(c.style);
        paintColours(bar);
        // The highest value puts the thumb at the far end, away from the channel pixels read at
        // ch.left() + 5. The rectangles are asked for afterwards, since the thumb's follows the
        // value.
        bar.setValue(129);
        const QImage image = bar.grab().toImage();
        const QRect h = bar.thumbRect();
        const QRect ch = bar.channelRect();
        for (const Probe& p : c.thumb) {
            const int x = p.fromRight ? h.right() - p.dx : h.left() + p.dx;
            const int y = p.fromBottom ? h.bottom() - p.dy : h.top() + p.dy;
            EXPECT_EQ(at(image, x, y), p.colour) << p.what;
        }
        EXPECT_EQ(at(image, 0, 0), kBack) << "background";
        EXPECT_EQ(at(image, ch.left() + 5, ch.center().y()), kTrack) << "inside of the channel";
        EXPECT_EQ(at(image, ch.left() + 5, ch.top()), c.style == Trackbar::Flat ? kShadow : kBorder)
            << "channel top";
    }
}

TEST(Trackbar, FocusRectangleOnlyInFlatStyleWhenAsked)
{
    QWidget window;
    Trackbar bar(&window);
    likeTheSpriteWindow(bar);
    paintColours(bar);
    // Takes the focus away from the bar, so that one and the same bar can be grabbed with and
    // without it.
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 30, 10, 10);
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget has the keyboard focus only while its window is the active one, so the hasFocus()
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Moves the focus itself on each call, so the two calls in one comparison may be evaluated in
    // either order.
    auto looks = [&](bool focused) {
        (focused ? static_cast<QWidget&>(bar) : other).setFocus();
        EXPECT_EQ(bar.hasFocus(), focused);
        return bar.grab().toImage();
    };
    bar.setDrawFocusRect(false);
    EXPECT_EQ(looks(true), looks(false)) << "a focus rectangle was drawn although switched off";
    bar.setDrawFocusRect(true);
    EXPECT_NE(looks(true), looks(false)) << "no focus rectangle in the flat style";
}

TEST(Trackbar, ColourChangeRepaintsAtOnce)
{
    CountingTrackbar bar;
    likeTheSpriteWindow(bar);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Works off the paint events left over from showing the window; otherwise they could be
    // counted as the repaint.
    QCoreApplication::processEvents();
    const int before = bar.paints;
    bar.setThumbColor(kThumb);
    // No events are processed between the setter and this check. A repaint merely scheduled with
    // update() would not have been counted yet.
    EXPECT_GT(bar.paints, before) << "the thumb waits for the next paint request";
}

TEST(Trackbar, GlyphIsStretchedOnTheThumbWithItsBackgroundInThumbColour)
{
    Trackbar bar;
    likeTheSpriteWindow(bar);
    paintColours(bar);
    // White with a blue block of 2 by 2 pixels in the middle. Stretched over the thumb, the block
    // covers its centre and the white reaches its corners.
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    glyph.setPixel(1, 1, qRgb(0, 0, 255));
    glyph.setPixel(2, 2, qRgb(0, 0, 255));
    glyph.setPixel(1, 2, qRgb(0, 0, 255));
    glyph.setPixel(2, 1, qRgb(0, 0, 255));
    bar.setGlyph(glyph);
    const QImage image = bar.grab().toImage();
    const QRect h = bar.thumbRect();
    // Without a glyph this corner has the light edge colour in the flat style. Here the glyph's
    // white lies over it and comes out in the thumb colour.
    EXPECT_EQ(at(image, h.left(), h.top()), kThumb) << "the glyph's background covers the thumb's edge";
    EXPECT_EQ(at(image, h.center().x(), h.center().y()), QColor(0, 0, 255));
}

TEST(Trackbar, PointedThumbEndsInItsTip)
{
    Trackbar bar;
    bar.resize(152, 24);
    bar.setRange(0, 10);
    bar.setDrawStyle(Trackbar::Flat);
    // Set up by hand because the sprite window's helper asks for marks on both sides; with marks
    // below, the thumb points down.
    bar.setTickMarks(Trackbar::MarksBottomRight);
    paintColours(bar);
    const QImage image = bar.grab().toImage();
    const QRect h = bar.thumbRect();
    EXPECT_EQ(at(image, (h.left() + h.right()) / 2, h.bottom()), kShadow) << "tip";
    // The corner outside the point still belongs to the thumb's rectangle and is filled with the
    // thumb colour, not the background.
    EXPECT_EQ(at(image, h.left(), h.bottom()), kThumb) << "corner beside the tip";
    EXPECT_EQ(at(image, h.left(), h.top()), kLight);
}

TEST(Trackbar, MouseDownErrorsAreSwallowedAndTheSliderStillMoves)
{
    vok::test::CapturedErrors errors;
    Trackbar bar;
    likeTheSpriteWindow(bar);
    int ups = 0;
    // Both handlers throw. Neither exception may leave the event handling or end up in
    // errors.messages, and the counter shows that the release handler was reached.
    bar.onMousePress = [](QMouseEvent*) { throw vok::Error("down failed"); };
    bar.onMouseRelease = [&](QMouseEvent*) {
        ++ups;
        throw vok::Error("up failed");
    };
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // x = 140 of 152 is far to the right of the thumb, which stands at the lowest value, so the
    // slider's own press handling has to raise the value above 0.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(140, 7));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(140, 7));
    EXPECT_GT(bar.value(), 0) << "the slider's own handling did not run";
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("; ").toStdString();
}
