#include "widgets/control_colours.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

namespace vok {

namespace {

// Text needs 4.5 to be read easily; a greyed caption only has to stay visible.
constexpr double kTextContrast = 4.5;
constexpr double kGreyContrast = 3.0;

double relativeLuminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor ownOr(const QColor& own, const QColor& fromPalette)
{
    return own.isValid() ? own : fromPalette;
}

// The classic grey of a caption that takes no input on a light face; on a dark one, or where
// that grey would vanish into the face, a colour two thirds of the way from the face to the text.
QColor greyOn(const QColor& face, const QColor& text)
{
    const QColor grey(128, 128, 128);
    if (relativeLuminance(face) > relativeLuminance(grey) && contrastRatio(grey, face) >= kGreyContrast)
        return grey;
    const QColor t = text.toRgb(), f = face.toRgb();
    return QColor((t.red() * 2 + f.red()) / 3, (t.green() * 2 + f.green()) / 3, (t.blue() * 2 + f.blue()) / 3);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred, double ratio)
{
    if (contrastRatio(preferred, background) >= ratio)
        return preferred;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

ControlColours controlColours(const QWidget& widget, const OwnColours& own)
{
    const QPalette& pal = widget.palette();
    ControlColours c;
    c.face = ownOr(own.face, pal.color(QPalette::Button));
    c.text = readableOn(c.face, pal.color(QPalette::ButtonText), kTextContrast);
    c.greyText = greyOn(c.face, c.text);
    c.light = ownOr(own.light, pal.color(QPalette::Light));
    c.shadow = ownOr(own.shadow, pal.color(QPalette::Dark));
    c.border = ownOr(own.border, QColor(Qt::black)); // the frame stands out of light and dark faces alike
    c.box = pal.color(QPalette::Base);
    c.mark = ownOr(own.mark, readableOn(c.box, pal.color(QPalette::Text), kTextContrast));
    c.greyMark = c.greyText;
    return c;
}

} // namespace vok
