// The hands worker's naming of the tracker's record, the hands source's neutral values for lost
// hands, and the shared hands thread on a camera.
#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../../support/CaptureLog.h"
#include "../capture/FakeCameras.h"
#include "CameraTestSupport.h"
#include "core/settings/Settings.h"
#include "tracking/HandsParameters.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/camera/HandsAnalyzerWorker.h"

namespace {

using H = Vexalo::Orvena::Framework::HandsParameters;
using Vexalo::Orvena::Framework::SourceParameters;
using Vexalo::Orvena::Viza::AbstractTrackingSource;
using Vexalo::Orvena::Viza::HandsAnalyzerSource;
using Vexalo::Orvena::Viza::HandsAnalyzerWorker;

QString name(int type)
{
    return H::typeName(type);
}

struct WorkerRig
{
    std::shared_ptr<FakeHandsTracker> tracker = std::make_shared<FakeHandsTracker>();
    HandsAnalyzerWorker worker{tracker, QStringLiteral("hands worker camera")};
    QSignalSpy detected{&worker, &HandsAnalyzerWorker::detected};
    QSignalSpy lost{&worker, &HandsAnalyzerWorker::lost};
    QSignalSpy processed{&worker, &HandsAnalyzerWorker::frameProcessed};
    int frames = 0;

    SourceParameters frame()
    {
        worker.notifyFrame();
        worker.analyze(numberedFrame(++frames));
        return detected.isEmpty() ? SourceParameters{} : detected.last()[0].value<SourceParameters>();
    }
};

TEST(HandsWorker, TheRecordsHalvesAreExchangedAndNamedByEachHandsState)
{
    WorkerRig rig;
    // The tracker's left half describes the hand the library labels right.
    rig.tracker->record[H::HandLeftFound] = 1.0f;
    rig.tracker->record[H::HandLeftPositionX] = 0.5f;
    rig.tracker->record[H::HandRightFound] = 1.0f;
    rig.tracker->record[H::HandRightPositionX] = -0.25f;
    rig.tracker->record[H::HandRightFingerPinky] = 0.3f;
    rig.tracker->record[H::HandBothFound] = 1.0f;
    rig.tracker->record[H::HandDistance] = 0.7f;

    // Only the hand the library labels left (the tracker's right set) is detected.
    rig.tracker->rightState = 2;
    rig.tracker->leftState = 0;
    SourceParameters values = rig.frame();
    EXPECT_EQ(values.value(name(H::HandLeftPositionX)), -0.25f);
    EXPECT_EQ(values.value(name(H::HandLeftFingerPinky)), 0.3f);
    EXPECT_EQ(values.value(name(H::HandLeftFound)), 1.0f);
    for (int i = H::HandLeftFound; i <= H::HandLeftFingerPinky; ++i)
        EXPECT_TRUE(values.contains(name(i))) << name(i).toStdString();
    EXPECT_EQ(values.value(name(H::HandRightFound)), 0.0f);
    EXPECT_FALSE(values.contains(name(H::HandRightPositionX)));
    EXPECT_EQ(values.value(name(H::HandBothFound)), 0.0f);
    EXPECT_FALSE(values.contains(name(H::HandDistance)));
    EXPECT_EQ(values.size(), 13 + 2);

    // Both detected: both-hands values from the record; then one held (state 1): its values
    // and the both-hands values repeat the last ones.
    rig.tracker->leftState = 2;
    values = rig.frame();
    EXPECT_EQ(values.value(name(H::HandRightPositionX)), 0.5f);
    EXPECT_EQ(values.value(name(H::HandDistance)), 0.7f);
    EXPECT_EQ(values.size(), 28);
    {
        std::lock_guard lock(rig.tracker->mutex);
        rig.tracker->record[H::HandLeftPositionX] = 0.9f;
        rig.tracker->record[H::HandRightPositionX] = 0.1f;
        rig.tracker->record[H::HandDistance] = 0.2f;
    }
    rig.tracker->leftState = 1;
    values = rig.frame();
    EXPECT_EQ(values.value(name(H::HandRightPositionX)), 0.5f); // held
    EXPECT_EQ(values.value(name(H::HandLeftPositionX)), 0.1f);  // detected
    EXPECT_EQ(values.value(name(H::HandDistance)), 0.7f);       // held

    // No hand present any more: lost().
    rig.tracker->present = false;
    const int detections = int(rig.detected.count());
    rig.frame();
    EXPECT_EQ(rig.lost.count(), 1);
    EXPECT_EQ(rig.detected.count(), detections);
    EXPECT_EQ(rig.processed.count(), 4);
}

TEST(HandsWorker, LatestFrameErrorsAndCalibration)
{
    WorkerRig rig;
    QSignalSpy errors(&rig.worker, &HandsAnalyzerWorker::unknownErrorOccurred);
    QSignalSpy failed(&rig.worker, &HandsAnalyzerWorker::calibrationFailed);
    QSignalSpy calibrated(&rig.worker, &HandsAnalyzerWorker::calibrated);
    QSignalSpy overlay(&rig.worker, &HandsAnalyzerWorker::displayInfoChanged);

    rig.worker.calibrate();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("No Image!!"));

