// Two Qt Quick windows whose frames pass the gate draw one at a time: no frame of one, from its
// rendering to its end, overlaps a frame of the other, while both keep drawing. The renderer
// probed ahead on a thread of its own is the one probed in place.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/rendering/FrameGate.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

using Clock = std::chrono::steady_clock;

struct Frames
{
    std::mutex mutex;
    // Per window: the start and end of each of its frames, on its render thread.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> done[2];
    Clock::time_point started[2];

    std::size_t count(int w)
    {
        std::lock_guard lock(mutex);
        return done[w].size();
    }
};

TEST(FrameGateOnADisplay, TwoWindowsFramesNeverOverlap)
{
    Frames frames;
    std::unique_ptr<QQuickWindow> windows[2];
    for (int w = 0; w < 2; ++w) {
        auto window = std::make_unique<QQuickWindow>();
        window->setColor(w == 0 ? Qt::red : Qt::blue);
        window->resize(400, 300);
        window->setPosition(w * 420, 0);
        // The end is noted before the gate is given back, the start after it is taken.
        QObject::connect(window.get(), &QQuickWindow::afterFrameEnd, window.get(), [&frames, w] {
            std::lock_guard lock(frames.mutex);
            frames.done[w].emplace_back(frames.started[w], Clock::now());
        }, Qt::DirectConnection);
        gateFramesOf(window.get());
        gateFramesOf(window.get()); // hooked once
        QObject::connect(window.get(), &QQuickWindow::beforeRendering, window.get(), [&frames, w] {
            std::lock_guard lock(frames.mutex);
            frames.started[w] = Clock::now();
        }, Qt::DirectConnection);
        // Each window asks for its next frame as soon as one is shown.
        QQuickWindow* shown = window.get();
        QObject::connect(shown, &QQuickWindow::frameSwapped, shown, [shown] { shown->update(); });
        window->show();
        windows[w] = std::move(window);
    }
    const bool drew = QTest::qWaitFor([&] { return frames.count(0) >= 20 && frames.count(1) >= 20; }, 120000);
    const void* gone[2] = {windows[0].get(), windows[1].get()};
    for (auto& window : windows)
        window->hide();
    windows[0].reset();
    windows[1].reset();
    // Gone, neither window holds the gate any longer, whatever its render thread was doing.
    EXPECT_FALSE(FrameGate::windows().heldBy(gone[0]));
    EXPECT_FALSE(FrameGate::windows().heldBy(gone[1]));
    ASSERT_TRUE(drew) << "frames drawn: " << frames.count(0) << " and " << frames.count(1);

    std::lock_guard lock(frames.mutex);
    for (const auto& [aStart, aEnd] : frames.done[0]) {
        for (const auto& [bStart, bEnd] : frames.done[1]) {
            const bool apart = aEnd <= bStart || bEnd <= aStart;
            ASSERT_TRUE(apart) << "a frame of each window drew at the same time";
        }
    }
}

// The context made on the probe's own thread is handed to the GUI thread, which makes it current
// there; a probe dropped unasked leaves the next question to a probe in place.
TEST(FrameGateOnADisplay, TheRendererProbedAheadIsTheOneProbedInPlace)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "no display: nothing is probed";
    const QByteArray inPlace = serialiseWindowFramesOnSoftwareRenderer();
    ASSERT_FALSE(inPlace.isEmpty());
    startRendererProbe();
    EXPECT_EQ(serialiseWindowFramesOnSoftwareRenderer(), inPlace);
    startRendererProbe();
    dropRendererProbe();
    EXPECT_EQ(serialiseWindowFramesOnSoftwareRenderer(), inPlace);
}

} // namespace
