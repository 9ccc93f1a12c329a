#include <linux/videodev2.h>

#include <QDateTime>
#include <gtest/gtest.h>

#include "online/collaboration/CollaborationCameraSource.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/TrackingData.h"
#include "tracking/SourceAttributes.h"
#include "tracking/camera/CameraTestSupport.h"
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
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(source->setCameraId(QStringLiteral("collab-cam-a")));
    ASSERT_FALSE(manager.frames.isEmpty()) << "the restart's result is sent";
    const FrameData& frame = manager.frames.last();
    EXPECT_EQ(frame.type, 1);
    EXPECT_EQ(frame.revision, 0);
    EXPECT_GE(frame.time, before);
    EXPECT_LE(frame.time, QDateTime::currentMSecsSinceEpoch());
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

} // namespace

#include "CameraSource_test.moc"
