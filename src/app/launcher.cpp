/*
 * Builds the frameless launcher bar and routes its clicks, file drops and context menu to the
 * editor windows. The constructor creates the buttons and connects exit, run and minimise once;
 * setTargets connects the others and may be called again to rebind them. Drops and the mod menu
 * read the stored targets_ at the moment they are used, while the buttons hold the pointers they
 * were bound with. The exit button and a window close both go through terminateApplication.
 */
#include "app/launcher.h"

#include "app/glyphs.h"
#include "platform/application.h"
#include "platform/game.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "widgets/tool_button.h"
#include "files/files.h"
#include "mods/mod.h"
#include "widgets/file_drop_target.h"
#include "widgets/form_mover.h"
#include "widgets/error_report_box.h"
#include "widgets/glyph_button.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QPixmap>

namespace vok {

namespace {

// The parent owns the frame, so callers may ignore the returned pointer.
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
    vok::fixWindowSize(this, QSize(529, 51));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    errorReport = new ErrorReportBox(this);
    windowMover = new FormMover(this);
    dropTarget = new FileDropTarget(this);
    dropTarget->setActive(true);
    connect(dropTarget, &FileDropTarget::filesDropped, this,
            vok::guarded([this](int, const QStringList& paths) { openDroppedFiles(paths); }));

    // Takes the window's rectangle, so the size must be fixed before this. The bevels are created
    // ahead of the buttons because later siblings are stacked on top.
    bevel(this, rect(), QFrame::Raised);
    // Three strips 5 pixels wide with a 1 pixel gap: 4 to 8, 10 to 14 and 16 to 20, clear of the
    // first button at 24.
    for (int x : {4, 10, 16})
        bevel(this, QRect(x, 4, 5, 43), QFrame::Raised);
    // These start at 22 because the minimise panel above them ends at 4 + 16 = 20.
    for (int x : {508, 514, 520})
        bevel(this, QRect(x, 22, 5, 25), QFrame::Raised);

    using vok::LauncherGlyph;
    // Buttons are 45 wide but placed 44 apart, so neighbours overlap by one pixel: the first
    // covers 24 to 68 and the next begins at 68. The stacked text buttons do the same vertically,
    // 3 + 23 = 26 against a top of 25.
    auto pictureButton = [this](const QString& hint, int x, LauncherGlyph glyph) {
        GlyphButton* b = makeButton(hint, QRect(x, 3, 45, 45));
        b->setGlyph(vok::launcherGlyph(glyph, false));
        b->setGlyphDown(vok::launcherGlyph(glyph, true));
        return b;
    };
    spritesButton = pictureButton(QCoreApplication::translate("vok::Launcher", "edit sprites"), 24, LauncherGlyph::Sprites);
    levelsButton = pictureButton(QCoreApplication::translate("vok::Launcher", "level editor"), 68, LauncherGlyph::Levels);
    fontButton = pictureButton(QCoreApplication::translate("vok::Launcher", "font editor"), 112, LauncherGlyph::Font);
    weaponsButton = pictureButton(QCoreApplication::translate("vok::Launcher", "weapon editor"), 156, LauncherGlyph::Weapons);
    objectsButton = pictureButton(QCoreApplication::translate("vok::Launcher", "object editor"), 200, LauncherGlyph::Objects);
    constantsButton = makeButton(QCoreApplication::translate("vok::Launcher", "hacks"), QRect(244, 3, 81, 23), QStringLiteral("hacker"));
    browserButton = makeButton(QCoreApplication::translate("vok::Launcher", "file browser"), QRect(244, 25, 81, 23), QStringLiteral("browser"));
    aboutButton = makeButton(QCoreApplication::translate("vok::Launcher", "about this program"), QRect(324, 3, 81, 23), QStringLiteral("about"));
    exitButton = makeButton(QCoreApplication::translate("vok::Launcher", "exit"), QRect(324, 25, 81, 23), QCoreApplication::translate("vok::Launcher", "exit"));
    runGameButton = makeButton(QCoreApplication::translate("vok::Launcher", "run zeziv"), QRect(404, 3, 100, 45), QStringLiteral("ZEZIV !"));
    // This is a copy, so it has to be set on the button again. Its point size replaces any pixel
    // size it carried.
    QFont bold = runGameButton->font();
    bold.setPointSize(9);
    bold.setBold(true);
    runGameButton->setFont(bold);

    minimisePanel = new QFrame(this);
    minimisePanel->setGeometry(507, 4, 18, 16);
    minimiseButton = new ToolButton(minimisePanel);
    minimiseButton->setObjectName(QStringLiteral("AlignSpeedButton1"));
    minimiseButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    minimiseButton->setIcon(QPixmap::fromImage(vok::minimiseGlyph()));
    minimiseButton->setIconSize(QSize(10, 10));
    minimiseButton->setGeometry(0, 0, 18, 16);
    minimiseButton->setAccessibleName(QStringLiteral("minimise")); // a picture without a hint

