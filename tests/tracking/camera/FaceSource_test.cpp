// The face source: what it publishes on restarts, detections and losses, timed by a fake clock,
// and two sources sharing one analysis thread.
#include <linux/videodev2.h>

#include <cmath>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../../support/CaptureLog.h"
#include "../TrackingTestSupport.h"
#include "../capture/FakeCameras.h"
#include "CameraTestSupport.h"
#include "core/settings/Settings.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/FaceAnalyzerWorker.h"

namespace {

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::Framework::SourceParameters;
using Vexalo::Orvena::Viza::AbstractTrackingSource;
using Vexalo::Orvena::Viza::FaceAnalyzerSource;

FaceParameters face(float yaw, float x = 0.0f, float y = 0.0f)
{
    FaceParameters values;
    values[FaceParameters::FaceFound] = 1.0f;
    values[FaceParameters::Yaw] = yaw;
    values[FaceParameters::PositionX] = x;
    values[FaceParameters::PositionY] = y;
    return values;
}

SourceParameters last(const QSignalSpy& spy)
{
    return spy.last()[0].value<SourceParameters>();
}

// A source running on a camera that delivers no frames by itself, so every result in a test is
// the test's own; the fake clock times the hold and the blend.
struct RunningSource
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    TrackingTest::FakeClock clock;
    std::shared_ptr<FakeFaceTracker> tracker = std::make_shared<FakeFaceTracker>();
    std::unique_ptr<FaceAnalyzerSource> source;

