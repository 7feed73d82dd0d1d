// Saves a picture of every window (and of every page of a tabbed window) into a folder, so a
// change that should not alter the look can be checked pixel by pixel: window_shots OUTDIR
#include "app/toolkit.h"
#include "platform/application.h"

#include <QDir>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vok::Application app(argc, argv);
    vok::setApplicationTitle(QStringLiteral("Zeziv vok"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    const vok::Toolkit toolkit;
    for (QWidget* window : toolkit.windows()) {
        window->show();
        QApplication::processEvents();
        const QString base = folder + QLatin1Char('/') + window->windowTitle().replace(QLatin1Char(' '), QLatin1Char('_'));
        window->grab().save(base + QStringLiteral(".png"));
        int tabs = 0;
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                window->grab().save(QStringLiteral("%1-tab%2.png").arg(base).arg(tabs++));
            }
        }
        window->hide();
    }
    return 0;
}
