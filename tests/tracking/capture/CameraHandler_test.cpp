#include "tracking/capture/CameraHandler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "support/CaptureLog.h"
#include "FakeCameras.h"

namespace {

using namespace Vexalo::Orvena::Viza;
namespace cam = platform::camera;
using cam::testing::FakeDeviceScript;

FakeDeviceScript webcam(const char* id, bool autoplay = true)
{
    FakeDeviceScript scripted =
        script(id, {caps(V4L2_PIX_FMT_YUYV, 640, 480), caps(V4L2_PIX_FMT_YUYV, 1280, 720)}, autoplay);
    scripted.frameMaker = [](const cam::StreamFormat& format, std::uint64_t) { return yuvFrame(format, 235, 128, 128); };
    return scripted;
}

TEST(CameraHandler, HandlersOfOneDeviceShareOneCamera)
{
    FakeCameras fakes;
    fakes.backend->addDevice(webcam("cam"));
    auto first = std::make_unique<CameraHandler>("cam");
    auto second = std::make_unique<CameraHandler>("cam");
    ASSERT_TRUE(first->hasCamera());
    ASSERT_TRUE(second->hasCamera());
    // The device opens and starts on its own thread, once.
    ASSERT_TRUE(spinUntil([&] { return fakes.backend->starts("cam") == 1; }));
    EXPECT_EQ(fakes.backend->opens("cam"), 1);
    EXPECT_EQ(first->cameraId(), "cam");
    EXPECT_EQ(first->deviceIndex(), 0);
    EXPECT_EQ(first->fps(), 30.0);

    QSignalSpy firstFrames(first.get(), &CameraHandler::updated);
    QSignalSpy secondFrames(second.get(), &CameraHandler::updated);
    ASSERT_TRUE(spinUntil([&] { return firstFrames.count() >= 2 && secondFrames.count() >= 2; }));
    EXPECT_FALSE(first->image().isNull());
    EXPECT_EQ(first->image().size(), QSize(640, 480));

    first.reset();
    const int before = secondFrames.count();
    ASSERT_TRUE(spinUntil([&] { return secondFrames.count() >= before + 2; }));
    EXPECT_NE(fakes.backend->device("cam"), nullptr);
    second.reset();
    EXPECT_TRUE(spinUntil([&] { return fakes.backend->device("cam") == nullptr; }));

    // The registry's entry is expired now: a new handler opens a new camera.
    CameraHandler third("cam");
    EXPECT_TRUE(third.hasCamera());
    EXPECT_TRUE(spinUntil([&] { return fakes.backend->opens("cam") == 2; }));
}

TEST(CameraHandler, AnIdThatNamesNoDeviceEndsWithoutCameraAndSaysSoByTheId)
{
    FakeCameras fakes;
    CameraHandler handler("nowhere");
    QSignalSpy errors(&handler, &CameraHandler::errorOccurred);
    // Opened on the device's thread: the handler learns of the failure as of a silent camera,
    // and not before it is told, however soon that thread has given up (a pause here without
    // events lets it give up first, as a loaded machine may).
    QThread::msleep(100);
    EXPECT_TRUE(handler.hasCamera());
    ASSERT_TRUE(spinUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().first().toString(), "nowhere");
    EXPECT_FALSE(handler.hasCamera());
    EXPECT_FALSE(handler.isRequestingPermission());
    EXPECT_EQ(handler.cameraId(), "");
    EXPECT_EQ(handler.deviceIndex(), -1);
    EXPECT_EQ(handler.fps(), 0.0);
    EXPECT_EQ(handler.size(), QSize());
    EXPECT_TRUE(handler.supportedSizes().isEmpty());
    handler.setFps(10);
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(fakes.backend->starts("nowhere"), 0);

    // A later handler tries the device again.
    CameraHandler again("nowhere");
    QSignalSpy againErrors(&again, &CameraHandler::errorOccurred);
    EXPECT_TRUE(spinUntil([&] { return againErrors.count() == 1; }));
}

TEST(CameraHandler, FollowsThePermissionAnswers)
{
    struct Case {
        const char* name;
        CameraPermission::Status status;
        std::optional<CameraPermission::Status> answer;
        bool camera;
        bool requesting;
        QStringList errors;
        const char* logged;
    };
    const Case cases[] = {
        {"granted", CameraPermission::Granted, std::nullopt, true, false, {}, nullptr},
        {"denied", CameraPermission::Denied, std::nullopt, false, false, {}, "camera permission denied!"},
        {"asked and granted", CameraPermission::Undetermined, CameraPermission::Granted, true, true, {},
         "request permission result: Vexalo::Orvena::Viza::CameraPermission::Granted"},
        {"asked and refused", CameraPermission::Undetermined, CameraPermission::Denied, false, true,
         {"Camera permission request denied"}, "request camera permission"},
        {"never answered", CameraPermission::Undetermined, std::nullopt, false, true, {}, "request camera permission"},
    };
    for (const Case& c : cases) {
        FakeCameras fakes;
        fakes.backend->addDevice(webcam("cam", false));
        CameraPermission::setStatus(c.status);
        CameraPermission::setAnswer(c.answer);
        CaptureLog log;
        CameraHandler handler("cam");
        QSignalSpy errors(&handler, &CameraHandler::errorOccurred);
        EXPECT_EQ(handler.isRequestingPermission(), c.requesting) << c.name;
        spinUntil([] { return false; }, 50);
        EXPECT_EQ(handler.hasCamera(), c.camera) << c.name;
        EXPECT_EQ(handler.isRequestingPermission(), c.requesting && !c.answer) << c.name;
        QStringList texts;
        for (const auto& error : errors)
            texts << error.first().toString();
        // A camera that got no frames reports through the watchdog; only the texts above count.
        texts.removeAll("cam");
        EXPECT_EQ(texts, c.errors) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.has(c.status == CameraPermission::Denied ? QtWarningMsg : QtInfoMsg, c.logged)) << c.name;
        }
    }
}

