// The image source over a camera handler or a media file handler.
#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../../support/CaptureLog.h"
#include "../capture/FakeCameras.h"
#include "CameraTestSupport.h"
#include "support/Sanitizers.h"
#include "tracking/camera/ImageSource.h"

namespace {

using Vexalo::Orvena::Viza::CameraPermission;
using Vexalo::Orvena::Viza::ImageSource;

TEST(ImageSource, InputsThatOpenWaitOrStayInert)
{
    FakeCameras cameras;
    cameras.backend->addDevice(script("image-source-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    CaptureLog log;
    {
        ImageSource camera(ImageSource::CameraInput, QStringLiteral("image-source-cam"));
        EXPECT_TRUE(camera.isOpened());
        EXPECT_FALSE(camera.isPermissionPending());
        QSignalSpy frames(&camera, &ImageSource::updated);
        cameras.openedDevice("image-source-cam")->push();
        EXPECT_TRUE(waitFor([&] { return frames.count() == 1; }));
        camera.restart();
        EXPECT_TRUE(log.has(QtWarningMsg, "ImageSource::restart called on non-video source"));
    }
    {
        ImageSource inert(2, QStringLiteral("image-source-cam"));
        EXPECT_FALSE(inert.isOpened());
        EXPECT_FALSE(inert.isPermissionPending());
        inert.restart();
        EXPECT_EQ(log.count(QtWarningMsg, "ImageSource::restart called on non-video source"), 2);
    }
    {
        // A permission still being asked for: not open yet, but waiting; frames come once it
        // is given.
        CameraPermission::setStatus(CameraPermission::Undetermined);
        CameraPermission::setAnswer(std::nullopt);
        ImageSource waiting(ImageSource::CameraInput, QStringLiteral("image-source-cam"));
        EXPECT_FALSE(waiting.isOpened());
        EXPECT_TRUE(waiting.isPermissionPending());
    }
    {
        CameraPermission::setStatus(CameraPermission::Undetermined);
        CameraPermission::setAnswer(CameraPermission::Denied);
        ImageSource refused(ImageSource::CameraInput, QStringLiteral("image-source-cam"));
        QSignalSpy errors(&refused, &ImageSource::errorOccurred);
        EXPECT_TRUE(waitFor([&] { return errors.count() == 1; }));
        EXPECT_EQ(errors[0][0].toString(), QStringLiteral("Camera permission request denied"));
        EXPECT_FALSE(refused.isOpened());
    }
}

TEST(ImageSource, AVideoFileThatIsNotThereDoesNotOpen)
{
#if VIZA_TEST_ADDRESS_SANITIZER
    // The media player's own libraries keep allocations that the leak check cannot tell from ours.
    GTEST_SKIP() << "the media player is not checked for leaks";
#endif
    ImageSource missing(ImageSource::VideoInput, QStringLiteral("/nowhere/clip.mkv"));
    EXPECT_FALSE(missing.isOpened());
    EXPECT_FALSE(missing.isPermissionPending());
}

} // namespace
