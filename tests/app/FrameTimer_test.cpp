#include "app/FrameTimer.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::FrameTimer;

constexpr std::int64_t ms = 1'000'000;

struct FakeFrames
{
    std::int64_t now = 5 * ms; // the reference need not be 0
    int fps = 60;
    std::vector<std::int64_t> updates;
    FrameTimer timer{[this] { return fps; }, [this](std::int64_t t) { updates.push_back(t); }, [this] { return now; }};

    // Ticks at the time after the first reference.
    void tickAt(std::int64_t sinceStart)
    {
        now = 5 * ms + sinceStart;
        timer.tick();
    }
    std::int64_t sinceStart() const { return timer.reference() - 5 * ms; }
};

TEST(FrameTimer, UpdatesOnlyMoreThanOnePeriodAfterTheReference)
{
    FakeFrames f;
    f.tickAt(16 * ms);
    EXPECT_TRUE(f.updates.empty());
    f.tickAt(16'666'666); // exactly one period: not yet
    EXPECT_TRUE(f.updates.empty());
    f.tickAt(17 * ms);
    ASSERT_EQ(f.updates.size(), 1u);
    EXPECT_EQ(f.updates[0], 5 * ms + 17 * ms);
    EXPECT_EQ(f.sinceStart(), 16'666'666);
}

TEST(FrameTimer, AStallGivesOneUpdateAndTheGridSkipsAhead)
{
    FakeFrames f;
    f.tickAt(100 * ms);
    EXPECT_EQ(f.updates.size(), 1u);
    EXPECT_EQ(f.sinceStart(), 6 * 16'666'666);
    f.tickAt(100 * ms + 1 * ms);
    EXPECT_EQ(f.updates.size(), 1u);
    // Next due once more than a period has passed since the 6th grid point.
    f.tickAt(7 * 16'666'666);
    EXPECT_EQ(f.updates.size(), 1u);
    f.tickAt(7 * 16'666'666 + 1);
    EXPECT_EQ(f.updates.size(), 2u);
    EXPECT_EQ(f.sinceStart(), 7 * 16'666'666);
}

TEST(FrameTimer, ARateChangeAppliesFromTheOldReference)
{
    FakeFrames f;
    f.tickAt(17 * ms);
    f.fps = 30;
    f.tickAt(16'666'666 + 33'333'333);
    EXPECT_EQ(f.updates.size(), 1u);
    f.tickAt(16'666'666 + 33'333'334);
    EXPECT_EQ(f.updates.size(), 2u);
    EXPECT_EQ(f.sinceStart(), 16'666'666 + 33'333'333);
}

// The timer sleeps until the millisecond the next frame is due, not a millisecond at a time.
TEST(FrameTimer, TheNextWakeIsWhenTheNextFrameIsDue)
{
    FakeFrames f;
    const struct
    {
        std::int64_t at;
        int wait;
    } cases[] = {{0, 17}, {16 * ms, 1}, {16'666'666, 1}, {16'666'667, 0}, {40 * ms, 0}};
    for (const auto& c : cases) {
        f.now = 5 * ms + c.at;
        EXPECT_EQ(f.timer.untilNextFrame(), c.wait) << c.at;
    }
    f.tickAt(17 * ms);
    EXPECT_EQ(f.timer.untilNextFrame(), 17) << "the next grid point is 33.3 ms after the start";
    f.fps = 1;
    f.now = 5 * ms + 16'666'666;
    EXPECT_EQ(f.timer.untilNextFrame(), 1000) << "a slow rate waits a second at most";
}

TEST(FrameTimer, RatesOutsideOneToAThousandAreClamped)
{
    const struct
    {
        int fps;
        std::int64_t period;
    } cases[] = {{60, 16'666'666}, {30, 33'333'333}, {1000, 1'000'000}, {5000, 1'000'000},
                 {1, 1'000'000'000}, {0, 1'000'000'000}, {-7, 1'000'000'000}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameTimer::period(c.fps), c.period) << c.fps;

    FakeFrames f;
    f.fps = 0; // a broken setting still gives one frame a second instead of a division by zero
    f.tickAt(999 * ms);
    EXPECT_TRUE(f.updates.empty());
    f.tickAt(1001 * ms);
    EXPECT_EQ(f.updates.size(), 1u);
}

} // namespace
