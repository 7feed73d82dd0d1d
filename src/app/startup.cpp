#include "app/startup.h"

#include "app/launcher.h"
#include "platform/application.h"

#include <QTimer>

namespace vok {

int runApplication(int argc, char** argv)
{
    Application app(argc, argv);
    setApplicationTitle(QStringLiteral("Zeziv vok"));
    // Editor windows hide on close; only the launcher ends the run.
    app.setQuitOnLastWindowClosed(false);

    // Created in the fixed order, the launcher first; no editor window is shown.
    vok_wnd = new Tvok_wnd;
    LauncherTargets targets;
    vok_wnd->setTargets(targets);
    vok_wnd->show();

    const int code = app.exec();
    delete vok_wnd;
    vok_wnd = nullptr;
    return code;
}

} // namespace vok
