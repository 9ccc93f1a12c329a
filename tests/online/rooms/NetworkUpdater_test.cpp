#include <QElapsedTimer>
#include <QTest>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include "online/rooms/NetworkUpdater.h"
#include "support/CaptureLog.h"

namespace {

using Vexalo::Orvena::Viza::NetworkUpdater;

// An updater whose timer events can be handed in from outside.
struct Probe : NetworkUpdater
{
    using NetworkUpdater::NetworkUpdater;
    using NetworkUpdater::timerEvent;
};

TEST(NetworkUpdater, StopsAndStartsWarnOnlyForASecondStart)
{
    int ticks = 0;
    NetworkUpdater updater([&] { ++ticks; });
    {
        CaptureLog log;
        updater.stop();
        updater.start();
        updater.stop();
        updater.start();
        EXPECT_FALSE(log.has(QtWarningMsg, "Invalid timer start."));
        EXPECT_EQ(log.count(QtDebugMsg, "Stop collaboration network timer"), 1);
    }
    CaptureLog log;
    updater.start();
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid timer start."), 1);
    // Only the newest timer ticks: about one tick per period, not two.
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(400);
    const qint64 periods = clock.elapsed() / NetworkUpdater::frameInterval.count();
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, periods + 2);
    updater.stop();
    const int stopped = ticks;
    QTest::qWait(100);
    EXPECT_EQ(ticks, stopped);
}

TEST(NetworkUpdater, TimerEventsOfOtherTimersTickNothing)
{
    int ticks = 0;
    Probe updater([&] { ++ticks; });
    QTimerEvent foreign(12345);
    updater.timerEvent(&foreign);
    EXPECT_EQ(ticks, 0);
    // Another timer of the same object, while the updater's own runs.
    updater.start();
    const int other = updater.startTimer(1000);
    QTimerEvent othersEvent(other);
    updater.timerEvent(&othersEvent);
    EXPECT_EQ(ticks, 0);
    updater.stop();
}

} // namespace
