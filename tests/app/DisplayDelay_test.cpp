#include "app/DisplayDelay.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Viza::DisplayDelay;

constexpr std::int64_t millisecond = 1'000'000;

// A frame of the window: the models updated at `update`, the scene graph took that state at
// once, and the frame reached the screen `toScreen` later.
void frame(DisplayDelay& delay, std::int64_t update, std::int64_t toScreen)
{
    delay.updated(update);
    delay.synchronized();
    delay.swapped(update + toScreen);
}

// The age of what the screen shows, averaged over the time it shows it: the age it had when it
// came, and half of the time it stayed.
TEST(DisplayDelay, IsTheMeanAgeOfWhatTheScreenShows)
{
    const struct
    {
        const char* name;
        std::vector<std::int64_t> stays; // the time each frame stays on the screen, repeated
        std::int64_t toScreen;
        double seconds;
    } rows[] = {
        {"a frame at 30 fps, 10 ms to the screen", {33 * millisecond}, 10 * millisecond, 0.0265},
        {"at 60 fps, at once", {16 * millisecond}, 0, 0.008},
        {"a slow machine: 8 frames a second, 60 ms each to the screen", {125 * millisecond}, 60 * millisecond, 0.1225},
        // Weighed by time: (10 × 5 + 50 × 25) / 60 ms; by frame it would be 15 ms.
        {"uneven frames, each weighed by its stay", {10 * millisecond, 50 * millisecond}, 0, 0.02167},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DisplayDelay delay;
        std::int64_t at = 7 * millisecond; // the clock's zero is no special time
        for (int i = 0; i < 200; ++i) {
            frame(delay, at, row.toScreen);
            at += row.stays[std::size_t(i) % row.stays.size()];
        }
        EXPECT_NEAR(delay.seconds(), row.seconds, 0.0015);
    }
}

TEST(DisplayDelay, IsZeroUntilAFrameHasLeftTheScreen)
{
    DisplayDelay delay;
    EXPECT_EQ(delay.seconds(), 0.0);
    delay.updated(100 * millisecond); // updates that no frame showed yet
    delay.updated(133 * millisecond);
    EXPECT_EQ(delay.seconds(), 0.0);
    frame(delay, 166 * millisecond, 20 * millisecond);
    EXPECT_EQ(delay.seconds(), 0.0) << "the first frame is still on the screen";
    frame(delay, 200 * millisecond, 20 * millisecond);
    EXPECT_NEAR(delay.seconds(), 0.020 + 0.017, 1e-9);
}

// A frame that shows an update made before the last one (the scene graph took its state before
// the models moved on) counts from the update it shows; updates the screen never showed count
// for nothing.
TEST(DisplayDelay, CountsFromTheUpdateAFrameShows)
{
    DisplayDelay delay;
    std::int64_t at = 0;
    for (int i = 0; i < 200; ++i) {
        delay.updated(at);
        delay.synchronized();
        // Two more updates while this frame is rendered, which no frame shows.
        delay.updated(at + 10 * millisecond);
        delay.updated(at + 20 * millisecond);
        delay.swapped(at + 30 * millisecond);
        at += 40 * millisecond;
    }
    // Each frame comes 30 ms after its update and stays 40 ms.
    EXPECT_NEAR(delay.seconds(), 0.050, 0.001);
}

// A window that stops drawing for seconds, or a clock that goes back, cannot send the face far
// ahead of its voice: the delay stays within its bound and follows the frames again after.
TEST(DisplayDelay, AStallIsHeldWithinTheBound)
{
    DisplayDelay delay;
    std::int64_t at = 0;
    for (int i = 0; i < 100; ++i, at += 33 * millisecond)
        frame(delay, at, 10 * millisecond);
    EXPECT_NEAR(delay.seconds(), 0.0265, 0.001);
    // Updates go on, but nothing is drawn for 5 s; then a frame shows an update of 4 s ago.
    delay.updated(at);
    delay.synchronized();
    delay.swapped(at + 4000 * millisecond);
    delay.swapped(at + 5000 * millisecond);
    EXPECT_LE(delay.seconds(), DisplayDelay::maxSeconds);
    EXPECT_GT(delay.seconds(), 0.05);
    // A swap stamped before the last one is taken as no stay at all.
    delay.swapped(at);
    EXPECT_LE(delay.seconds(), DisplayDelay::maxSeconds);
    at += 5000 * millisecond;
    for (int i = 0; i < 100; ++i, at += 33 * millisecond)
        frame(delay, at, 10 * millisecond);
    EXPECT_NEAR(delay.seconds(), 0.0265, 0.001);
}

} // namespace
