#include "app/startup.h"

#include "platform/application.h"

#include <QWidget>

namespace vok {

int runApplication(int argc, char** argv)
{
    Application app(argc, argv);
    setApplicationTitle(QStringLiteral("Zeziv vok"));
    QWidget launcher;
    launcher.show();
    return app.exec();
}

} // namespace vok
