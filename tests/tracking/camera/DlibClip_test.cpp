// The face tracker over the dlib back-end on real pixels: a clip made from one photograph that
// Debian ships (turned and moved the way a head tilts and shifts), played by a scripted camera
// through the camera handler, the analysis thread, the face tracker and the face source.
#include <linux/videodev2.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTransform>

#include "../capture/FakeCameras.h"
#include "../mediapipe/LandmarkFixture.h"
#include "CameraTestSupport.h"
#include "support/CaptureLog.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/mediapipe/FaceTracker.h"

namespace {

using Vexalo::Orvena::Framework::SourceParameters;
using Vexalo::Orvena::Viza::AbstractTrackingSource;
using Vexalo::Orvena::Viza::FaceAnalyzerSource;
using Vexalo::Orvena::Viza::MediaPipeFaceMesh;

const QString kPortrait = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/messi5.jpg");
const QString kModel = QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
constexpr int kSide = 320;

QString dlibTask()
{
    return QStringLiteral("backend = dlib\nmodel = %1\n").arg(kModel);
}

#define REQUIRE_PORTRAIT_AND_MODEL()                                                             \
    if (!QFile::exists(kPortrait))                                                               \
        GTEST_SKIP() << "OpenCV's example pictures are missing: install the package opencv-doc"; \
    if (!QFile::exists(kModel))                                                                  \
    GTEST_SKIP() << "the face shape predictor is missing: install the package libdlib-data"

// One frame of the clip: the portrait's head, made larger in a square picture (so the picture's
// aspect does not bend the angles), turned counter-clockwise by `roll` degrees about the head
// and moved `shift` pixels to the right.
QImage clipFrame(const QImage& portrait, double roll, double shift)
{
    QImage frame(kSide, kSide, QImage::Format_RGB888);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF head(245, 112); // in the 548 x 342 portrait
    painter.translate(kSide / 2.0 + shift, kSide / 2.0);
    painter.rotate(-roll);
    painter.scale(2.0, 2.0);
    painter.translate(-head);
    painter.drawImage(QPointF(0, 0), portrait);
    return frame;
}

struct Step
{
    double roll;
    double shift;
};

TEST(DlibClip, HeadAnglesAndPlaceFollowTheClip)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    const QImage portrait = QImage(kPortrait).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(portrait.isNull());
    // Upright, tilted one way, the other way, then moved to the right.
    std::vector<Step> steps;
    for (int i = 0; i < 4; ++i)
        steps.push_back({0, 0});
    for (int i = 1; i <= 5; ++i)
        steps.push_back({3.0 * i, 0});
    for (int i = 0; i < 4; ++i)
        steps.push_back({15, 0});
    for (int i = 1; i <= 10; ++i)
        steps.push_back({15 - 3.0 * i, 0});
    for (int i = 0; i < 4; ++i)
        steps.push_back({-15, 0});
    for (int i = 1; i <= 10; ++i)
        steps.push_back({-15 + 1.5 * i, 6.0 * i});
    for (int i = 0; i < 4; ++i)
        steps.push_back({0, 60});
    std::vector<QImage> clip;
    for (const Step& step : steps)
        clip.push_back(clipFrame(portrait, step.roll, step.shift));

    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    auto device = script("clip-cam", {caps(V4L2_PIX_FMT_RGB24, kSide, kSide)}, false);
    device.frameMaker = [&clip](const platform::camera::StreamFormat&, std::uint64_t number) {
        const QImage& frame = clip[std::min<std::size_t>(std::size_t(number), clip.size() - 1)];
        return std::vector<std::uint8_t>(frame.constBits(), frame.constBits() + frame.sizeInBytes());
    };
    cameras.backend->addDevice(device);
    LandmarkProgram program(dlibTask());
    auto mesh = std::make_shared<MediaPipeFaceMesh>();

    FaceAnalyzerSource source(nullptr);
    source.setAnalyzer(mesh);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy processed(&source, &FaceAnalyzerSource::frameProcessed);
    ASSERT_TRUE(source.setCameraId(QStringLiteral("clip-cam")));
    ASSERT_TRUE(waitFor([&] { return cameras.openedDevice("clip-cam") != nullptr; }));
    std::vector<SourceParameters> values;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        // One frame at a time, so the analysis skips none.
        published.clear();
        cameras.openedDevice("clip-cam")->push();
        ASSERT_TRUE(waitFor([&] { return processed.count() == qsizetype(i + 1); }, 60000)) << i;
        ASSERT_TRUE(waitFor([&] { return !published.isEmpty(); })) << i;
        values.push_back(published.last().first().value<SourceParameters>());
    }

    auto mean = [&](const char* name, std::size_t first, std::size_t count) {
        double sum = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            EXPECT_EQ(values[i].value(QStringLiteral("FaceFound")), 1.0f) << i;
            sum += values[i].value(QString::fromUtf8(name));
        }
        return sum / double(count);
    };
    const double upright = mean("Roll", 0, 4);
    const double uprightX = mean("PositionX", 0, 4);
    EXPECT_NEAR(mean("Roll", 9, 4) - upright, 15.0, 4.0);
    EXPECT_NEAR(mean("Roll", 23, 4) - upright, -15.0, 4.0);
    EXPECT_NEAR(mean("Roll", 37, 4) - upright, 0.0, 4.0);
    // The head moved 60 of 320 pixels to the right: the position goes the other way.
    EXPECT_NEAR(mean("PositionX", 37, 4) - uprightX, -60.0 / kSide, 0.05);
    // The tilt and the place pass through the frames between in order, never jumping back.
    int jumps = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const float previous = values[i - 1].value(QStringLiteral("Roll"));
        const float now = values[i].value(QStringLiteral("Roll"));
        jumps += std::abs(now - previous) > 8.0f;
        jumps += std::abs(values[i].value(QStringLiteral("PositionX")) -
                          values[i - 1].value(QStringLiteral("PositionX"))) > 0.05f;
    }
    EXPECT_EQ(jumps, 0);
}

TEST(DlibClip, ACoveredCameraFindsNoFaceAndSaysNothing)
{
    REQUIRE_PORTRAIT_AND_MODEL();
    LandmarkProgram program(dlibTask());
    CaptureLog log;
    auto tracker = Vexalo::Orvena::MediaPipe::FaceTracker::create();
    QImage black(640, 480, QImage::Format_RGB888);
    black.fill(Qt::black);
    for (int frame = 0; frame < 30; ++frame) {
        tracker->processImage(black);
        ASSERT_EQ(tracker->landmarkCount(), 0u) << frame;
    }
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);
    EXPECT_EQ(log.count(QtCriticalMsg, ""), 0);
}

} // namespace