    for (int i = 0; i < 3; ++i)
        rig.worker.notifyFrame();
    for (int i = 1; i <= 3; ++i)
        rig.worker.analyze(numberedFrame(i));
    EXPECT_EQ(rig.tracker->processedFrames(), std::vector<int>{3});
    EXPECT_EQ(overlay.count(), 0);

    rig.worker.addDisplayInfoRequest();
    rig.tracker->throwOnFrame = 4;
    rig.worker.notifyFrame();
    rig.worker.analyze(numberedFrame(4));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), QStringLiteral("broken hands"));
    EXPECT_EQ(rig.processed.count(), 1);
    rig.worker.notifyFrame();
    rig.worker.analyze(numberedFrame(5));
    EXPECT_EQ(rig.processed.count(), 2);
    ASSERT_EQ(overlay.count(), 1);
    // The overlays go out as the tracker gives them, not exchanged.
    EXPECT_EQ(overlay[0][0].value<Vexalo::Orvena::Framework::AnalyzerDisplayInfo>().imageSize, QSizeF(1, 1));

    rig.worker.calibrate();
    EXPECT_EQ(calibrated.count(), 1);
    rig.tracker.reset();
    rig.worker.calibrate();
    EXPECT_EQ(failed.last()[0].toString(), QStringLiteral("No Analyzer!!"));
}

TEST(HandsSource, WithoutACameraEveryHandPublishesItsNeutralValues)
{
    HandsAnalyzerSource source(nullptr);
    EXPECT_EQ(source.type(), AbstractTrackingSource::Hands);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy rows(&source, &AbstractTrackingSource::rowChanged);
    EXPECT_FALSE(source.setCameraId(QString()));
    EXPECT_FALSE(source.isRunning());
    ASSERT_EQ(published.count(), 1);
    const SourceParameters values = published.last()[0].value<SourceParameters>();
    EXPECT_EQ(values.size(), 28);
    // The same values as the rows of the left hand, the right hand and both, in that order.
    ASSERT_EQ(rows.count(), 3);
    SourceParameters fromRows;
    for (int group = 0; group < H::GroupCount; ++group) {
        const auto row = rows[group][0].value<Vexalo::Orvena::Framework::SourceRow>();
        EXPECT_EQ(row.layout(), H::layout(H::Group(group)));
        fromRows.merge(row.toParameters());
    }
    EXPECT_EQ(fromRows, values);
    EXPECT_EQ(H::layout(H::LeftHand)->ids().first(), name(H::HandLeftFound));
    EXPECT_EQ(H::layout(H::RightHand)->ids().first(), name(H::HandRightFound));
    EXPECT_EQ(H::layout(H::BothHands)->ids().first(), name(H::HandBothFound));
    for (int side : {int(H::HandLeftFound), int(H::HandRightFound)}) {
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(values.value(name(side + i)), 0.0f) << name(side + i).toStdString();
        for (int i = 7; i <= 12; ++i)
            EXPECT_EQ(values.value(name(side + i)), 1.0f) << name(side + i).toStdString();
    }
    EXPECT_EQ(values.value(name(H::HandBothFound)), 0.0f);
    EXPECT_EQ(values.value(name(H::HandDistance)), 1.0f);

    // Results that arrive while not running are dropped.
    source.setAnalysisResult(SourceParameters{{name(H::HandLeftFound), 1.0f}});
    EXPECT_EQ(published.count(), 1);
}

TEST(HandsSource, OneDetectedHandAndTheOtherAtItsDefaultsThroughASharedThread)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("hands-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    auto tracker = std::make_shared<FakeHandsTracker>();
    tracker->record[H::HandRightFound] = 1.0f;
    tracker->record[H::HandRightPositionX] = 0.4f;
    tracker->record[H::HandRightFingerIndex] = 0.2f;
    tracker->rightState = 2; // the library's left hand
    tracker->leftState = 0;

    HandsAnalyzerSource first(nullptr), second(nullptr);
    first.setAnalyzer(tracker);
    second.setAnalyzer(tracker);
    ASSERT_TRUE(first.setCameraId(QStringLiteral("hands-cam")));
    ASSERT_TRUE(second.setCameraId(QStringLiteral("hands-cam")));
    EXPECT_EQ(Vexalo::Orvena::Viza::acquireHandsAnalyzerThread(tracker, QStringLiteral("hands-cam")).use_count(), 3);

    QSignalSpy values(&first, &AbstractTrackingSource::parametersChanged);
    QSignalSpy secondValues(&second, &AbstractTrackingSource::parametersChanged);
    QSignalSpy overlay(&second, &HandsAnalyzerSource::displayInfoChanged);
    second.setDisplayInfoEnabled(true);
    cameras.openedDevice("hands-cam")->push();
    ASSERT_TRUE(waitFor([&] { return values.count() >= 1 && secondValues.count() >= 1 && overlay.count() >= 1; }));
    EXPECT_EQ(tracker->processedFrames().size(), 1u);
    const SourceParameters v = values.last()[0].value<SourceParameters>();
    EXPECT_EQ(v.value(name(H::HandLeftFound)), 1.0f);
    EXPECT_EQ(v.value(name(H::HandLeftPositionX)), 0.4f);
    EXPECT_EQ(v.value(name(H::HandLeftFingerIndex)), 0.2f);
    EXPECT_EQ(v.value(name(H::HandRightFound)), 0.0f);
    EXPECT_EQ(v.value(name(H::HandRightFingerIndex)), 1.0f);
    EXPECT_EQ(v.value(name(H::HandBothFound)), 0.0f);
    EXPECT_EQ(v.value(name(H::HandDistance)), 1.0f);
    const auto left = overlay.last()[0].value<Vexalo::Orvena::Framework::AnalyzerDisplayInfo>();
    const auto right = overlay.last()[1].value<Vexalo::Orvena::Framework::AnalyzerDisplayInfo>();
    EXPECT_EQ(left.imageSize, QSizeF(1, 1));
    EXPECT_EQ(right.imageSize, QSizeF(2, 2));
}

