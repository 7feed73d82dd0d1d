/*
 * Builds the whole set of windows as global pointers, wires the launcher and the file browser to
 * them through one LauncherTargets, and tears the set down again. runApplication frames this: the
 * Application object comes first, then the windows, then the event loop, and the windows go before
 * the Application does.
 */
#include "app/startup.h"

#include "app/about_window.h"
#include "app/file_browser.h"
#include "app/launcher.h"
#include "platform/application.h"
#include "windows/sprite_window.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/object_window.h"
#include "windows/weapon_window.h"

namespace vok {

void createWindows()
{
    // The fixed order of the window set.
    vok_wnd = new Launcher;
    level_ = new LevelWindow;
    chr_form = new SpriteWindow;
    dat_editor = new ConstantsWindow;
    about_ = new AboutWindow;
    browser_wnd = new FileBrowser;
    weaponeditor = new WeaponWindow;
    objecteditor = new ObjectWindow;
    font_vok = new FontWindow;

    LauncherTargets targets;
    targets.sprites = chr_form;
    // The lambda captures nothing and reads the global chr_form when it is called, so it needs the
    // window to exist at that moment.
    targets.loadSpriteFile = [](const QString& path) { chr_form->loadchrfile(path); };
    targets.levels = level_;
    targets.loadLevelFile = [](const QString& path) { level_->loadlevfile(path); };
    targets.weapons = weaponeditor;
    targets.objects = objecteditor;
    targets.constants = dat_editor;
    targets.font = font_vok;
    targets.about = about_;
    targets.browser = browser_wnd;
    vok_wnd->setTargets(targets);
    browser_wnd->setTargets(targets);
}

namespace {
template <class T>
void destroy(T*& window)
{
    delete window;
    window = nullptr;
}
} // namespace

void destroyWindows()
{
    destroy(font_vok);
    destroy(objecteditor);
    destroy(weaponeditor);
    destroy(browser_wnd);
    destroy(about_);
    destroy(dat_editor);
    destroy(chr_form);
    destroy(level_);
    // The launcher was created first and goes last, after the windows its targets point to.
    destroy(vok_wnd);
}

int runApplication(int argc, char** argv)
{
    Application app(argc, argv);
    setApplicationTitle(QStringLiteral("Zeziv vok"));
    // Editor windows hide on close; only the launcher ends the run.
    app.setQuitOnLastWindowClosed(false);
    createWindows();
    vok_wnd->show();
    const int code = app.exec();
    // Must run while app is still alive, as Qt widgets may not outlive the application object.
    destroyWindows();
    return code;
}

} // namespace vok
