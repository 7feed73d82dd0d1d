/*
 * Renders the level window to PNG as it opens, then with tab 0 selected.
 */
#include "windows/level_window.h"
#include <gtest/gtest.h>
#include <QTabWidget>
TEST(Grab, Windows)
{
    Tlevel_ w; w.show();
    w.grab().save("/tmp/level1.png");
    w.findChild<QTabWidget*>()->setCurrentIndex(0);
    w.grab().save("/tmp/level0.png");
}