TEST(CameraHandler, AHandlerDestroyedWhileAskingNeverOpensACamera)
{
    FakeCameras fakes;
    fakes.backend->addDevice(webcam("cam"));
    CameraPermission::setStatus(CameraPermission::Undetermined);
    {
        CameraHandler handler("cam");
        EXPECT_TRUE(handler.isRequestingPermission());
    }
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(fakes.backend->opens("cam"), 0);
}

TEST(CameraHandler, RateAndSizeChangesRestartTheSharedCamera)
{
    FakeCameras fakes;
    fakes.backend->addDevice(webcam("cam", false));
    CameraHandler first("cam");
    CameraHandler second("cam");
    ASSERT_TRUE(spinUntil([&] { return first.size() == QSize(640, 480); }));
    first.setFps(30);
    first.setSize(QSize(640, 480));
    first.setSize(QSize(800, 600));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(fakes.backend->starts("cam"), 1);
    // The asked values are read back at once; the device restarts on its thread.
    first.setFps(15);
    EXPECT_EQ(second.fps(), 15.0);
    EXPECT_EQ(second.size(), QSize(640, 480));
    EXPECT_TRUE(spinUntil([&] { return fakes.backend->starts("cam") == 2; }));
    second.setSize(QSize(1280, 720));
    EXPECT_EQ(first.size(), QSize(1280, 720));
    EXPECT_TRUE(spinUntil([&] { return fakes.backend->starts("cam") == 3; }));
    EXPECT_EQ(first.size(), QSize(1280, 720));
    EXPECT_EQ(first.fps(), 15.0);
    EXPECT_EQ(fakes.backend->lastRequest("cam")->interval.numerator, 666666u);
}

TEST(CameraHandler, CameraFailuresPassThroughWithTheId)
{
    FakeCameras fakes;
    fakes.backend->addDevice(webcam("cam", false));
    CameraHandler handler("cam");
    QSignalSpy errors(&handler, &CameraHandler::errorOccurred);
    ASSERT_TRUE(spinUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().first().toString(), "cam");
    EXPECT_TRUE(handler.hasCamera());
}

} // namespace
