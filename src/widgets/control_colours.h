#pragma once
// The one place the program's own controls take their colours from, at every paint: the widget's
// palette as the desktop or a style sheet left it, a colour of the control's own where one was
// set, and text that always stands out from the face it is drawn on. A control that kept a
// colour from the moment it was made would paint light text on a light face once a style sheet
// or a dark desktop palette came in later.

#include <QColor>

class QWidget;

namespace vok {

// Colours a control was given of its own; an invalid colour means "the palette's".
struct OwnColours {
    QColor face, light, shadow, border, mark;
};

struct ControlColours {
    QColor face;      // the control's background: the palette's Button
    QColor text;      // captions on the face: ButtonText, or black or white where that is unreadable
    QColor greyText;  // captions of a control that does not take input
    QColor light;     // raised edges: Light
    QColor shadow;    // sunken edges: Dark
    QColor border;    // the outer frame: black
    QColor box;       // the inside of a check box square: Base
    QColor mark;      // the tick on it: Text, readable on `box`
    QColor greyMark;  // the tick of a box that does not take input, drawn on the face
};

ControlColours controlColours(const QWidget& widget, const OwnColours& own = {});

// The contrast ratio of two colours as WCAG defines it, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `preferred` where it stands out from `background` by at least `ratio`, else black or white,
// whichever stands out more.
QColor readableOn(const QColor& background, const QColor& preferred, double ratio);

} // namespace vok
