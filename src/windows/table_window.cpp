#include "windows/table_window.h"

#include "windows/field_rows.h"
#include "widgets/glyph_button.h"

#include <QFrame>
#include <QLabel>

namespace vok {

void setUpTableWindow(QWidget* window, const QString& title)
{
    window->setWindowTitle(title);
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint);
    window->setFixedSize(546, 355);
    window->setFont(tahomaFont(8));
}

GlyphButton* veskButton(const QString& caption, const char* name, QWidget* parent, const QRect& geometry)
{
    auto* button = new GlyphButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaption(caption);
    button->setGeometry(geometry);
    return button;
}

QFrame* whiteListPanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("listpanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    panel->setPalette(white);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* statusBar(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* bar = new QLabel(text, parent);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->setGeometry(geometry);
    return bar;
}

} // namespace vok
