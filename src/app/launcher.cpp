#include "app/launcher.h"

#include "app/glyphs.h"
#include "platform/application.h"
#include "platform/game.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/tool_button.h"
#include "platform/files.h"
#include "widgets/file_drop_target.h"
#include "widgets/form_mover.h"
#include "widgets/error_report_box.h"
#include "widgets/glyph_button.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QPixmap>


namespace {

QFrame* bevel(QWidget* parent, const QRect& geometry, QFrame::Shadow shadow)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setGeometry(geometry);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents); // decoration: drags pass to the window
    return frame;
}

} // namespace

Launcher::Launcher(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("vok_wnd"));
    setWindowTitle(QStringLiteral("Zeziv vok"));
    setFixedSize(529, 51);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    MVK_friendlyexception1 = new ErrorReportBox(this);
    MVK_Form_client_mover1 = new FormMover(this);
    MVK_dragdrop1 = new FileDropTarget(this);
    MVK_dragdrop1->setActive(true);
    connect(MVK_dragdrop1, &FileDropTarget::filesDropped, this,
            vok::guarded([this](int n, const QStringList& list) { Vesk_dragdrop1filesdropped(n, list); }));

    bevel(this, rect(), QFrame::Raised);
    for (int x : {4, 10, 16})
        bevel(this, QRect(x, 4, 5, 43), QFrame::Raised);
    for (int x : {508, 514, 520})
        bevel(this, QRect(x, 22, 5, 25), QFrame::Raised);

    using vok::LauncherGlyph;
    auto pictureButton = [this](const QString& hint, int x, LauncherGlyph glyph) {
        GlyphButton* b = makeButton(hint, QRect(x, 3, 45, 45));
        b->setGlyph(vok::launcherGlyph(glyph, false));
        b->setGlyphDown(vok::launcherGlyph(glyph, true));
        return b;
    };
    btn_chr = pictureButton(QStringLiteral("edit sprites"), 24, LauncherGlyph::Sprites);
    btn_lev = pictureButton(QStringLiteral("level editor"), 68, LauncherGlyph::Levels);
    btn_font = pictureButton(QStringLiteral("font editor"), 112, LauncherGlyph::Font);
    brn_weapons = pictureButton(QStringLiteral("weapon editor"), 156, LauncherGlyph::Weapons);
    btn_objects = pictureButton(QStringLiteral("object editor"), 200, LauncherGlyph::Objects);
    btn_dat = makeButton(QStringLiteral("hacks"), QRect(244, 3, 81, 23), QStringLiteral("hacker"));
    btn_browser = makeButton(QStringLiteral("file browser"), QRect(244, 25, 81, 23), QStringLiteral("browser"));
    btn_about = makeButton(QStringLiteral("about this program"), QRect(324, 3, 81, 23), QStringLiteral("about"));
    btn_exit = makeButton(QStringLiteral("exit"), QRect(324, 25, 81, 23), QStringLiteral("exit"));
    btn_zeziv = makeButton(QStringLiteral("run zeziv"), QRect(404, 3, 100, 45), QStringLiteral("ZEZIV !"));
    QFont bold = btn_zeziv->font();
    bold.setPointSize(9);
    bold.setBold(true);
    btn_zeziv->setFont(bold);

    panel = new QFrame(this);
    panel->setGeometry(507, 4, 18, 16);
    AlignSpeedButton1 = new ToolButton(panel);
    AlignSpeedButton1->setObjectName(QStringLiteral("AlignSpeedButton1"));
    AlignSpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    AlignSpeedButton1->setIcon(QPixmap::fromImage(vok::minimiseGlyph()));
    AlignSpeedButton1->setIconSize(QSize(10, 10));
    AlignSpeedButton1->setGeometry(0, 0, 18, 16);

    connect(btn_exit, &GlyphButton::clicked, this, vok::guarded([this] { btn_exitClick(); }));
    connect(btn_zeziv, &GlyphButton::clicked, this, vok::guarded([this] { btn_zezivClick(); }));
    connect(AlignSpeedButton1, &QToolButton::clicked, this, vok::guarded([this] { AlignSpeedButton1Click(); }));

    setTargets({});
    vok::centreOnScreen(this);
}

GlyphButton* Launcher::makeButton(const QString& hint, const QRect& geometry, const QString& caption)
{
    auto* b = new GlyphButton(this);
    b->setGeometry(geometry);
    b->setToolTip(hint);
    b->setCaption(caption);
    return b;
}

void Launcher::bindShow(GlyphButton* button, QWidget* window)
{
    button->disconnect(this);
    button->setOwnEnabled(window != nullptr);
    if (window)
        connect(button, &GlyphButton::clicked, this, vok::guarded([window] { vok::showWindow(window); }));
}

void Launcher::setTargets(const LauncherTargets& targets)
{
    targets_ = targets;
    bindShow(btn_chr, targets.sprites);
    bindShow(btn_lev, targets.levels);
    bindShow(btn_font, targets.font);
    bindShow(brn_weapons, targets.weapons);
    bindShow(btn_objects, targets.objects);
    bindShow(btn_dat, targets.constants);
    bindShow(btn_browser, targets.browser);
    btn_about->disconnect(this);
    btn_about->setOwnEnabled(targets.about != nullptr);
    if (QDialog* about = targets.about)
        connect(btn_about, &GlyphButton::clicked, this, vok::guarded([about] { vok::runModal(*about); }));
}

QStringList Launcher::gameFolders() const
{
    return {QCoreApplication::applicationDirPath(), QDir::currentPath()};
}

void Launcher::btn_zezivClick()
{
    if (!vok::startGame(gameFolders()))
        vok::showMessage(this, vok::gameStartFailureMessage());
}

void Launcher::btn_exitClick()
{
    vok::terminateApplication();
}

void Launcher::AlignSpeedButton1Click()
{
    vok::minimizeApplication();
}

void Launcher::Vesk_dragdrop1filesdropped(int, const QStringList& list)
{
    // Only the first name counts; the file is loaded before its window is shown.
    if (list.isEmpty())
        return;
    targets_.open(list.front(), FileOpeners::Order::LoadThenShow);
}

void Launcher::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the application, editor windows included.
    event->accept();
    vok::terminateApplication();
}
