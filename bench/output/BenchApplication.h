#pragma once
// The application the benchmarks' Qt objects need (queued signals, timers, screens): made once,
// on the offscreen platform when there is no display.
#include <QGuiApplication>

#include <cstdlib>

inline void ensureBenchApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "output_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
