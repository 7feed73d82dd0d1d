// The program's own controls under a dark desktop palette and under dark style sheets: every
// caption stays readable on its face, however late the theme arrives.
#include "app/launcher.h"
#include "app/toolkit.h"
#include "windows/object_window.h"
#include "windows/weapon_window.h"
#include "widgets/byte_check_box.h"
#include "widgets/control_colours.h"
#include "widgets/glyph_button.h"

#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vok;

namespace {

QPalette darkPalette()
{
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

// A theme for the life of the scope; the default look comes back afterwards.
class Theme {
public:
    Theme(const QPalette& palette, const QString& styleSheet) : saved_(QApplication::palette())
    {
        QApplication::setPalette(palette);
        qApp->setStyleSheet(styleSheet);
        QApplication::processEvents(); // a new palette reaches open windows as posted events
    }
    ~Theme()
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(saved_);
        QApplication::processEvents();
    }

private:
    QPalette saved_;
};

struct ThemeCase {
    const char* name;
    std::function<QPalette()> palette;
    const char* styleSheet;
};

const ThemeCase kThemes[] = {
    {"dark desktop palette", darkPalette, ""},
    {"dark style sheet", [] { return QApplication::palette(); }, "QWidget { background-color: #202020; color: #e8e8e8; }"},
    // A sheet that darkens the faces and leaves the text black: the text must turn light itself.
    {"dark faces, text untouched", [] { return QApplication::palette(); }, "QWidget { background-color: #202020; }"},
};

// How well the caption of a control stands out from its face, measured on a picture of it: the
// strongest contrast of any pixel in the caption's box (the letters' stems are drawn in the
// full text colour) against the face beside the caption.
struct Measured {
    QColor face;
    double contrast = 1;
};

Measured measureCaption(QWidget* control, const QRect& captionBox, const QPoint& faceProbe)
{
    const QImage shot = control->grab().toImage();
    Measured m;
    m.face = shot.pixelColor(faceProbe);
    const QRect box = captionBox.intersected(shot.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            m.contrast = std::max(m.contrast, vok::contrastRatio(m.face, shot.pixelColor(x, y)));
    return m;
}

Measured measure(GlyphButton* button)
{
    const QFontMetrics fm(button->font());
    return measureCaption(button, {button->captionPosition(), QSize(fm.horizontalAdvance(button->caption()), fm.height())},
                          {3, 3});
}

Measured measure(ByteCheckBox* box)
{
    const QFontMetrics fm(box->font());
    return measureCaption(box, {17, box->height() / 2 - fm.height() / 2, fm.horizontalAdvance(box->caption()), fm.height()},
                          {15, box->height() / 2});
}

} // namespace

TEST(DarkThemes, LauncherCaptionsStayReadableOnTheirFaces)
{
    for (const ThemeCase& theme : kThemes) {
        for (bool themeFirst : {true, false}) {
            std::unique_ptr<vok::Toolkit> toolkit;
            if (!themeFirst)
                toolkit = std::make_unique<vok::Toolkit>(); // the theme changes under open windows
            Theme applied(theme.palette(), QString::fromLatin1(theme.styleSheet));
            if (themeFirst)
                toolkit = std::make_unique<vok::Toolkit>();
            Launcher& launcher = toolkit->launcher();
            launcher.show();
            for (GlyphButton* button : {launcher.constantsButton, launcher.aboutButton, launcher.browserButton,
                                        launcher.exitButton, launcher.runGameButton}) {
                const Measured m = measure(button);
                const std::string tag = std::string(theme.name) + (themeFirst ? ", theme first: " : ", theme later: ")
                                        + button->caption().toStdString();
                EXPECT_LT(m.face.lightness(), 80) << tag; // the face follows the theme
                EXPECT_GE(m.contrast, 4.5) << tag;
            }
        }
    }
}

TEST(DarkThemes, EveryOwnControlCaptionStandsOutAndGreyOnesStayVisible)
{
    // The table windows' buttons and boxes too ("save" is greyed until a file is read), and a
    // face colour of the button's own under light theme text.
    for (const ThemeCase& theme : kThemes) {
        Theme applied(theme.palette(), QString::fromLatin1(theme.styleSheet));
        vok::Toolkit toolkit;
        Launcher bare; // nothing to show: its window buttons are greyed
        QList<QWidget*> windows = toolkit.windows();
        windows << &bare;
        int measured = 0;
        for (QWidget* window : windows) {
            window->show();
            for (GlyphButton* button : window->findChildren<GlyphButton*>()) {
                if (button->caption().isEmpty())
                    continue;
                const double needed = button->ownEnabled() ? 4.5 : 3.0;
                EXPECT_GE(measure(button).contrast, needed)
                    << theme.name << ": " << window->windowTitle().toStdString() << " " << button->caption().toStdString();
                ++measured;
            }
            for (ByteCheckBox* box : window->findChildren<ByteCheckBox*>()) {
                if (box->caption().isEmpty())
                    continue;
                EXPECT_GE(measure(box).contrast, 4.5) << theme.name << ": " << box->caption().toStdString();
            }
            window->hide();
        }
        EXPECT_GT(measured, 20) << theme.name;

        GlyphButton own;
        own.resize(80, 23);
        own.setCaption(QStringLiteral("open"));
        own.setColor(QColor(250, 250, 240));
        const Measured m = measure(&own);
        EXPECT_EQ(m.face, QColor(250, 250, 240)) << theme.name;
        EXPECT_GE(m.contrast, 4.5) << theme.name;
    }
}

TEST(DarkThemes, TheWeaponAndObjectListsTakeTheSchemesListColoursAndTheirItemsStandOut)
{
    QPalette dark = darkPalette();
    dark.setColor(QPalette::Base, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    // The scheme chosen before the start, and switched while the windows are open (and back).
    for (const bool themeFirst : {true, false}) {
        const QColor lightBase = QApplication::palette().color(QPalette::Base);
        std::unique_ptr<Toolkit> toolkit;
        if (!themeFirst) {
            toolkit = std::make_unique<Toolkit>();
            toolkit->weaponWindow().show();
            toolkit->objectWindow().show();
        }
        auto theme = std::make_unique<Theme>(dark, QString());
        if (themeFirst)
            toolkit = std::make_unique<Toolkit>();
        const struct { const char* window; QListWidget* list; } cases[] = {
            {"weapons", toolkit->weaponWindow().weaponList},
            {"objects", toolkit->objectWindow().objectList},
        };
        for (const auto& c : cases) {
            const std::string tag = std::string(c.window) + (themeFirst ? ", theme first" : ", theme later");
            if (c.list->count() == 0)
                c.list->addItem(QStringLiteral("Shotgun")); // filled from a file: one as it would show
            const QRect firstItem = c.list->visualItemRect(c.list->item(0));
            const Measured m = measureCaption(c.list, firstItem, QPoint(1, 1));
            EXPECT_EQ(m.face, dark.color(QPalette::Base)) << tag; // not white
            EXPECT_GE(m.contrast, 4.5) << tag; // nor grey on white, nor light on white
        }
        theme.reset();
        for (const auto& c : cases) {
            const Measured m = measureCaption(c.list, c.list->visualItemRect(c.list->item(0)), QPoint(1, 1));
            EXPECT_EQ(m.face, lightBase) << c.window << ": the scheme switched back";
        }
    }
}
