#include <clocale>
#include <cstdlib>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "support/IsolatedHome.h"
#include "support/LeakCheck.h"

// Tests of Qt objects run inside a GUI application. Without a display they use the offscreen
// platform; under a virtual X server (DISPLAY set) windows are real.
int main(int argc, char** argv)
{
    viza_test::isolateHome();
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // QGuiApplication sets the locale from the environment
    testing::InitGoogleTest(&argc, argv);
    return viza_test::checkLeaksAfter(RUN_ALL_TESTS());
}
