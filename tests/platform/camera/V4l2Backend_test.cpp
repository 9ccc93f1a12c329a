#include "camera/V4l2Backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "V4l2Replay.h"

namespace {

namespace cam = platform::camera;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A device folder as udev lays it out: nodes, and by-id links for the USB camera.
class DeviceFolder {
public:
    DeviceFolder()
    {
        m_root = fs::temp_directory_path() / ("viza-v4l2-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(m_root / "v4l" / "by-id");
    }
    ~DeviceFolder() { fs::remove_all(m_root); }

    std::string node(const std::string& name)
    {
        std::ofstream(m_root / name).put('\0');
        return (m_root / name).string();
    }
    void link(const std::string& name, const std::string& node)
    {
        fs::create_symlink(fs::path("../..") / node, m_root / "v4l" / "by-id" / name);
    }
    // What the system says of a node without opening it.
    void describe(const std::string& node, const std::string& index, const std::string& name)
    {
        const fs::path folder = m_root / "sys" / node;
        fs::create_directories(folder);
        std::ofstream(folder / "index") << index << "\n";
        std::ofstream(folder / "name") << name << "\n";
    }
    std::string sysfs() const { return (m_root / "sys").string(); }
    std::string root() const { return m_root.string(); }

private:
    fs::path m_root;
};

replay::Format yuyv()
{
    return {V4L2_PIX_FMT_YUYV, {{640, 480, {{1, 30}, {1, 15}}}, {1280, 720, {{1, 10}}}}};
}
replay::Format mjpg() { return {V4L2_PIX_FMT_MJPEG, {{640, 480, {{1, 30}}}, {1280, 720, {{1, 30}}}}}; }
replay::Format nv12() { return {V4L2_PIX_FMT_NV12, {{640, 480, {{1, 30}}}}}; }

// One UVC camera with its by-id link, replayed.
struct Uvc {
    DeviceFolder folder;
    replay::Camera camera;
    std::shared_ptr<cam::Backend> backend;
    static constexpr const char* id = "usb-Vendor_HD_Webcam_0001-video-index0";

    Uvc()
    {
        camera.nodes.push_back({folder.node("video0"), "HD Webcam: HD Webcam", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING,
                                {yuyv(), mjpg(), nv12()}});
        folder.link(id, "video0");
        camera.nodes.back().path = folder.root() + "/v4l/by-id/" + id;
        cam::V4l2Options options;
        options.syscalls = camera.syscalls();
        options.deviceRoot = folder.root();
        options.pollTimeoutMs = 5;
        backend = cam::makeV4l2Backend(options);
    }

    std::unique_ptr<cam::Device> open()
    {
        auto device = backend->open(id);
        EXPECT_TRUE(device.has_value()) << (device ? "" : device.error());
        return device ? std::move(*device) : nullptr;
    }
};

struct Received {
    std::mutex mutex;
    std::vector<cam::Frame> frames;
    std::vector<std::uint8_t> firstBytes;
    std::atomic<int> lost{0};

