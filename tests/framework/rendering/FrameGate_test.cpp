// The gate one window's frame passes at a time on a software renderer: its holder takes it
// again at once, only the holder gives it back (from any thread: a window gone gives it back as
// it goes), and a wait ends at its limit.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/rendering/FrameGate.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace std::chrono_literals;

namespace {

const int firstWindow = 0;
const int secondWindow = 1;

TEST(FrameGate, ItsHolderTakesItAgainAndOnlyTheHolderGivesItBack)
{
    FrameGate gate;
    ASSERT_TRUE(gate.acquire(&firstWindow, 0ms));
    EXPECT_TRUE(gate.acquire(&firstWindow, 0ms)) << "the holder waits for itself";
    EXPECT_TRUE(gate.heldBy(&firstWindow));

    std::atomic<bool> othersTook = true;
    std::thread other([&] {
        gate.release(&secondWindow); // not the holder: nothing changes
        othersTook = gate.acquire(&secondWindow, 50ms);
    });
    other.join();
    EXPECT_FALSE(othersTook.load()) << "another holder opened or took a held gate";
    EXPECT_TRUE(gate.heldBy(&firstWindow));

    // The holder gives it back from another thread, as a window does when it goes.
    std::thread going([&] { gate.release(&firstWindow); });
    going.join();
    EXPECT_FALSE(gate.heldBy(&firstWindow));
    std::thread after([&] {
        othersTook = gate.acquire(&secondWindow, 0ms);
        gate.release(&secondWindow);
    });
    after.join();
    EXPECT_TRUE(othersTook.load()) << "a gate given back stays shut";
}

TEST(FrameGate, AWaiterGetsTheGateAsSoonAsItIsGivenBack)
{
    FrameGate gate;
    ASSERT_TRUE(gate.acquire(&firstWindow, 0ms));
    std::atomic<bool> waiting = false;
    std::atomic<bool> took = false;
    std::thread waiter([&] {
        waiting = true;
        // Far longer than the holder keeps it, so only a lost wake-up would run it out.
        took = gate.acquire(&secondWindow, 60s);
        gate.release(&secondWindow);
    });
    while (!waiting.load())
        std::this_thread::yield();
    std::this_thread::sleep_for(10ms);
    const auto given = std::chrono::steady_clock::now();
    gate.release(&firstWindow);
    waiter.join();
    EXPECT_TRUE(took.load());
    EXPECT_LT(std::chrono::steady_clock::now() - given, 30s);
}

// A holder that is known to be gone (its drawing is over) is taken over once the wait runs out;
// one that is not keeps the gate.
std::atomic<bool> firstWindowGone = false;

TEST(FrameGate, AHolderKnownToBeGoneIsTakenOverOnceTheWaitRunsOut)
{
    FrameGate gate;
    ASSERT_TRUE(gate.acquire(&firstWindow, 0ms));
    const auto gone = [](const void* holder) { return holder == &firstWindow && firstWindowGone.load(); };
    bool took = true;
    std::thread([&] { took = gate.acquire(&secondWindow, 20ms, gone); }).join();
    EXPECT_FALSE(took) << "a holder still drawing lost the gate";
    EXPECT_TRUE(gate.heldBy(&firstWindow));
    firstWindowGone = true;
    std::thread([&] { took = gate.acquire(&secondWindow, 20ms, gone); }).join();
    EXPECT_TRUE(took);
    EXPECT_TRUE(gate.heldBy(&secondWindow));
}

} // namespace