    explicit RunningSource(const std::string& id = "face-source-cam")
    {
        cameras.backend->addDevice(script(id, {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
        source = std::make_unique<FaceAnalyzerSource>(nullptr);
        source->setAnalyzer(tracker);
        EXPECT_TRUE(source->setCameraId(QString::fromStdString(id)));
    }
    ~RunningSource() { source.reset(); }
};

TEST(FaceSource, ARestartPublishesOnlyFaceFoundZeroUntilTheFirstDetection)
{
    RunningSource s;
    QSignalSpy published(s.source.get(), &AbstractTrackingSource::parametersChanged);
    ASSERT_TRUE(s.source->setCameraId(QStringLiteral("face-source-cam")));
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(last(published), (SourceParameters{{QStringLiteral("FaceFound"), 0.0f}}));
    EXPECT_EQ(s.source->trackingState(), FaceAnalyzerSource::Initial);

    s.source->setUndetected();
    s.source->setUndetected();
    ASSERT_EQ(published.count(), 3);
    EXPECT_EQ(last(published).size(), 1);

    s.source->setAnalysisResult(face(10.0f));
    EXPECT_EQ(s.source->trackingState(), FaceAnalyzerSource::Tracking);
    EXPECT_EQ(last(published).size(), 15);
    EXPECT_EQ(last(published).value(QStringLiteral("Yaw")), 10.0f);
    EXPECT_EQ(last(published).value(QStringLiteral("FaceFound")), 1.0f);
}

TEST(FaceSource, AStillFaceIsHeldFor250MsThenReportedLostOnce)
{
    RunningSource s;
    s.source->setAnalysisResult(face(10.0f));
    s.source->setAnalysisResult(face(12.0f, 0.01f));
    QSignalSpy published(s.source.get(), &AbstractTrackingSource::parametersChanged);

    struct Step {
        int advanceMs;
        bool publishes;
        float found;
    };
    const Step steps[] = {{0, true, 1.0f}, {100, true, 1.0f}, {149, true, 1.0f}, {1, true, 0.0f}, {100, false, 0.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advanceMs);
        s.clock.advance(step.advanceMs);
        const int before = int(published.count());
        s.source->setUndetected();
        ASSERT_EQ(published.count(), before + (step.publishes ? 1 : 0));
        EXPECT_EQ(s.source->faceParameters()[FaceParameters::FaceFound], step.found);
        EXPECT_EQ(s.source->faceParameters()[FaceParameters::Yaw], 12.0f); // held, not blended away
    }
    EXPECT_EQ(last(published).value(QStringLiteral("FaceFound")), 0.0f);
    EXPECT_EQ(s.source->trackingState(), FaceAnalyzerSource::Lost);
}

TEST(FaceSource, AFaceLeavingThePictureFastIsLostAtOnce)
{
    struct Case {
        float movedX, movedY;
        bool lostAtOnce;
    };
    // The threshold is a movement of 0.05 across the held detections.
    const Case cases[] = {{0.06f, 0.0f, true}, {0.03f, 0.045f, true}, {0.049f, 0.0f, false}, {0.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movedX + c.movedY);
        RunningSource s;
        s.source->setAnalysisResult(face(5.0f));
        s.source->setAnalysisResult(face(6.0f, c.movedX / 2, c.movedY / 2));
        s.source->setAnalysisResult(face(7.0f, c.movedX, c.movedY));
        QSignalSpy published(s.source.get(), &AbstractTrackingSource::parametersChanged);
        s.source->setUndetected();
        ASSERT_EQ(published.count(), 1);
        EXPECT_EQ(last(published).value(QStringLiteral("FaceFound")), c.lostAtOnce ? 0.0f : 1.0f);
        EXPECT_EQ(last(published).value(QStringLiteral("Yaw")), 7.0f);
        s.clock.advance(100);
        s.source->setUndetected();
        EXPECT_EQ(published.count(), c.lostAtOnce ? 1 : 2);
    }
}

TEST(FaceSource, AFaceFoundAgainBlendsOver500MsAndALossWhileRecoveringIsImmediate)
{
    RunningSource s;
    s.source->setAnalysisResult(face(0.0f));
    s.source->setUndetected();
    s.clock.advance(300);
    s.source->setUndetected(); // lost, settled, yaw held at 0
    QSignalSpy published(s.source.get(), &AbstractTrackingSource::parametersChanged);

    struct Step {
        int advanceMs;
        float yaw;
        FaceAnalyzerSource::TrackingState state;
    };
    // Detections of yaw 20 from the held 0: a quarter at 125 ms, half at 250, all at 500.
    const Step steps[] = {{0, 0.0f, FaceAnalyzerSource::Recovering},
                          {125, 5.0f, FaceAnalyzerSource::Recovering},
                          {125, 10.0f, FaceAnalyzerSource::Recovering},
                          {250, 20.0f, FaceAnalyzerSource::Tracking}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advanceMs);
        s.clock.advance(step.advanceMs);
        s.source->setAnalysisResult(face(20.0f));
        EXPECT_EQ(s.source->trackingState(), step.state);
        EXPECT_NEAR(last(published).value(QStringLiteral("Yaw")), step.yaw, 1e-4);
        EXPECT_EQ(last(published).value(QStringLiteral("FaceFound")), 1.0f);
    }

    // Lost again, then found, then lost during the blend: found 0 at once.
    s.clock.advance(10);
    s.source->setUndetected();
    s.clock.advance(300);
    s.source->setUndetected();
    s.source->setAnalysisResult(face(-20.0f));
    ASSERT_EQ(s.source->trackingState(), FaceAnalyzerSource::Recovering);
    s.clock.advance(100);
    s.source->setUndetected();
    EXPECT_EQ(s.source->trackingState(), FaceAnalyzerSource::Lost);
    EXPECT_EQ(last(published).value(QStringLiteral("FaceFound")), 0.0f);
    const int count = int(published.count());
    s.clock.advance(300);
    s.source->setUndetected();
    EXPECT_EQ(published.count(), count);
}

TEST(FaceSource, WithoutAThreadResultsAreIgnoredAndCalibrationSaysNothing)
{
    CaptureLog log;
    FaceAnalyzerSource source(nullptr);
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    EXPECT_EQ(source.type(), AbstractTrackingSource::WebCamera);
    EXPECT_FALSE(source.setVideoFile(QStringLiteral("/nowhere/clip.mkv")));
    EXPECT_EQ(source.type(), AbstractTrackingSource::Video);
    EXPECT_EQ(source.cameraId(), QString());
    EXPECT_FALSE(source.isRunning());
    ASSERT_EQ(published.count(), 1); // the restart's "FaceFound" 0
    source.setAnalysisResult(face(3.0f));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(source.faceParameters()[FaceParameters::Yaw], 0.0f);
    source.calibrate();
    EXPECT_FALSE(log.has(QtInfoMsg, "Calibrate face tracking"));
    EXPECT_FALSE(source.setCameraId(QStringLiteral("some camera"))); // no tracker bound
    EXPECT_EQ(source.type(), AbstractTrackingSource::WebCamera);
}

TEST(FaceSource, TwoSourcesOnOneCameraShareOneThreadAndSmoothIndependently)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("shared-face-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    auto tracker = std::make_shared<FakeFaceTracker>();
    FaceAnalyzerSource first(nullptr), second(nullptr);
    first.setAnalyzer(tracker);
    second.setAnalyzer(tracker);
    ASSERT_TRUE(first.setCameraId(QStringLiteral("shared-face-cam")));
    ASSERT_TRUE(second.setCameraId(QStringLiteral("shared-face-cam")));
    auto record = Vexalo::Orvena::Viza::acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("shared-face-cam"), {});
    EXPECT_EQ(record.use_count(), 3); // both sources and this test

    QSignalSpy firstValues(&first, &AbstractTrackingSource::parametersChanged);
    QSignalSpy secondValues(&second, &AbstractTrackingSource::parametersChanged);
    QSignalSpy firstOverlay(&first, &FaceAnalyzerSource::displayInfoChanged);
    QSignalSpy secondOverlay(&second, &FaceAnalyzerSource::displayInfoChanged);
    first.setDisplayInfoEnabled(true);
    auto* device = cameras.openedDevice("shared-face-cam");
    ASSERT_TRUE(device);
    device->push();
    ASSERT_TRUE(waitFor([&] { return firstValues.count() >= 1 && secondValues.count() >= 1 && firstOverlay.count() >= 1; }));
    EXPECT_EQ(tracker->processedFrames().size(), 1u); // one analysis serves both
    EXPECT_EQ(secondOverlay.count(), 0);
    EXPECT_EQ(last(firstValues).value(QStringLiteral("FaceFound")), 1.0f);

    // Restarting one starts its smoothing over; the other keeps tracking on the same thread.
    ASSERT_TRUE(second.setCameraId(QStringLiteral("shared-face-cam")));
    EXPECT_EQ(second.trackingState(), FaceAnalyzerSource::Initial);
    EXPECT_EQ(first.trackingState(), FaceAnalyzerSource::Tracking);
    EXPECT_EQ(record.use_count(), 3);
    EXPECT_EQ(last(secondValues), (SourceParameters{{QStringLiteral("FaceFound"), 0.0f}}));

    // The overlay keeps coming while one of the two still asks for it.
    second.setDisplayInfoEnabled(true);
    first.setDisplayInfoEnabled(false);
    device->push();
    ASSERT_TRUE(waitFor([&] { return secondOverlay.count() >= 1; }));
    EXPECT_EQ(firstOverlay.count(), 1);
}

TEST(FaceSource, CalibrationReachesTheTrackerOnTheAnalysisThread)
{
    RunningSource s("calibrated-face-cam");
    CaptureLog log;
    auto* device = s.cameras.openedDevice("calibrated-face-cam");
    QSignalSpy processed(s.source.get(), &FaceAnalyzerSource::frameProcessed);
    device->push();
    ASSERT_TRUE(waitFor([&] { return processed.count() >= 1; }));
    s.source->calibrate();
    EXPECT_TRUE(log.has(QtInfoMsg, "Calibrate face tracking"));
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard lock(s.tracker->mutex);
        return s.tracker->calibrations.size() == 1;
    }));
}

} // namespace

