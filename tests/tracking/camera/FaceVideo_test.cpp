// A face source on a video file: the real face tracker through the fiducial back-end, the video
// played once from its start on every restart, its end forwarded; and sources and trackers
// that go while a frame is analysed.
#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include "../capture/FakeCameras.h"
#include "../mediapipe/LandmarkFixture.h"
#include "CameraTestSupport.h"
#include "support/Sanitizers.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/MediaPipeFaceMesh.h"

namespace {

using Vexalo::Orvena::Framework::SourceParameters;
using Vexalo::Orvena::Viza::AbstractTrackingSource;
using Vexalo::Orvena::Viza::FaceAnalyzerSource;
using Vexalo::Orvena::Viza::MediaPipeFaceMesh;

constexpr int kFrames = 60;
constexpr int kHeld = 20; // frames held still at each end

// Two seconds of a head held turned to -30 degrees, turning to 0 and held there, so a loaded
// machine that drops the player's or the analysis's frames still sees both ends; lossless in YUV 4:4:4 (the media player
// reads RGB files with a padding byte as transparent when a display is up).
QString writeTurnVideo(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("turn.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "320x240", "-r", "30", "-i", "-",
                  "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-shortest", "-c:v", "ffv1", "-pix_fmt", "yuv444p",
                  "-c:a", "pcm_s16le", path});
    if (!ffmpeg.waitForStarted())
        return {};
    std::vector<std::uint8_t> rgb(320 * 240 * 3);
    for (int number = 0; number < kFrames; ++number) {
        HeadPose pose;
        const int turned = std::clamp(number - kHeld, 0, kFrames - 2 * kHeld);
        pose.yawDegrees = -30.0f + 30.0f * float(turned) / float(kFrames - 2 * kHeld);
        platform::camera::synthetic::drawPose(pose, std::uint64_t(number), 320, 240, rgb.data(), 320 * 3);
        ffmpeg.write(reinterpret_cast<const char*>(rgb.data()), qint64(rgb.size()));
        ffmpeg.waitForBytesWritten(10000);
    }
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

TEST(FaceVideo, EveryRestartPlaysTheVideoOnceFromItsStart)
{
#if VIZA_TEST_ADDRESS_SANITIZER
    // The media player's own libraries (its pipeline and sound server) keep allocations for the
    // life of the process, which the leak check cannot tell from ours.
    GTEST_SKIP() << "the media player is not checked for leaks";
#endif
    AnalysisThreadsGuard threads;
    QTemporaryDir dir;
    const QString video = writeTurnVideo(dir);
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not write the video";
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    auto mesh = std::make_shared<MediaPipeFaceMesh>();

    FaceAnalyzerSource source(nullptr);
    source.setAnalyzer(mesh);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy finished(&source, &AbstractTrackingSource::finished);
    QSignalSpy errors(&source, &AbstractTrackingSource::errorOccurred);
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        published.clear();
        finished.clear();
        ASSERT_TRUE(source.setVideoFile(video));
        EXPECT_EQ(source.type(), AbstractTrackingSource::Video);
        ASSERT_TRUE(waitFor([&] { return finished.count() > 0 || !errors.isEmpty(); }, 60000));
        ASSERT_TRUE(errors.isEmpty()) << errors[0][0].toString().toStdString();
        waitFor([] { return false; }, 300);
        EXPECT_EQ(finished.count(), 1);
        std::vector<float> yaws;
        for (const auto& arguments : published) {
            const auto values = arguments[0].value<SourceParameters>();
            if (values.value(QStringLiteral("FaceFound")) == 1.0f)
                yaws.push_back(values.value(QStringLiteral("Yaw")));
        }
        // A loaded machine analyses fewer frames than the video has, but never none of a held end.
        ASSERT_GE(yaws.size(), std::size_t(3));
        // From the start (turned to -30 degrees, which the tracker reads as +30) towards the
        // front, and no second pass.
        EXPECT_GT(yaws.front(), 20.0f);
        EXPECT_LT(yaws.back(), 8.0f);
        int turnsBack = 0;
        for (std::size_t i = 1; i < yaws.size(); ++i)
            turnsBack += yaws[i] > yaws[i - 1] + 10.0f;
        EXPECT_EQ(turnsBack, 0);
    }
}

TEST(FaceVideo, SourcesAndTrackerGoingWhileAFrameIsAnalysedIsClean)
{
    FakeCameras cameras;
    cameras.backend->addDevice(script("mid-analysis-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    auto tracker = std::make_shared<FakeFaceTracker>();
    tracker->delayMs = 200;
    auto source = std::make_unique<FaceAnalyzerSource>(nullptr);
    source->setAnalyzer(tracker);
    ASSERT_TRUE(source->setCameraId(QStringLiteral("mid-analysis-cam")));
    cameras.openedDevice("mid-analysis-cam")->push();
    ASSERT_TRUE(waitFor([&] { return tracker->entered > 0; }));
    // The worker is inside the tracker now.
    source.reset();
    tracker.reset();
    Vexalo::Orvena::Viza::finishAnalysisThreads();
    QCoreApplication::processEvents();
}

} // namespace
