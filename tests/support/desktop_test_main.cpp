// One main for every test executable: an offscreen QApplication, then GoogleTest.
#include "platform/application.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the source's own texts, whatever language the machine speaks.
    QLocale::setDefault(QLocale::c());
    vok::Application app(argc, argv);
    vok::setApplicationTitle(QStringLiteral("Zeziv vok"));
    // The remembered dialog folders go to a folder of the run, never into the user's settings.
    const QTemporaryDir settingsFolder;
    QCoreApplication::setOrganizationName(QStringLiteral("zeziv-vok-tests"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    return RUN_ALL_TESTS();
}