namespace {

using Vexalo::Orvena::Viza::Settings;
namespace Adjuster = Vexalo::Orvena::Viza::Adjuster;

TEST(FaceSource, AdjustersAndTheCalibrationDocumentComeFromAndGoToTheSettings)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("adjusted-face-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    Settings settings(nullptr);
    const QString device = QStringLiteral("adjusted-face-cam");
    settings.setAdjusterParameter(QStringLiteral("Fake Face"), device, Adjuster::Parameter(QStringLiteral("Yaw"), 10.0f, 1.0f, 2.0f));
    const QJsonObject stored{{QStringLiteral("stored"), 1}};
    settings.setAdjusterJson(QStringLiteral("Fake Face"), device, stored);

    auto tracker = std::make_shared<FakeFaceTracker>();
    FaceAnalyzerSource source(&settings);
    source.setAnalyzer(tracker);
    ASSERT_TRUE(source.setCameraId(device));
    // The worker handed the stored document to the tracker for its index, on its thread.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(tracker->mutex);
        return tracker->documents.size() == 1u;
    }));
    EXPECT_EQ(tracker->documents.begin()->second, stored);

    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    source.setAnalysisResult(face(30.0f));
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("Yaw")), (30.0f - 10.0f) * 2.0f);
    EXPECT_FLOAT_EQ(source.relativeParameters().value(QStringLiteral("Yaw")), 20.0f);

    // A change for another device or tracker leaves this source alone; one for its pair takes
    // effect with the next values.
    settings.setAdjusterParameter(QStringLiteral("Fake Face"), QStringLiteral("other"), Adjuster::Parameter(QStringLiteral("Yaw"), 0.0f, 1.0f, 5.0f));
    settings.setAdjusterParameter(QStringLiteral("Other Face"), device, Adjuster::Parameter(QStringLiteral("Yaw"), 0.0f, 1.0f, 5.0f));
    source.setAnalysisResult(face(30.0f));
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("Yaw")), 40.0f);
    settings.setAdjusterParameter(QStringLiteral("Fake Face"), device, Adjuster::Parameter(QStringLiteral("Yaw"), 0.0f, 1.0f, 1.0f));
    source.setAnalysisResult(face(30.0f));
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("Yaw")), 30.0f);

    // The tracker's document, when due, is stored under the same pair, once per change.
    QSignalSpy documents(&settings, &Settings::adjusterJsonChanged);
    tracker->documentDue = true;
    QSignalSpy processed(&source, &FaceAnalyzerSource::frameProcessed);
    cameras.openedDevice("adjusted-face-cam")->push();
    ASSERT_TRUE(waitFor([&] { return processed.count() >= 1 && documents.count() >= 1; }));
    const QJsonObject written = settings.adjuster(QStringLiteral("Fake Face"), device).json;
    EXPECT_TRUE(written.contains(QStringLiteral("frame")));
    source.setAdjusterJson(written);
    EXPECT_EQ(documents.count(), 1);
}

