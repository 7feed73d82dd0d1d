#pragma once
// The fixture of a picture window's tests: the window, the scripted dialogs it asks through,
// the errors it reports and a folder for its files.

#include "support/fixtures.h"
#include "support/scripted_ui.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace vok::test {

template <class Window>
class WindowTest : public ::testing::Test {
protected:
    ScriptedUserInterface ui;
    CapturedErrors errors;
    TempFolder dir;
    Window window;

    // Clicks a button whose open dialog is answered with `path` ("" cancels).
    void open(QAbstractButton* button, const QString& path)
    {
        ui.openAnswers.push_back(path);
        button->click();
    }
    // Clicks a button whose save dialog is answered with `path` ("" cancels).
    void save(QAbstractButton* button, const QString& path)
    {
        ui.saveAnswers.push_back(path);
        button->click();
    }
};

} // namespace vok::test
