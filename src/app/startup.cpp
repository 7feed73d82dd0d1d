#include "app/startup.h"

#include "app/about.h"
#include "app/browser.h"
#include "app/launcher.h"
#include "platform/application.h"
#include "windows/chr_form.h"
#include "windows/level_window.h"

namespace vok {

int runApplication(int argc, char** argv)
{
    Application app(argc, argv);
    setApplicationTitle(QStringLiteral("Zeziv vok"));
    // Editor windows hide on close; only the launcher ends the run.
    app.setQuitOnLastWindowClosed(false);

    // Created in the fixed order, the launcher first; no window but the launcher is shown.
    vok_wnd = new Tvok_wnd;
    level_ = new Tlevel_;
    chr_form = new Tchr_form;
    about_ = new Tabout_;
    browser_wnd = new Tbrowser_wnd;

    LauncherTargets targets;
    targets.sprites = chr_form;
    targets.loadSpriteFile = [](const QString& path) { chr_form->loadchrfile(path); };
    targets.levels = level_;
    targets.loadLevelFile = [](const QString& path) { level_->loadlevfile(path); };
    targets.about = about_;
    targets.browser = browser_wnd;
    vok_wnd->setTargets(targets);
    browser_wnd->setTargets({targets.sprites, targets.levels, targets.loadSpriteFile, targets.loadLevelFile});
    vok_wnd->show();

    const int code = app.exec();
    // Destroyed in the reverse order of creation.
    delete browser_wnd;
    delete about_;
    delete chr_form;
    delete level_;
    delete vok_wnd;
    browser_wnd = nullptr;
    about_ = nullptr;
    chr_form = nullptr;
    level_ = nullptr;
    vok_wnd = nullptr;
    return code;
}

} // namespace vok
