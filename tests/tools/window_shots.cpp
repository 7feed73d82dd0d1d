// Saves a picture of every window (and of every page of a tabbed window) into a folder, so a
// change that should not alter the look can be checked pixel by pixel: window_shots OUTDIR.
// window_shots OUTDIR dark takes them under a dark desktop palette instead; with MOD_DIR GAME_DIR
// after them, the mod window is taken once more with that mod open (mod-open.png).
#include "app/toolkit.h"
#include "mods/mod.h"
#include "platform/application.h"
#include "platform/guard.h"
#include "windows/mod_session.h"
#include "windows/mod_window.h"

#include <QDir>
#include <QPalette>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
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
    if (argc > 2 && qstrcmp(argv[2], "dark") == 0) {
        QPalette dark = QApplication::palette();
        for (QPalette::ColorRole face : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(face, QColor(0x35, 0x35, 0x35));
        for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(text, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
    }
    QString modFolder, gameFolder;
    for (int i = 2; i + 1 < argc; ++i)
        if (vok::isModFolder(QString::fromLocal8Bit(argv[i]))) {
            modFolder = QString::fromLocal8Bit(argv[i]);
            gameFolder = QString::fromLocal8Bit(argv[i + 1]);
        }
    // The mod's game folder is remembered in a folder of the run, not in the user's settings.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    const vok::Toolkit toolkit;
    for (QWidget* window : toolkit.windows()) {
        window->show();
        QApplication::processEvents();
        const QString base = folder + QLatin1Char('/') + window->windowTitle().replace(QLatin1Char(' '), QLatin1Char('_'));
        window->grab().save(base + QStringLiteral(".png"));
        // Pages stacked under a window's own row of tabs (the constants window's) one by one too.
        int pages = 0;
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>()) {
            if (qobject_cast<QTabWidget*>(stack->parentWidget()))
                continue;
            const int shown = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                stack->setCurrentIndex(i);
                QApplication::processEvents();
                window->grab().save(QStringLiteral("%1-page%2.png").arg(base).arg(pages++));
            }
            stack->setCurrentIndex(shown);
        }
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
    if (!modFolder.isEmpty()) {
        vok::ModSession::rememberGame(modFolder, gameFolder);
        vok::runGuarded([&] { toolkit.modWindow().openModFolder(modFolder); });
        QApplication::processEvents();
        toolkit.modWindow().grab().save(folder + QStringLiteral("/mod-open.png"));
    }
    return 0;
}
