// Two Qt Quick windows whose frames pass the gate draw one at a time: no frame of one, from its
// rendering to its end, overlaps a frame of the other, while both keep drawing. A frame that waits
// past the limit still does not draw beside the holder; a grab and a window gone mid-frame give
// the gate back. The renderer probed ahead on a thread of its own is the one probed in place.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/rendering/FrameGate.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Stands for another window's render thread, which holds the gate.
const char otherWindow = 0;

// Whether another holder gets the gate without waiting, from this thread; given back at once.
bool gateIsFree()
{
    if (!FrameGate::windows().acquire(&otherWindow, 0ms))
        return false;
    FrameGate::windows().release(&otherWindow);
    return true;
}

// A window whose frames pass the gate, counted as they end; each drawing found to begin while the
// test's other holder has the gate is counted too.
struct GatedWindow
{
    explicit GatedWindow(bool continuous)
    {
        window->setColor(Qt::green);
        window->resize(200, 150);
        QQuickWindow* shown = window.get();
        // Noted before the gate is given back, and checked after it is taken.
        QObject::connect(
            shown, &QQuickWindow::afterFrameEnd, shown, [this] { ++frames; }, Qt::DirectConnection);
        gateFramesOf(shown);
        QObject::connect(
            shown, &QQuickWindow::beforeRendering, shown,
            [this] {
                if (FrameGate::windows().heldBy(&otherWindow))
                    ++besideOther;
            },
            Qt::DirectConnection);
        if (continuous)
            QObject::connect(shown, &QQuickWindow::frameSwapped, shown, [shown] { shown->update(); });
        window->show();
    }

    std::atomic<int> frames = 0;
    std::atomic<int> besideOther = 0;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
};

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

// Another window holding the gate past the limit, twice (the first time past two limits): the
// waiting window's frame draws nothing meanwhile (it does not draw beside the holder) and draws
// once the gate is given back; the wait is logged once for the run.
TEST(FrameGateOnADisplay, AFrameWaitsPastTheLimitRatherThanDrawBesideTheHolderAndSaysSoOnce)
{
    CaptureLog log;
    GatedWindow drawing(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawing.frames >= 3; }, 60000));
    for (int hold = 0; hold < 2; ++hold) {
        SCOPED_TRACE(hold);
        // The holder counts the frames itself: the GUI thread may be held meanwhile, by the
        // waiting window's next frame.
        int before = -1, atRelease = -1;
        bool waited = false;
        std::atomic<bool> over = false;
        std::thread holder([&] {
            const auto finished = qScopeGuard([&] { over = true; });
            if (!FrameGate::windows().acquire(&otherWindow, 60s))
                return;
            before = drawing.frames;
            // The window's next frame waits from about now, until its wait has run out (twice
            // over the first time).
            const auto since = Clock::now();
            const auto holdFor = (hold == 0 ? 2 : 1) * kFrameGateLimit + 1s;
            while (hold == 0 && !log.has(QtWarningMsg, "[FrameGate] a frame waited") && Clock::now() - since < 30s)
                std::this_thread::sleep_for(5ms);
            waited = hold != 0 || log.has(QtWarningMsg, "[FrameGate] a frame waited");
            while (Clock::now() - since < holdFor)
                std::this_thread::sleep_for(5ms);
            atRelease = drawing.frames;
            FrameGate::windows().release(&otherWindow);
        });
        // The window asks for its frames through the GUI thread's events meanwhile.
        while (!over)
            QTest::qWait(10);
        holder.join();
        ASSERT_GE(before, 0) << "the other holder never got the gate";
        EXPECT_TRUE(waited) << "no frame waited for the gate";
        EXPECT_EQ(atRelease, before) << "a frame drew while another held the gate";
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawing.frames >= before + 2; }, 60000)) << "the window stopped drawing";
    }
    EXPECT_EQ(log.count(QtWarningMsg, "[FrameGate] a frame waited 2000 ms for another window's and waits on"), 1)
        << "said once for the run";
    EXPECT_EQ(drawing.besideOther, 0);
    drawing.window->hide();
}

// A window's hold of the gate outside any of its drawings (left by a path the gate does not know
// of) is taken over once a waiting frame's limit has run out: the other windows do not wait for
// good.
TEST(FrameGateOnADisplay, AHoldOfAWindowWhoseDrawingIsOverIsTakenOver)
{
    GatedWindow idle(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle.frames >= 1; }, 60000));
    // Hidden, it draws no frame that would give the hold back by chance.
    idle.window->hide();
    QQuickWindow* stale = idle.window.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateIsFree(); }, 10000));
    std::thread([stale] { ASSERT_TRUE(FrameGate::windows().acquire(stale, 0ms)); }).join();

    // Should the window wait for the hold regardless, a rescue gives it back after a while: the
    // GUI thread may then be held too, by the waiting window's next frame.
    std::atomic<bool> done = false, rescued = false;
    std::thread rescue([&] {
        const auto until = Clock::now() + 20s;
        while (!done && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        if (!done) {
            rescued = true;
            FrameGate::windows().release(stale);
        }
    });
    GatedWindow drawing(true);
    bool tookOver = false;
    const bool drew = QTest::qWaitFor(
        [&] {
            if (drawing.frames < 3)
                return false;
            tookOver = !rescued;
            return true;
        },
        60000);
    done = true;
    rescue.join();
    FrameGate::windows().release(stale);
    EXPECT_TRUE(drew);
    EXPECT_TRUE(tookOver) << "a window waited for a hold no drawing has";
    drawing.window->hide();
}

// A grab draws the scene outside any frame: once it has returned, the gate is free for the other
// windows although the grabbed window draws no frame after it.
TEST(FrameGateOnADisplay, AGrabGivesTheGateBackOnceItHasReturned)
{
    GatedWindow still(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return still.frames >= 1; }, 60000));
    // Hidden, it draws no frame that would give a kept gate back by chance; it is grabbed all the
    // same.
    still.window->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateIsFree(); }, 10000));
    const QImage picture = still.window->grabWindow();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gateIsFree(); }, 10000)) << "the grab kept the gate";
    EXPECT_EQ(still.besideOther, 0);
    // A kept gate is given back, so that the window can go.
    FrameGate::windows().release(still.window.get());
}

// A window destroyed between a drawing's start and its end gives the gate back as it goes: the
// next window's frame gets it at once, not after the limit.
TEST(FrameGateOnADisplay, AWindowGoneMidFrameGivesTheGateBack)
{
    struct Case
    {
        const char* what;
        // Starts a drawing of the window that has not ended when the window goes.
        void (*start)(QQuickWindow*);
    } cases[] = {
        {"a frame its render thread began",
         [](QQuickWindow* window) {
             // As the window's render thread takes it at its frame's rendering.
             std::thread([window] { ASSERT_TRUE(FrameGate::windows().acquire(window, 0ms)); }).join();
         }},
        // Deleted at once, before the grab's end reaches the event loop.
        {"a grab", [](QQuickWindow* window) { ASSERT_FALSE(window->grabWindow().isNull()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto going = std::make_unique<GatedWindow>(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return going->frames >= 1; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return gateIsFree(); }, 10000));
        const void* window = going->window.get();
        c.start(going->window.get());
        ASSERT_FALSE(gateIsFree());
        going.reset();
        EXPECT_TRUE(gateIsFree()) << "the window went holding the gate";
        // Whatever happened, the next case's window can draw.
        FrameGate::windows().release(window);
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
