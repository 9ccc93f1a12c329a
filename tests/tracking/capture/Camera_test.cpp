#include "tracking/capture/Camera.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "support/CaptureLog.h"
#include "FakeCameras.h"

namespace {

using namespace Vexalo::Orvena::Viza;
namespace cam = platform::camera;
using cam::testing::FakeDeviceScript;

constexpr std::uint32_t H264 = cam::fourcc('H', '2', '6', '4');

CameraDeviceInfo device(const char* id)
{
    return {id, QString(id) + " camera", {}};
}

struct SelectionCase {
    const char* name;
    std::vector<cam::FormatCaps> formats;
    QSize startSize;
    Camera::PixelFormat format;
    QSize size;
};

TEST(Camera, SelectsBySizeBeforePixelFormat)
{
    const SelectionCase cases[] = {
        {"the larger preferred size when 640 x 480 is missing",
         {caps(V4L2_PIX_FMT_MJPEG, 1280, 720), caps(V4L2_PIX_FMT_YUYV, 1280, 720)}, QSize(), Camera::Format_YUYV,
         QSize(1280, 720)},
        {"640 x 480 only as Motion JPEG",
         {caps(V4L2_PIX_FMT_YUYV, 1280, 720), caps(V4L2_PIX_FMT_MJPEG, 640, 480)}, QSize(), Camera::Format_Jpeg,
         QSize(640, 480)},
        {"no preferred size: the first accepted",
         {caps(H264, 640, 480), caps(V4L2_PIX_FMT_NV12, 800, 600), caps(V4L2_PIX_FMT_YUYV, 320, 240)}, QSize(),
         Camera::Format_NV12, QSize(800, 600)},
        {"the size given to start wins",
         {caps(V4L2_PIX_FMT_YUYV, 640, 480), caps(V4L2_PIX_FMT_NV12, 1280, 720), caps(V4L2_PIX_FMT_YUYV, 1280, 720)},
         QSize(1280, 720), Camera::Format_YUYV, QSize(1280, 720)},
        {"24-bit RGB before the rest", {caps(V4L2_PIX_FMT_YUYV, 640, 480), caps(V4L2_PIX_FMT_RGB24, 640, 480),
                                        caps(V4L2_PIX_FMT_BGR24, 640, 480)},
         QSize(), Camera::Format_RGB24, QSize(640, 480)},
    };
    for (const SelectionCase& c : cases) {
        FakeCameras fakes;
        fakes.backend->addDevice(script("cam", c.formats, false));
        Camera camera(device("cam"));
        ASSERT_TRUE(camera.isValid()) << c.name;
        EXPECT_EQ(camera.pixelFormat(), Camera::Format_Invalid) << c.name;
        EXPECT_EQ(camera.size(), QSize(100, 100)) << c.name;
        camera.start(30, c.startSize);
        EXPECT_EQ(camera.pixelFormat(), c.format) << c.name;
        EXPECT_EQ(camera.size(), c.size) << c.name;
        const auto request = fakes.backend->lastRequest("cam");
        ASSERT_TRUE(request) << c.name;
        EXPECT_EQ(request->width, std::uint32_t(c.size.width())) << c.name;
        // 30 frames per second ask for 333,333 units of 100 ns.
        EXPECT_EQ(request->interval.numerator, 333333u) << c.name;
        EXPECT_EQ(request->interval.denominator, 10000000u) << c.name;
    }
}

TEST(Camera, ReadsTheDeviceFormatsThroughTheFourccTable)
{
    const std::pair<std::uint32_t, Camera::PixelFormat> table[] = {
        {V4L2_PIX_FMT_ABGR32, Camera::Format_ARGB32},
        {V4L2_PIX_FMT_XBGR32, Camera::Format_RGB32},
        {V4L2_PIX_FMT_BGR32, Camera::Format_RGB32},
        {V4L2_PIX_FMT_BGR24, Camera::Format_BGR24},
        {V4L2_PIX_FMT_RGB24, Camera::Format_RGB24},
        {V4L2_PIX_FMT_YUYV, Camera::Format_YUYV},
        {V4L2_PIX_FMT_UYVY, Camera::Format_UYVY},
        {V4L2_PIX_FMT_NV12, Camera::Format_NV12},
        {V4L2_PIX_FMT_YVU420, Camera::Format_YV12},
        {V4L2_PIX_FMT_YUV420, Camera::Format_YUV420P},
        {V4L2_PIX_FMT_MJPEG, Camera::Format_Jpeg},
        {V4L2_PIX_FMT_GREY, Camera::Format_Y8},
        {V4L2_PIX_FMT_H264, Camera::Format_Invalid},
        // Alpha or filler first in memory: a layout no picture format of the frame path holds.
        {V4L2_PIX_FMT_ARGB32, Camera::Format_Invalid},
        {V4L2_PIX_FMT_XRGB32, Camera::Format_Invalid},
    };
    for (const auto& [code, format] : table)
        EXPECT_EQ(Camera::pixelFormatOf(code), format) << cam::fourccText(code);
    EXPECT_EQ(Camera::backendName(), "V4L2");

    FakeCameras fakes;
    fakes.backend->addDevice(script("cam",
                                    {caps(V4L2_PIX_FMT_UYVY, 640, 480), caps(V4L2_PIX_FMT_YUYV, 640, 480),
                                     caps(V4L2_PIX_FMT_NV12, 640, 480), caps(V4L2_PIX_FMT_YUYV, 1280, 720)},
                                    false));
    CaptureLog log;
    Camera camera(device("cam"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Format_UYVY not supported"));
    EXPECT_EQ(camera.supportedSizes(), (QList<QSize>{QSize(640, 480), QSize(1280, 720)}));
}

TEST(Camera, DeliversConvertedFramesOnItsOwnThread)
{
    struct Case {
        const char* name;
        std::uint32_t fourcc;
        std::uint32_t bytesPerLine;
        QImage::Format imageFormat;
    };
    const Case cases[] = {{"YUYV", V4L2_PIX_FMT_YUYV, 0, QImage::Format_RGB888},
                          {"YUYV with padded lines", V4L2_PIX_FMT_YUYV, 640 * 2 + 32, QImage::Format_RGB888},
                          {"NV12 with padded lines", V4L2_PIX_FMT_NV12, 640 + 64, QImage::Format_RGB888},
                          {"BGR24", V4L2_PIX_FMT_BGR24, 0, QImage::Format_BGR888},
                          {"Motion JPEG", V4L2_PIX_FMT_MJPEG, 0, QImage::Format_Invalid}};
    for (const Case& c : cases) {
        FakeCameras fakes;
        FakeDeviceScript scripted = script("cam", {caps(c.fourcc, 640, 480)});
        scripted.bytesPerLine = c.bytesPerLine;
        scripted.frameMaker = [fourcc = c.fourcc](const cam::StreamFormat& format, std::uint64_t) {
            if (fourcc == V4L2_PIX_FMT_MJPEG)
                return jpegFrame(640, 480, QColor(255, 255, 255));
            if (fourcc == V4L2_PIX_FMT_BGR24)
                return std::vector<std::uint8_t>(format.sizeImage, 0xff);
            return yuvFrame(format, 235, 128, 128);
        };
        fakes.backend->addDevice(scripted);
        Camera camera(device("cam"));
        QSignalSpy frames(&camera, &Camera::update);
        QSignalSpy failures(&camera, &Camera::cameraFailed);
        QThread* receivingThread = nullptr;
        QObject::connect(&camera, &Camera::update, &camera, [&] { receivingThread = QThread::currentThread(); });
        camera.start(30);
        ASSERT_TRUE(spinUntil([&] { return frames.count() >= 2; })) << c.name;
        camera.stop();
        EXPECT_EQ(receivingThread, QThread::currentThread()) << c.name;
        const QImage image = frames.first().first().value<QImage>();
        EXPECT_EQ(image.size(), QSize(640, 480)) << c.name;
        if (c.imageFormat != QImage::Format_Invalid) {
            EXPECT_EQ(image.format(), c.imageFormat) << c.name;
        }
        EXPECT_GE(image.pixelColor(639, 479).red(), 250) << c.name;
        EXPECT_GE(image.pixelColor(0, 0).green(), 250) << c.name;
        // The watchdog found frames.
        spinUntil([] { return false; }, 250);
        EXPECT_EQ(failures.count(), 0) << c.name;
    }
}

// Each RGB layout a camera may state keeps its colours on the way to the picture: a frame of
// one red in the device's own byte order comes out red.
TEST(Camera, RgbFramesKeepTheirColours)
{
    struct Case
    {
        const char* name;
        std::uint32_t fourcc;
        std::vector<std::uint8_t> redPixel; // in memory, as the driver hands it over
    };
    const Case cases[] = {
        {"BGRA", V4L2_PIX_FMT_ABGR32, {0, 0, 255, 255}},
        {"BGRX", V4L2_PIX_FMT_XBGR32, {0, 0, 255, 0}},
        {"BGRX, older name", V4L2_PIX_FMT_BGR32, {0, 0, 255, 0}},
        {"BGR", V4L2_PIX_FMT_BGR24, {0, 0, 255}},
        {"RGB", V4L2_PIX_FMT_RGB24, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCameras fakes;
        FakeDeviceScript scripted = script("cam", {caps(c.fourcc, 64, 48)});
        scripted.frameMaker = [pixel = c.redPixel](const cam::StreamFormat& format, std::uint64_t) {
            std::vector<std::uint8_t> bytes(format.sizeImage, 0);
            for (std::uint32_t row = 0; row < format.height; ++row)
                for (std::uint32_t x = 0; x < format.width; ++x)
                    std::copy(pixel.begin(), pixel.end(),
                              bytes.begin() + std::ptrdiff_t(row * format.bytesPerLine + x * pixel.size()));
            return bytes;
        };
        fakes.backend->addDevice(scripted);
        Camera camera(device("cam"));
        QSignalSpy frames(&camera, &Camera::update);
        camera.start(30);
        ASSERT_TRUE(spinUntil([&] { return frames.count() >= 1; }));
        camera.stop();
        const QImage image = frames.first().first().value<QImage>();
        ASSERT_EQ(image.size(), QSize(64, 48));
        EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    }
}

TEST(Camera, TheWatchdogReportsACameraThatDeliversNothing)
{
    struct Case {
        const char* name;
        FakeDeviceScript script;
        bool stopAtOnce;
    };
    auto nothing = script("cam", {caps(H264, 640, 480)});
    auto silent = script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)}, false);
    auto refusing = script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)});
    refusing.startError = "busy";
    // Frames one byte too short to convert never count as delivered.
    auto shortFrames = script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)});
    shortFrames.frameMaker = [](const cam::StreamFormat& format, std::uint64_t) {
        return std::vector<std::uint8_t>(format.sizeImage - 1, 0);
    };
    const Case cases[] = {{"no accepted format", nothing, false},
                          {"no frame", silent, false},
                          {"refused start", refusing, false},
                          {"frames that do not convert", shortFrames, false},
                          {"stopped before any frame", silent, true}};
    for (const Case& c : cases) {
        FakeCameras fakes;
        fakes.backend->addDevice(c.script);
        CaptureLog log;
        Camera camera(device("cam"));
        QSignalSpy failures(&camera, &Camera::cameraFailed);
        camera.start(30);
        if (c.stopAtOnce)
            camera.stop();
        ASSERT_TRUE(spinUntil([&] { return failures.count() == 1; })) << c.name;
        EXPECT_EQ(failures.first().first().toString(), "cam") << c.name;
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Camera frame not arrived! cameraId: \"cam\"")) << c.name;
        if (c.script.formats[0].fourcc == H264) {
            EXPECT_TRUE(log.has(QtWarningMsg, "no supported settings found")) << c.name;
        }
        spinUntil([] { return false; }, 250);
        EXPECT_EQ(failures.count(), 1) << c.name;
    }
}

