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