TEST(HandsSource, ACameraThatDoesNotOpenSaysSoByItsId)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    auto tracker = std::make_shared<FakeHandsTracker>();
    HandsAnalyzerSource source(nullptr);
    source.setAnalyzer(tracker);
    QSignalSpy errors(&source, &AbstractTrackingSource::errorOccurred);
    // The camera opens on its device's thread; its owner hears of the failure as of a camera
    // that stopped.
    EXPECT_TRUE(source.setCameraId(QStringLiteral("missing-hands-cam")));
    ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().first().toString(), QStringLiteral("missing-hands-cam"));
}

TEST(HandsSource, ACameraWithoutPermissionIsNotRunning)
{
    CaptureLog log;
    FakeCameras cameras;
    Vexalo::Orvena::Viza::CameraPermission::setStatus(Vexalo::Orvena::Viza::CameraPermission::Denied);
    auto tracker = std::make_shared<FakeHandsTracker>();
    HandsAnalyzerSource source(nullptr);
    source.setAnalyzer(tracker);
    EXPECT_FALSE(source.setCameraId(QStringLiteral("denied-hands-cam")));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to open camera: denied-hands-cam"));
}

} // namespace

namespace {

TEST(HandsSource, TheUsersCalibrationMovesFoundValuesButNotTheDefaultsOfALostHand)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("calibrated-hands-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    Vexalo::Orvena::Viza::Settings settings(nullptr);
    namespace Adjuster = Vexalo::Orvena::Viza::Adjuster;
    const QString device = QStringLiteral("calibrated-hands-cam");
    settings.setAdjusterParameter(QStringLiteral("Fake Hands"), device, Adjuster::Parameter(name(H::HandLeftPositionX), 0.2f));
    settings.setAdjusterParameter(QStringLiteral("Fake Hands"), device, Adjuster::Parameter(name(H::HandLeftAngleY), 10.0f, 1.0f, 2.0f));
    auto tracker = std::make_shared<FakeHandsTracker>();
    HandsAnalyzerSource source(&settings);
    source.setAnalyzer(tracker);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    ASSERT_TRUE(source.setCameraId(device));

    // The restart publishes the lost hands at their registered defaults.
    SourceParameters values = published.last()[0].value<SourceParameters>();
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftPositionX)), 0.0f);
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftAngleY)), 0.0f);

    source.setAnalysisResult(SourceParameters{{name(H::HandLeftFound), 1.0f},
                                              {name(H::HandLeftPositionX), 0.5f},
                                              {name(H::HandLeftAngleY), 30.0f},
                                              {name(H::HandRightFound), 0.0f},
                                              {name(H::HandBothFound), 0.0f}});
    values = published.last()[0].value<SourceParameters>();
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftPositionX)), 0.3f);
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftAngleY)), (30.0f - 10.0f) * 2.0f);
    EXPECT_FLOAT_EQ(source.relativeParameters().value(name(H::HandLeftAngleY)), 20.0f);

    // A change for another camera is not this source's.
    settings.setAdjusterParameter(QStringLiteral("Fake Hands"), QStringLiteral("other"), Adjuster::Parameter(name(H::HandLeftPositionX), 0.5f));
    source.setAnalysisResult(SourceParameters{{name(H::HandLeftFound), 1.0f}, {name(H::HandLeftPositionX), 0.5f}});
    EXPECT_FLOAT_EQ(published.last()[0].value<SourceParameters>().value(name(H::HandLeftPositionX)), 0.3f);

    source.setUndetected();
    values = published.last()[0].value<SourceParameters>();
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftPositionX)), 0.0f);
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftAngleY)), 0.0f);
    EXPECT_FLOAT_EQ(values.value(name(H::HandLeftOpen)), 1.0f);
    EXPECT_FLOAT_EQ(values.value(name(H::HandDistance)), 1.0f);
}

} // namespace
