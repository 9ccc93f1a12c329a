#pragma once
#include <QElapsedTimer>
#include <QTest>

// Runs the event loop until the condition holds or the time is up; returns the condition.
template <typename Condition>
bool waitFor(Condition condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QTest::qWait(5);
    return condition();
}