TEST(Camera, AVanishedDeviceEndsInTheWatchdogsFailure)
{
    FakeCameras fakes;
    auto vanishing = script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)});
    vanishing.loseAfter = 3;
    fakes.backend->addDevice(vanishing);
    Camera camera(device("cam"));
    QSignalSpy frames(&camera, &Camera::update);
    QSignalSpy failures(&camera, &Camera::cameraFailed);
    camera.start(30);
    ASSERT_TRUE(spinUntil([&] { return failures.count() == 1; }));
    EXPECT_EQ(frames.count(), 3);
}

TEST(Camera, ADeviceThatCannotBeOpenedLeavesAnInvalidCameraThatStaysSilent)
{
    FakeCameras fakes;
    CaptureLog log;
    Camera camera(device("missing"));
    EXPECT_FALSE(camera.isValid());
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Failed to createFilterGraph:  \"missing\""));
    QSignalSpy failures(&camera, &Camera::cameraFailed);
    camera.start(30);
    EXPECT_FALSE(camera.isValid());
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(failures.count(), 0);
}

TEST(Camera, RestartsReadTheDeviceAgainAndFpsZeroKeepsTheRate)
{
    FakeCameras fakes;
    fakes.backend->addDevice(script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)}, false));
    Camera camera(device("cam"));
    camera.start(15);
    EXPECT_EQ(camera.fps(), 15.0);
    camera.start(0);
    EXPECT_EQ(camera.fps(), 15.0);
    EXPECT_EQ(fakes.backend->opens("cam"), 1);
    camera.stop();
    EXPECT_FALSE(camera.isValid());
    camera.start(0);
    EXPECT_TRUE(camera.isValid());
    EXPECT_EQ(camera.fps(), 30.0);
    EXPECT_EQ(fakes.backend->opens("cam"), 2);
    EXPECT_EQ(fakes.backend->starts("cam"), 3);
}

TEST(Camera, DestroyingAStreamingCameraStopsItsThreadFirst)
{
    FakeCameras fakes;
    auto streaming = script("cam", {caps(V4L2_PIX_FMT_YUYV, 640, 480)});
    streaming.frameMaker = [](const cam::StreamFormat& format, std::uint64_t) { return yuvFrame(format, 100, 90, 200); };
    fakes.backend->addDevice(streaming);
    for (int round = 0; round < 20; ++round) {
        auto camera = std::make_unique<Camera>(device("cam"));
        QSignalSpy frames(camera.get(), &Camera::update);
        camera->start(1000);
        spinUntil([&] { return frames.count() >= 1; });
        // Frames posted but not yet delivered are dropped with the camera.
        camera.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(fakes.backend->device("cam"), nullptr);
    }
}

} // namespace
