#include <limits>

#include <gtest/gtest.h>

#include "core/scene/TimedFrameQueue.h"

using Vexalo::Orvena::Viza::TimedFrameQueue;

namespace {
constexpr qint64 ms = 10000; // ticks per millisecond
}

TEST(TimedFrameQueue, RefusesOlderFramesAndKeepsFive)
{
    TimedFrameQueue q;
    EXPECT_TRUE(q.push({1}, 100 * ms));
    EXPECT_FALSE(q.push({2}, 99 * ms));
    EXPECT_TRUE(q.push({3}, 100 * ms)); // an equal time is taken
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(q.push({float(i)}, (100 + i) * ms));
    EXPECT_EQ(q.size(), 5);
}

TEST(TimedFrameQueue, EmptyAndSingleFrames)
{
    TimedFrameQueue q;
    EXPECT_TRUE(q.current(0).isEmpty());
    q.push({4, 5}, 0);
    // However old it is, the only frame is the answer.
    EXPECT_EQ(q.current(1'000'000 * ms), (QList<float>{4, 5}));
}

TEST(TimedFrameQueue, TheOffsetMovesATenthOfTheWayPerRead)
{
    TimedFrameQueue q;
    const qint64 now = 1000 * ms;
    q.push({0}, now - 100 * ms);
    q.push({10}, now);
    q.current(now);
    EXPECT_EQ(q.offsetMs(), -5);
    q.current(now);
    EXPECT_EQ(q.offsetMs(), (-50 + 9 * -5) / 10);
}

TEST(TimedFrameQueue, InterpolatesBetweenTheFramesAroundThePoint)
{
    TimedFrameQueue q;
    const qint64 now = 1000 * ms;
    q.push({0, 100}, now - 100 * ms);
    q.push({10, 200}, now);
    // Offset -5 ms: 95% of the way from the older to the newer frame.
    const QList<float> v = q.current(now);
    ASSERT_EQ(v.size(), 2);
    EXPECT_FLOAT_EQ(v[0], 9.5f);
    EXPECT_FLOAT_EQ(v[1], 195.0f);
}

TEST(TimedFrameQueue, OutsideTheSpanTheNearestEndIsTaken)
{
    TimedFrameQueue q;
    q.push({1}, 0);
    q.push({2}, 10 * ms);
    EXPECT_EQ(q.current(100000 * ms), (QList<float>{2})); // far past the newest
    TimedFrameQueue early;
    early.push({1}, 1000 * ms);
    early.push({2}, 2000 * ms);
    EXPECT_EQ(early.current(0), (QList<float>{1})); // the point lies before the oldest
}

TEST(TimedFrameQueue, FramesOfDifferentLengthGiveNothing)
{
    TimedFrameQueue q;
    const qint64 now = 1000 * ms;
    q.push({0}, now - 100 * ms);
    q.push({10, 20}, now);
    EXPECT_TRUE(q.current(now).isEmpty());
}

TEST(TimedFrameQueue, APointOnTheNewestStampOrBetweenEqualStampsKeepsThePreviousResult)
{
    // Two samples 100 ms apart, read 50 ms after the newest: the first read's point lies at
    // now - 5 ms, between the two.
    TimedFrameQueue q;
    const qint64 now = 1000 * ms;
    q.push({0}, now - 100 * ms);
    q.push({10}, now);
    EXPECT_EQ(q.current(now), (QList<float>{9.5f}));
    // With the newest stamp exactly on the point, nothing newer gives a direction.
    TimedFrameQueue onNewest;
    onNewest.push({1}, 0);
    onNewest.push({2}, 0);
    onNewest.push({3}, 0);
    EXPECT_TRUE(onNewest.current(0).isEmpty());
}

TEST(TimedFrameQueue, TheNearestReadTakesTheCloserSample)
{
    TimedFrameQueue q;
    const qint64 now = 1000 * ms;
    q.push({0}, now - 100 * ms);
    q.push({10}, now);
    // The point lies at now - 5 ms, nearer the newer sample.
    EXPECT_EQ(q.nearest(now), (QList<float>{10}));
    TimedFrameQueue early;
    early.push({0}, now - 10 * ms);
    early.push({10}, now + 200 * ms);
    // Point at now + 9 ms: 19 of 210 ms into the span, nearer the older one.
    EXPECT_EQ(early.nearest(now), (QList<float>{0}));
}

TEST(TimedFrameQueue, ValuesThatAreNoNumbersAreRefused)
{
    TimedFrameQueue q;
    EXPECT_FALSE(q.push({1, std::numeric_limits<float>::quiet_NaN()}, 0));
    EXPECT_FALSE(q.push({std::numeric_limits<float>::infinity()}, 0));
    EXPECT_EQ(q.size(), 0);
    EXPECT_TRUE(q.push({1, 2}, 0));
}

TEST(TimedFrameQueue, AStampFarAheadDoesNotFreezeThePlayback)
{
    TimedFrameQueue q;
    const qint64 now = 1'700'000'000'000LL * ms;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(q.push({float(i)}, now + i * 33 * ms));
    // One bogus stamp an hour ahead starts the buffer afresh with it ...
    EXPECT_TRUE(q.push({100}, now + 3600 * 1000 * ms));
    EXPECT_EQ(q.size(), 1);
    // ... and the stream that goes on at its own time is taken again, not refused as older.
    for (int i = 5; i < 10; ++i)
        EXPECT_TRUE(q.push({float(i)}, now + i * 33 * ms));
    EXPECT_EQ(q.size(), 5);
    // Out of order within the stream is still refused.
    EXPECT_FALSE(q.push({0}, now + 200 * ms));
    // Stamps at the ends of the number range neither overflow nor freeze anything.
    TimedFrameQueue extremes;
    EXPECT_TRUE(extremes.push({1}, std::numeric_limits<qint64>::max()));
    EXPECT_TRUE(extremes.push({2}, std::numeric_limits<qint64>::min()));
    EXPECT_TRUE(extremes.push({3}, std::numeric_limits<qint64>::min() + 10));
    EXPECT_EQ(extremes.size(), 2);
    EXPECT_EQ(extremes.current(now).size(), 1);
}
