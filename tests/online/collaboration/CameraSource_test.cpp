#include <linux/videodev2.h>

#include <algorithm>

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include "../../tracking/mediapipe/LandmarkFixture.h"
#include "online/collaboration/CollaborationCameraSource.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/TrackingData.h"
#include "tracking/SourceAttributes.h"
#include "tracking/camera/CameraTestSupport.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/capture/FakeCameras.h"

namespace {

using Vexalo::Orvena::Photon::FrameData;
using Vexalo::Orvena::Viza::CollaborationCameraSource;
using Vexalo::Orvena::Viza::CommonDataReceiver;
using Vexalo::Orvena::Viza::Collaboration::TrackingData;

// What the camera source needs of the collaboration manager: the frame sink and the camera
// switch.
class FakeManager : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE bool sendFrameData(const Vexalo::Orvena::Photon::FrameData& frame)
    {
        frames.append(frame);
        return true;
    }
    QList<FrameData> frames;

signals:
    void cameraDeviceIdChanged(const QString& deviceId);
};

TEST(CollaborationCameraSource, EachAnalysisResultGoesOutAsATrackingFrameAndTheManagerSwitchesTheCamera)
{
    using Vexalo::Orvena::Framework::SourceAttributes;
    if (!SourceAttributes::isRegistered(QStringLiteral("EyeOpenLeft")))
        SourceAttributes::append({QStringLiteral("EyeOpenLeft"), QStringLiteral("test"), QString(), 1, 0, 1, false});
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("collab-cam-a", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    cameras.backend->addDevice(script("collab-cam-b", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    auto tracker = std::make_shared<FakeFaceTracker>();
    FakeManager manager;
    auto source = std::make_unique<CollaborationCameraSource>(&manager, nullptr);
    EXPECT_EQ(source->type(), 1);
    source->setAnalyzer(tracker);
    // Frames carry the wall clock, which the system may set back a little while the test
    // runs (a loaded CI machine's clock was stepped back a millisecond): a second's leeway.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 1000;
    ASSERT_TRUE(source->setCameraId(QStringLiteral("collab-cam-a")));
    ASSERT_FALSE(manager.frames.isEmpty()) << "the restart's result is sent";
    const FrameData& frame = manager.frames.last();
    EXPECT_EQ(frame.type, 1);
    EXPECT_EQ(frame.revision, 0);
    EXPECT_GE(frame.time, before);
    EXPECT_LE(frame.time, QDateTime::currentMSecsSinceEpoch() + 1000);
    EXPECT_EQ(frame.floatChanges.size(), 78);
    CommonDataReceiver receiver;
    receiver.apply(frame);
    // Not among the analysis's values: its attribute's default goes out.
    EXPECT_EQ(receiver.frame().floatValues.value(TrackingData::EyeOpenLeft),
              SourceAttributes::attribute(QStringLiteral("EyeOpenLeft")).base);

    const qsizetype sent = manager.frames.size();
    emit manager.cameraDeviceIdChanged(QStringLiteral("collab-cam-b"));
    EXPECT_GT(manager.frames.size(), sent) << "the switch restarts the analysis, whose result is sent";
    source.reset();
}

// The real analysis: the synthetic turning head read through the landmark library's dot
// back-end, its results sent as they come, until the manager switches to the still face.
TEST(CollaborationCameraSource, TheSyntheticTurningHeadGoesOutFrameByFrameUntilTheManagerSwitchesToTheStillFace)
{
    LandmarkProgram program(QStringLiteral("backend = fiducial\n"));
    AnalysisThreadsGuard threads;
    auto mesh = std::make_shared<Vexalo::Orvena::Viza::MediaPipeFaceMesh>();
    FakeManager manager;
    auto source = std::make_unique<CollaborationCameraSource>(&manager, nullptr);
    source->setAnalyzer(mesh);
    // Frames carry the wall clock, which the system may set back a little while the test
    // runs (a loaded CI machine's clock was stepped back a millisecond): a second's leeway.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 1000;
    ASSERT_TRUE(source->setCameraId(QStringLiteral("synthetic:turn")));

    CommonDataReceiver receiver;
    qsizetype read = 0;
    // The yaw of the next `count` frames, each merged as the room's receiver merges it.
    const auto yaws = [&](int count) {
        QList<float> values;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (; read < manager.frames.size(); ++read) {
                    const FrameData& frame = manager.frames[read];
                    EXPECT_EQ(frame.type, 1);
                    EXPECT_EQ(frame.revision, 0);
                    EXPECT_GE(frame.time, before);
                    EXPECT_LE(frame.time, QDateTime::currentMSecsSinceEpoch() + 1000);
                    if (receiver.apply(frame))
                        values << receiver.frame().floatValues[TrackingData::Yaw];
                }
                return values.size() >= count;
            },
            30000));
        return values;
    };
    const auto range = [](const QList<float>& values) {
        const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
        return values.isEmpty() ? 0.0f : *high - *low;
    };
    // A late joiner's receiver is complete within ten frames of the 78 floats.
    yaws(1);
    EXPECT_LE(read, 10);
    // Over a second and a half the head turns by far more than a few degrees.
    EXPECT_GT(range(yaws(45)), 5.0f);

    emit manager.cameraDeviceIdChanged(QStringLiteral("synthetic:face"));
    yaws(15);
    EXPECT_LT(range(yaws(30)), 2.0f) << "the still face after the switch";
    source.reset();
}

} // namespace

#include "CameraSource_test.moc"
