// The gate one window's frame passes at a time on a software renderer: its holder takes it
// again at once, nobody else gives it back for it, and a wait ends at its limit.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/rendering/FrameGate.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace std::chrono_literals;

namespace {

TEST(FrameGate, ItsHolderTakesItAgainAndOnlyTheHolderGivesItBack)
{
    FrameGate gate;
    ASSERT_TRUE(gate.acquire(0ms));
    EXPECT_TRUE(gate.acquire(0ms)) << "the holder's thread waits for itself";
    EXPECT_TRUE(gate.heldByThisThread());

    std::atomic<bool> othersTook = true;
    std::thread other([&] {
        gate.release(); // not the holder's: nothing changes
        othersTook = gate.acquire(50ms);
    });
    other.join();
    EXPECT_FALSE(othersTook.load()) << "another thread opened or took a held gate";
    EXPECT_TRUE(gate.heldByThisThread());

    gate.release();
    EXPECT_FALSE(gate.heldByThisThread());
    std::thread after([&] {
        othersTook = gate.acquire(0ms);
        gate.release();
    });
    after.join();
    EXPECT_TRUE(othersTook.load()) << "a gate given back stays shut";
}

TEST(FrameGate, AWaiterGetsTheGateAsSoonAsItIsGivenBack)
{
    FrameGate gate;
    ASSERT_TRUE(gate.acquire(0ms));
    std::atomic<bool> waiting = false;
    std::atomic<bool> took = false;
    std::thread waiter([&] {
        waiting = true;
        // Far longer than the holder keeps it, so only a lost wake-up would run it out.
        took = gate.acquire(60s);
        gate.release();
    });
    while (!waiting.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(10ms);
    const auto given = std::chrono::steady_clock::now();
    gate.release();
    waiter.join();
    EXPECT_TRUE(took.load());
    EXPECT_LT(std::chrono::steady_clock::now() - given, 30s);
}

} // namespace
