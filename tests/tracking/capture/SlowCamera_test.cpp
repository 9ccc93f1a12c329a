// A USB camera whose every driver call takes 100 ms, replayed through the V4L2 back-end: the
// camera handler opens, starts, restarts and closes it while the GUI thread keeps running, and
// its failures reach the GUI by signal as before.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include "../../platform/camera/V4l2Replay.h"
#include "FakeCameras.h"
#include "tracking/capture/CameraHandler.h"

namespace {

namespace cam = platform::camera;
namespace fs = std::filesystem;
using Vexalo::Orvena::Viza::CameraHandler;

constexpr int kCallMs = 100;
// A frame's time at 30 frames per second.
constexpr qint64 kFrameMs = 33;

// The replayed camera behind calls that each take kCallMs, as a driver's control transfers do;
// the per-frame queue calls stay fast so frames keep coming.
class SlowUvc
{
public:
    SlowUvc()
    {
        m_root = fs::temp_directory_path() / ("viza-slow-v4l2-" + std::to_string(::getpid()));
        fs::create_directories(m_root);
        std::ofstream(m_root / "video0").put('\0');
        id = (m_root / "video0").string();
        replayed.nodes.push_back({id,
                                  "Slow Webcam",
                                  V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING,
                                  {{V4L2_PIX_FMT_YUYV, {{64, 48, {{1, 30}, {1, 15}}}}}}});
        m_inner = replayed.syscalls();
        cam::V4l2Syscalls calls = m_inner;
        calls.context = this;
        calls.open = [](void* c, const char* path, int flags) {
            slow();
            return self(c).m_inner.open(self(c).m_inner.context, path, flags);
        };
        calls.ioctl = [](void* c, int fd, unsigned long request, void* argument) {
            if (request != VIDIOC_DQBUF && request != VIDIOC_QBUF)
                slow();
            return self(c).m_inner.ioctl(self(c).m_inner.context, fd, request, argument);
        };
        calls.close = [](void* c, int fd) {
            slow();
            return self(c).m_inner.close(self(c).m_inner.context, fd);
        };
        cam::V4l2Options options;
        options.syscalls = calls;
        options.deviceRoot = m_root.string();
        options.pollTimeoutMs = 5;
        cam::setBackend(cam::makeV4l2Backend(options));
    }
    ~SlowUvc()
    {
        // The cameras close on their devices' threads, through this replay.
        Vexalo::Orvena::Viza::finishCameraThreads();
        cam::setBackend(nullptr);
        m_feeding = false;
        if (m_feeder.joinable())
            m_feeder.join();
        fs::remove_all(m_root);
    }

    // A frame every 33 ms, as the sensor takes them, whether or not anyone streams.
    void feed()
    {
        m_feeding = true;
        m_feeder = std::thread([this] {
            while (m_feeding) {
                if (!replayed.eventsLeft())
                    replayed.script({replay::Dequeue{0, 128, 0, ~0u}});
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
        });
    }

    replay::Camera replayed;
    std::string id;

private:
    static SlowUvc& self(void* context) { return *static_cast<SlowUvc*>(context); }
    static void slow() { std::this_thread::sleep_for(std::chrono::milliseconds(kCallMs)); }

    fs::path m_root;
    cam::V4l2Syscalls m_inner;
    std::atomic<bool> m_feeding{false};
    std::thread m_feeder;
};

// The longest the GUI thread went without running its timers, while it is watched.
class GuiWatch
{
public:
    GuiWatch()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

template <class Call>
qint64 timed(Call call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return timer.elapsed();
}

TEST(SlowCamera, TheGuiThreadNeverWaitsForTheDriver)
{
    FakeCameras fakes;
    // A restart takes about 1.5 s of driver calls here: the check the first start armed must
    // not read the restarted camera before its frames can have come.
    Vexalo::Orvena::Viza::Camera::setWatchdogInterval(std::chrono::milliseconds(5000));
    SlowUvc uvc;
    uvc.feed();
    GuiWatch watch;
    std::unique_ptr<CameraHandler> handler;
    // Each of these would take several driver calls of 100 ms on the GUI thread.
    EXPECT_LT(timed([&] { handler = std::make_unique<CameraHandler>(QString::fromStdString(uvc.id)); }), kFrameMs);
    EXPECT_TRUE(handler->hasCamera());
    QSignalSpy frames(handler.get(), &CameraHandler::updated);
    QSignalSpy errors(handler.get(), &CameraHandler::errorOccurred);
    ASSERT_TRUE(spinUntil([&] { return frames.count() >= 3; }, 20000));
    EXPECT_EQ(handler->size(), QSize(64, 48));
    EXPECT_EQ(handler->image().size(), QSize(64, 48));

    EXPECT_LT(timed([&] { handler->setFps(15); }), kFrameMs);
    EXPECT_EQ(handler->fps(), 15.0);
    ASSERT_TRUE(spinUntil([&] { return uvc.replayed.count("STREAMON") == 2; }, 20000));
    const int before = int(frames.count());
    ASSERT_TRUE(spinUntil([&] { return frames.count() >= before + 3; }, 20000));

    EXPECT_LT(timed([&] { handler.reset(); }), kFrameMs);
    ASSERT_TRUE(spinUntil([&] { return uvc.replayed.openDescriptors() == 0; }, 20000));
    // One driver call on the GUI thread would have held it for 100 ms.
    EXPECT_LT(watch.longestMs(), kCallMs);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(uvc.replayed.mappedBuffers(), 0);
}

TEST(SlowCamera, FailuresStillReachTheGuiAsTheCamerasId)
{
    struct Case
    {
        const char* name;
        int failRequest; // an ioctl the driver refuses; 0 for none
        bool node;       // the device node exists
        bool stillHasCamera;
    };
    const Case cases[] = {
        // Streaming refused: no frame comes, and the watchdog says so.
        {"refused start", int(VIDIOC_STREAMON), true, true},
        // Gone before it was opened: the open on the device's thread says so.
        {"no device", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCameras fakes;
        SlowUvc uvc;
        uvc.replayed.driver.failRequest = c.failRequest;
        if (!c.node)
            uvc.replayed.nodes.clear();
        CameraHandler handler(QString::fromStdString(uvc.id));
        QSignalSpy errors(&handler, &CameraHandler::errorOccurred);
        ASSERT_TRUE(spinUntil([&] { return errors.count() > 0; }, 20000));
        spinUntil([] { return false; }, 300);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.first().first().toString().toStdString(), uvc.id);
        EXPECT_EQ(handler.hasCamera(), c.stillHasCamera);
    }
}

} // namespace