    cam::FrameCallback onFrame()
    {
        return [this](const cam::Frame& frame) {
            std::lock_guard lock(mutex);
            frames.push_back(frame);
            firstBytes.push_back(frame.size ? frame.data[0] : 0);
        };
    }
    cam::LostCallback onLost()
    {
        return [this](const std::string&) { ++lost; };
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
};

template <typename Condition> bool waitFor(Condition condition)
{
    for (int i = 0; i < 400 && !condition(); ++i)
        std::this_thread::sleep_for(5ms);
    return condition();
}

TEST(V4l2Backend, ListsCaptureNodesByTheirIdsWithTheCardAsDescription)
{
    DeviceFolder folder;
    replay::Camera camera;
    const std::string video0 = folder.node("video0"), video1 = folder.node("video1"), video2 = folder.node("video2");
    folder.link("usb-Vendor_HD_Webcam_0001-video-index0", "video0");
    folder.link("usb-Vendor_HD_Webcam_0001-video-index1", "video1");
    // The USB camera is reached through its links; its second node carries metadata only.
    camera.nodes = {{folder.root() + "/v4l/by-id/usb-Vendor_HD_Webcam_0001-video-index0", "HD Webcam",
                     V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, {}},
                    {folder.root() + "/v4l/by-id/usb-Vendor_HD_Webcam_0001-video-index1", "HD Webcam",
                     V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, {}},
                    {video2, "Integrated Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, {}}};
    cam::V4l2Options options;
    options.syscalls = camera.syscalls();
    options.deviceRoot = folder.root();
    const auto devices = cam::makeV4l2Backend(options)->devices();

    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, "usb-Vendor_HD_Webcam_0001-video-index0");
    EXPECT_EQ(devices[0].description, "HD Webcam");
    EXPECT_EQ(devices[1].id, video2);
    EXPECT_EQ(devices[1].description, "Integrated Camera");
    EXPECT_EQ(camera.openDescriptors(), 0);
}

// A camera the user may not open, or that a driver refuses while another program has it, is
// listed with the reason instead of vanishing; a device's later nodes (a webcam's metadata
// node) and nodes gone since the folder was read stay unlisted.
TEST(V4l2Backend, ANodeThatCannotBeOpenedIsListedAsUnavailableWithTheReason)
{
    struct Case
    {
        const char* what;
        int error;
        const char* index; // null: the system describes nothing
        std::string description;
        std::string unavailable; // "": not listed; "%": the node's path goes there
    };
    const Case cases[] = {
        {"no permission", EACCES, "0", "USB Camera", "no permission for %: add yourself to the video group"},
        {"not permitted", EPERM, "0", "USB Camera", "no permission for %: add yourself to the video group"},
        {"busy", EBUSY, "0", "USB Camera", "% is in use by another program"},
        {"another error", EIO, "0", "USB Camera", "cannot open %: errno 5 (Input/output error)"},
        {"undescribed", EACCES, nullptr, "video3", "no permission for %: add yourself to the video group"},
        {"a later node", EACCES, "1", "", ""},
        {"gone", ENOENT, "0", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceFolder folder;
        replay::Camera camera;
        const std::string video0 = folder.node("video0"), video3 = folder.node("video3");
        camera.nodes = {{video0, "Integrated Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, {}},
                        {video3, "USB Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, {}, c.error}};
        if (c.index)
            folder.describe("video3", c.index, "USB Camera");
        cam::V4l2Options options;
        options.syscalls = camera.syscalls();
        options.deviceRoot = folder.root();
        options.sysfsRoot = folder.sysfs();
        const auto devices = cam::makeV4l2Backend(options)->devices();
        ASSERT_GE(devices.size(), 1u);
        EXPECT_EQ(devices[0].id, video0);
        EXPECT_EQ(devices[0].unavailable, "");
        if (c.unavailable.empty()) {
            EXPECT_EQ(devices.size(), 1u);
            continue;
        }
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices[1].id, video3);
        EXPECT_EQ(devices[1].description, c.description);
        std::string reason = c.unavailable;
        reason.replace(reason.find('%'), 1, video3);
        EXPECT_EQ(devices[1].unavailable, reason);
        EXPECT_EQ(camera.openDescriptors(), 0);
    }
}

TEST(V4l2Backend, ReadsFormatsSizesAndIntervals)
{
    Uvc uvc;
    auto device = uvc.open();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->info().description, "HD Webcam: HD Webcam");
    const auto formats = device->formats();
    ASSERT_EQ(formats.size(), 5u);
    EXPECT_EQ(formats[0].fourcc, V4L2_PIX_FMT_YUYV);
    EXPECT_EQ(formats[0].width, 640u);
    EXPECT_EQ(formats[0].intervals, (std::vector<cam::FrameInterval>{{1, 30}, {1, 15}}));
    EXPECT_EQ(formats[1].width, 1280u);
    EXPECT_EQ(formats[1].intervals, (std::vector<cam::FrameInterval>{{1, 10}}));
    EXPECT_EQ(formats[2].fourcc, V4L2_PIX_FMT_MJPEG);
    EXPECT_EQ(formats[4].fourcc, V4L2_PIX_FMT_NV12);
}

TEST(V4l2Backend, StepwiseSizesOfferTheCommonSizesInsideTheRangeAndItsLargest)
{
    Uvc uvc;
    replay::Format ranged{V4L2_PIX_FMT_YUYV, {}, true, {160, 1280, 16, 120, 720, 8}};
    uvc.camera.nodes[0].formats = {ranged};
    auto device = uvc.open();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    for (const auto& caps : device->formats())
        sizes.emplace_back(caps.width, caps.height);
    EXPECT_EQ(sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{640, 480}, {1280, 720}, {320, 240}}));
}

TEST(V4l2Backend, RefusesIdsThatLeaveTheDeviceFolder)
{
    Uvc uvc;
    for (const char* id : {"", ".", "..", "../../etc/passwd", "by-id/../video0", "/etc/passwd"}) {
        auto device = uvc.backend->open(id);
        EXPECT_FALSE(device.has_value()) << id;
    }
    for (const auto& call : uvc.camera.calls())
        EXPECT_EQ(call.find("passwd"), std::string::npos) << call;
}

TEST(V4l2Backend, StreamsMappedBuffersWithTheDriversPaddedLines)
{
    Uvc uvc;
    uvc.camera.driver.padding = 64;
    auto device = uvc.open();
    Received received;
    auto format = device->start({V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}}, received.onFrame(), received.onLost());
    ASSERT_TRUE(format.has_value()) << format.error();
    EXPECT_EQ(format->bytesPerLine, 640u * 2 + 64);
    EXPECT_EQ(format->sizeImage, (640u * 2 + 64) * 480);
    EXPECT_EQ(uvc.camera.interval().denominator, 30u);
    // A non-blocking dequeue that finds nothing yet is no failure.
    uvc.camera.script({{0, 1}, {EAGAIN}, {0, 2}, {EAGAIN}, {0, 3}, {0, 4}, {0, 5}});
    ASSERT_TRUE(waitFor([&] { return received.count() == 5; }));
    device->stop();

    EXPECT_EQ(received.firstBytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < received.frames.size(); ++i) {
        EXPECT_EQ(received.frames[i].sequence, i);
        EXPECT_EQ(received.frames[i].format.bytesPerLine, 640u * 2 + 64);
        EXPECT_EQ(received.frames[i].size, (640u * 2 + 64) * 480);
    }
    EXPECT_EQ(received.lost, 0);
    const auto calls = uvc.camera.calls();
    const std::vector<std::string> opening(calls.begin() + 1, calls.begin() + 15);
    EXPECT_EQ(opening, (std::vector<std::string>{"S_FMT", "S_PARM", "REQBUFS", "QUERYBUF", "mmap", "QUERYBUF", "mmap",
                                                 "QUERYBUF", "mmap", "QUERYBUF", "mmap", "QBUF", "QBUF", "QBUF"}));
    EXPECT_EQ(uvc.camera.count("STREAMON"), 1);
    EXPECT_EQ(uvc.camera.count("STREAMOFF"), 1);
    EXPECT_EQ(uvc.camera.count("munmap"), 4);
    EXPECT_EQ(uvc.camera.mappedBuffers(), 0);
    // Every dequeued buffer went back to the driver.
    EXPECT_EQ(uvc.camera.count("QBUF"), 4 + 5);
    device.reset();
    EXPECT_EQ(uvc.camera.openDescriptors(), 0);
}

TEST(V4l2Backend, AVanishedDeviceIsReportedOnceAndStopsTheStream)
{
    Uvc uvc;
    auto device = uvc.open();
    Received received;
    ASSERT_TRUE(device->start({V4L2_PIX_FMT_MJPEG, 640, 480, {1, 30}}, received.onFrame(), received.onLost()));
    uvc.camera.script({{0, 7}, {0, 8}, {ENODEV}, {0, 9}});
    ASSERT_TRUE(waitFor([&] { return received.lost == 1; }));
    std::this_thread::sleep_for(30ms);
    device->stop();
    EXPECT_EQ(received.count(), 2u);
    EXPECT_EQ(received.lost, 1);
    EXPECT_EQ(uvc.camera.mappedBuffers(), 0);
}

// An unplugged camera's wait reports an error or a hang-up, after which every dequeue fails:
// the stream is lost at once, not retried. A frame the driver flags as torn never reaches the
// trackers, and its buffer goes back; a single failed dequeue alone is passed over.
TEST(V4l2Backend, AnUnplugIsLostAtOnceAndATornFrameIsSkipped)
{
    constexpr short unplugged = POLLIN | POLLERR | POLLHUP;
    struct Case
    {
        const char* what;
        std::vector<replay::Dequeue> script;
        std::vector<std::uint8_t> delivered;
        int lost;
        int requeued; // buffers that went back to the driver after a dequeue
    };
    const Case cases[] = {
        {"unplugged", {{0, 7}, {EIO, 0, 0, ~0u, 0, unplugged}, {0, 9}}, {7}, 1, 1},
        {"hung up", {{0, 7}, {EIO, 0, 0, ~0u, 0, POLLHUP}, {0, 9}}, {7}, 1, 1},
        {"torn frame", {{0, 1}, {0, 2, 0, ~0u, V4L2_BUF_FLAG_ERROR}, {0, 3}}, {1, 3}, 0, 3},
        {"one failed dequeue", {{0, 1}, {EIO}, {0, 2}}, {1, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Uvc uvc;
        auto device = uvc.open();
        Received received;
        ASSERT_TRUE(device->start({V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}}, received.onFrame(), received.onLost()));
        uvc.camera.script(c.script);
        if (c.lost)
            ASSERT_TRUE(waitFor([&] { return received.lost == c.lost; }));
        else
            ASSERT_TRUE(waitFor([&] { return received.count() == c.delivered.size() && !uvc.camera.eventsLeft(); }));
        std::this_thread::sleep_for(30ms);
        device->stop();
        EXPECT_EQ(received.firstBytes, c.delivered);
        EXPECT_EQ(received.lost, c.lost);
        EXPECT_EQ(uvc.camera.count("QBUF"), 4 + c.requeued);
    }
}

TEST(V4l2Backend, FramesTheDriverMisstatesAreNotDelivered)
{
    Uvc uvc;
    auto device = uvc.open();
    Received received;
    ASSERT_TRUE(device->start({V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}}, received.onFrame(), received.onLost()));
    // More bytes used than the buffer holds, then a good frame, then an index out of range.
    uvc.camera.script({{0, 1, 640 * 480 * 2 + 1}, {0, 2}, {0, 3, 0, 9}});
    ASSERT_TRUE(waitFor([&] { return received.lost == 1; }));
    device->stop();
    EXPECT_EQ(received.firstBytes, (std::vector<std::uint8_t>{2}));
}

struct Refusal {
    const char* name;
    std::uint32_t fourcc;
    std::uint32_t width;
    replay::Driver driver;
};

TEST(V4l2Backend, RefusesLayoutsTheDriverStatesWrongly)
{
    const Refusal cases[] = {
        {"adjusted width", V4L2_PIX_FMT_YUYV, 640, {.widthDelta = -8}},
        {"short frame size", V4L2_PIX_FMT_YUYV, 640, {.sizeImageDelta = -1}},
        {"short NV12 frame", V4L2_PIX_FMT_NV12, 640, {.sizeImageDelta = -640}},
        {"no buffers", V4L2_PIX_FMT_YUYV, 640, {.grantedBuffers = 0}},
        {"too many buffers", V4L2_PIX_FMT_YUYV, 640, {.grantedBuffers = 1000}},
        {"buffers shorter than a frame", V4L2_PIX_FMT_YUYV, 640, {.bufferLengthDelta = -2}},
        {"refused format", V4L2_PIX_FMT_YUYV, 640, {.failRequest = int(VIDIOC_S_FMT)}},
        {"refused streaming", V4L2_PIX_FMT_YUYV, 640, {.failRequest = int(VIDIOC_STREAMON)}},
    };
    for (const Refusal& refusal : cases) {
        Uvc uvc;
        uvc.camera.driver = refusal.driver;
        auto device = uvc.open();
        Received received;
        auto format = device->start({refusal.fourcc, refusal.width, 480, {1, 30}}, received.onFrame(),
                                    received.onLost());
        EXPECT_FALSE(format.has_value()) << refusal.name;
        EXPECT_FALSE(device->isStreaming()) << refusal.name;
        EXPECT_EQ(uvc.camera.mappedBuffers(), 0) << refusal.name;
        device.reset();
        EXPECT_EQ(uvc.camera.openDescriptors(), 0) << refusal.name;
    }
}

TEST(V4l2Backend, OddWidthsOfSubsampledFormatsAreNotOffered)
{
    Uvc uvc;
    uvc.camera.nodes[0].formats = {{V4L2_PIX_FMT_YUYV, {{641, 480, {{1, 30}}}, {640, 480, {{1, 30}}}}},
                                   {V4L2_PIX_FMT_RGB24, {{641, 480, {{1, 30}}}}}};
    auto device = uvc.open();
    const auto formats = device->formats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].width, 640u);
    EXPECT_EQ(formats[1].width, 641u);
}

TEST(V4l2Backend, RestartingAStreamStopsTheRunningOneFirst)
{
    Uvc uvc;
    auto device = uvc.open();
    Received received;
    ASSERT_TRUE(device->start({V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}}, received.onFrame(), received.onLost()));
    ASSERT_TRUE(device->start({V4L2_PIX_FMT_YUYV, 1280, 720, {1, 10}}, received.onFrame(), received.onLost()));
    EXPECT_EQ(uvc.camera.count("STREAMOFF"), 1);
    EXPECT_EQ(uvc.camera.count("STREAMON"), 2);
    device->stop();
    EXPECT_EQ(uvc.camera.mappedBuffers(), 0);
}

} // namespace