TEST(FaceSource, TheBlinkStepsFollowTheirSwitches)
{
    RunningSource s("blink-face-cam");
    Settings settings(nullptr);
    FaceAnalyzerSource source(&settings);
    source.setAnalyzer(s.tracker);
    ASSERT_TRUE(source.setCameraId(QStringLiteral("blink-face-cam")));
    QSignalSpy published(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy rows(&source, &AbstractTrackingSource::rowChanged);
    // The row the models take holds what the named set holds, after every step.
    const auto sameRow = [&] {
        ASSERT_EQ(rows.count(), published.count());
        EXPECT_EQ(rows.last()[0].value<Vexalo::Orvena::Framework::SourceRow>().toParameters(), last(published));
    };
    settings.setAdjusterParameter(QStringLiteral("Fake Face"), QStringLiteral("blink-face-cam"),
                                  Adjuster::Parameter(QStringLiteral("Yaw"), 5.0f, 1.0f, 2.0f));
    FaceParameters turned = face(-25.0f);
    turned[FaceParameters::EyeOpenLeft] = 0.9f;
    turned[FaceParameters::EyeOpenRight] = 0.2f;
    source.setAnalysisResult(turned);
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("EyeOpenRight")), 0.2f);
    sameRow();
    // Turned far to one side, both eyes take the left eye's value.
    settings.setNonFrontalBlinkSyncEnabled(true);
    source.setAnalysisResult(turned);
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("EyeOpenRight")), 0.9f);
    sameRow();
    // Held open while turned.
    settings.setNonFrontalBlinkSimplificationEnabled(true);
    source.setAnalysisResult(turned);
    source.setAnalysisResult(turned);
    EXPECT_FLOAT_EQ(last(published).value(QStringLiteral("EyeOpenLeft")), 1.0f);
    sameRow();
}

} // namespace
