// One main for every test executable: an offscreen QApplication, then GoogleTest.
#include "platform/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    vok::Application app(argc, argv);
    vok::setApplicationTitle(QStringLiteral("Zeziv vok"));
    return RUN_ALL_TESTS();
}