    // These three connections do not depend on the targets, so setTargets leaves them alone.
    connect(exitButton, &GlyphButton::clicked, this, vok::guarded([this] { quitApplication(); }));
    connect(runGameButton, &GlyphButton::clicked, this, vok::guarded([this] { runGame(); }));
    connect(minimiseButton, &QToolButton::clicked, this, vok::guarded([this] { minimiseWindows(); }));

    // Has to come after every button is created, since binding dereferences them.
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

// Binds a button to the window it shows, or disables it when there is none. The window is captured
// as a plain pointer, so it must outlive the binding.
void Launcher::bindShow(GlyphButton* button, QWidget* window)
{
    // Drops the earlier connection, which has this launcher as its context object. Without it a
    // second setTargets would leave the old window opening as well.
    button->disconnect(this);
    button->setOwnEnabled(window != nullptr);
    if (window)
        connect(button, &GlyphButton::clicked, this, vok::guarded([window] { vok::showWindow(window); }));
}

void Launcher::setTargets(const LauncherTargets& targets)
{
    targets_ = targets;
    bindShow(spritesButton, targets.sprites);
    bindShow(levelsButton, targets.levels);
    bindShow(fontButton, targets.font);
    bindShow(weaponsButton, targets.weapons);
    bindShow(objectsButton, targets.objects);
    bindShow(constantsButton, targets.constants);
    bindShow(browserButton, targets.browser);
    // Bound by hand instead of through bindShow, because the about dialog runs modally.
    aboutButton->disconnect(this);
    aboutButton->setOwnEnabled(targets.about != nullptr);
    if (QDialog* about = targets.about)
        connect(aboutButton, &GlyphButton::clicked, this, vok::guarded([about] { vok::runModal(*about); }));
}

// The working directory is read on each call, so a change during the run is taken into account.
QStringList Launcher::gameFolders() const
{
    return {QCoreApplication::applicationDirPath(), QDir::currentPath()};
}

void Launcher::runGame()
{
    // A successful start is silent; only a failure has its message shown.
    if (const vok::GameStartResult result = vok::startGame(gameFolders()); !result)
        vok::showMessage(this, result.message);
}

void Launcher::quitApplication()
{
    // The result is not needed here: there is no close event to accept or refuse.
    vok::terminateApplication();
}

void Launcher::minimiseWindows()
{
    vok::minimizeApplication();
}

void Launcher::openDroppedFiles(const QStringList& paths)
{
    // Only the first name counts; the file is loaded before its window is shown.
    if (paths.isEmpty())
        return;
    // Tested before the extension, so a mod folder is recognised whatever its name ends in. With
    // no openMod set, the path goes on to the checks below.
    if (targets_.openMod && isModFolder(paths.front())) {
        targets_.openMod(paths.front());
        return;
    }
    const QString ext = vok::lowerExtension(paths.front());
    // Letter case does not matter, as the extension is already lowered. Without openInEditor these
    // types reach open below, which ignores anything but .chr and .lev.
    if (targets_.openInEditor
        && (ext == QLatin1String(".lft") || ext == QLatin1String(".lwp") || ext == QLatin1String(".wpk"))) {
        targets_.openInEditor(paths.front());
        return;
    }
    targets_.open(paths.front(), FileOpeners::Order::LoadThenShow);
}

// Builds a new menu on each call, so the enabled entries and the recent list match the current
// targets_. The launcher is its parent, but a caller that wants it gone sooner must delete it.
QMenu* Launcher::makeModMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mod_menu"));
    menu->setAccessibleName(QStringLiteral("mods"));
    // An empty command leaves its entry visible but disabled. The command is captured by value
    // because the menu outlives this function.
    const auto add = [&](const QString& caption, const char* name, std::function<void()> command) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(bool(command));
        if (command)
            connect(action, &QAction::triggered, this, vok::guarded([command] { command(); }));
    };
    add(QStringLiteral("Open mod…"), "mod_open", targets_.chooseMod);
    add(QStringLiteral("New mod…"), "mod_new", targets_.newMod);
    const QStringList recent = targets_.recentMods ? targets_.recentMods() : QStringList();
    if (!recent.isEmpty())
        menu->addSection(QStringLiteral("Recent mods"));
    for (const QString& folder : recent) {
        // Native separators are for the caption only; openMod receives the folder as it was
        // listed.
        QAction* action = menu->addAction(QDir::toNativeSeparators(folder));
        action->setObjectName(QStringLiteral("mod_recent"));
        if (targets_.openMod)
            connect(action, &QAction::triggered, this, vok::guarded([open = targets_.openMod, folder] { open(folder); }));
    }
    return menu;
}

void Launcher::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeModMenu();
    // popup returns at once, so the menu must live on after this handler and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// An ignored event keeps the launcher open.
void Launcher::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the application, editor windows included, unless the
    // question about unsaved edits is cancelled.
    if (vok::terminateApplication())
        event->accept();
    else
        event->ignore();
}

} // namespace vok
