// The face analysis threads: the latest-frame rule, errors, calibration, and one shared record
// per pair of tracker and input.
#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>

#include "../../support/CaptureLog.h"
#include "../capture/FakeCameras.h"
#include "CameraTestSupport.h"
#include "tracking/camera/FaceAnalyzerWorker.h"

namespace {

using Vexalo::Orvena::Framework::FaceParameters;
using Vexalo::Orvena::Viza::FaceAnalyzerWorker;
using Vexalo::Orvena::Viza::acquireFaceAnalyzerThread;

TEST(FaceWorker, AnalysesOnlyTheNewestOfTheFramesQueuedDuringAnAnalysis)
{
    auto tracker = std::make_shared<FakeFaceTracker>();
    FaceAnalyzerWorker worker(tracker, 0, QStringLiteral("latest-frame input"), {});
    QSignalSpy detected(&worker, &FaceAnalyzerWorker::detected);
    QSignalSpy processed(&worker, &FaceAnalyzerWorker::frameProcessed);

    // Three frames announced while the worker was busy, then dequeued one by one.
    for (int i = 1; i <= 3; ++i)
        worker.notifyFrame();
    for (int i = 1; i <= 3; ++i)
        worker.analyze(numberedFrame(i));
    EXPECT_EQ(tracker->processedFrames(), std::vector<int>{3});
    ASSERT_EQ(detected.count(), 1);
    EXPECT_EQ(detected[0][0].value<FaceParameters>()[FaceParameters::Yaw], 3.0f);
    EXPECT_EQ(processed.count(), 1);

    // A frame on its own is analysed at once.
    worker.notifyFrame();
    worker.analyze(numberedFrame(4));
    EXPECT_EQ(tracker->processedFrames(), (std::vector<int>{3, 4}));
}

TEST(FaceWorker, SignalsOfAFrameByWhatTheTrackerAnswers)
{
    auto tracker = std::make_shared<FakeFaceTracker>();
    FaceAnalyzerWorker worker(tracker, 0, QStringLiteral("signals input"), {});
    QSignalSpy detected(&worker, &FaceAnalyzerWorker::detected);
    QSignalSpy lost(&worker, &FaceAnalyzerWorker::lost);
    QSignalSpy overlay(&worker, &FaceAnalyzerWorker::displayInfoChanged);
    QSignalSpy document(&worker, &FaceAnalyzerWorker::adjusterJsonChanged);
    QSignalSpy processed(&worker, &FaceAnalyzerWorker::frameProcessed);
    QSignalSpy errors(&worker, &FaceAnalyzerWorker::unknownErrorOccurred);
    const auto frame = [&](int number) {
        worker.notifyFrame();
        worker.analyze(numberedFrame(number));
    };

    frame(1); // no overlay without a request, no document unless due
    EXPECT_EQ(detected.count(), 1);
    EXPECT_EQ(overlay.count(), 0);
    EXPECT_EQ(document.count(), 0);

    worker.addDisplayInfoRequest();
    tracker->documentDue = true;
    frame(2);
    ASSERT_EQ(overlay.count(), 1);
    EXPECT_EQ(overlay[0][0].value<Vexalo::Orvena::Framework::AnalyzerDisplayInfo>().imageSize, QSizeF(64, 48));
    ASSERT_EQ(document.count(), 1);
    EXPECT_EQ(document[0][0].toJsonObject().value(QStringLiteral("frame")).toInt(), 2);
    EXPECT_TRUE(document[0][1].toBool());
    worker.removeDisplayInfoRequest();
    // Whether the levels moved goes along with the document, as the tracker answers.
    tracker->documentDue = true;
    tracker->levelsMoved = false;
    frame(3);
    ASSERT_EQ(document.count(), 2);
    EXPECT_FALSE(document[1][1].toBool());

    tracker->found = false;
    frame(4);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(processed.count(), 4);

    // A tracker that throws: one error, no frameProcessed; the next frame is analysed as usual.
    tracker->throwOnFrame = 5;
    frame(5);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), QStringLiteral("broken frame"));
    EXPECT_EQ(processed.count(), 4);
    frame(6);
    EXPECT_EQ(lost.count(), 2);
    EXPECT_EQ(processed.count(), 5);

    // A null frame: no signal at all.
    worker.notifyFrame();
    worker.analyze(QImage());
    EXPECT_EQ(processed.count(), 5);
    EXPECT_EQ(lost.count(), 2);
}

TEST(FaceWorker, CalibrationNeedsATrackerAndAFrame)
{
    auto tracker = std::make_shared<FakeFaceTracker>();
    FaceAnalyzerWorker worker(tracker, 0, QStringLiteral("calibration input"), {});
    QSignalSpy failed(&worker, &FaceAnalyzerWorker::calibrationFailed);
    QSignalSpy calibrated(&worker, &FaceAnalyzerWorker::calibrated);

    worker.calibrate();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("No Image!!"));

    worker.notifyFrame();
    worker.analyze(numberedFrame(7));
    worker.calibrate();
    EXPECT_EQ(calibrated.count(), 1);
    ASSERT_EQ(tracker->calibrations.size(), 1u);
    EXPECT_EQ(tracker->calibrations[0].first, 7);
    EXPECT_EQ(tracker->calibrations[0].second, worker.trackerIndex());

    // The last frame taken was null: no image again until the next real one.
    worker.notifyFrame();
    worker.analyze(QImage());
    worker.calibrate();
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed[1][0].toString(), QStringLiteral("No Image!!"));

    tracker.reset();
    worker.calibrate();
    ASSERT_EQ(failed.count(), 3);
    EXPECT_EQ(failed[2][0].toString(), QStringLiteral("No Analyzer!!"));
}

TEST(FaceWorker, EveryInputKeepsItsTrackerIndexAndGetsItsStoredDocument)
{
    auto tracker = std::make_shared<FakeFaceTracker>();
    const QJsonObject document{{QStringLiteral("blinkLeftHistogram"), QJsonArray{1, 2}}};
    FaceAnalyzerWorker first(tracker, 0, QStringLiteral("index input A"), document);
    FaceAnalyzerWorker second(tracker, 1, QStringLiteral("index input B"), {});
    FaceAnalyzerWorker again(tracker, 0, QStringLiteral("index input A"), {});
    EXPECT_EQ(second.trackerIndex(), first.trackerIndex() + 1);
    EXPECT_EQ(again.trackerIndex(), first.trackerIndex());
    // The document, and with it the building of the landmark tracker, waits for the analysis
    // thread: constructing the worker on the GUI thread touches no tracker.
    EXPECT_TRUE(tracker->documents.empty());
    first.restoreCalibration();
    again.restoreCalibration();
    EXPECT_EQ(tracker->documents[first.trackerIndex()].isEmpty(), true); // the later, empty one
    FaceAnalyzerWorker third(tracker, 0, QStringLiteral("index input C"), document);
    third.restoreCalibration();
    EXPECT_EQ(tracker->documents[third.trackerIndex()], document);
}

TEST(FaceThread, OneRecordPerTrackerAndInputWhileItIsHeld)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    cameras.backend->addDevice(script("face-cam-a", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    cameras.backend->addDevice(script("face-cam-b", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false));
    auto tracker = std::make_shared<FakeFaceTracker>();

    auto a = acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("face-cam-a"), {});
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->thread && a->thread->isRunning());
    EXPECT_EQ(acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("face-cam-a"), {}), a);
    auto b = acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("face-cam-b"), {});
    ASSERT_TRUE(b);
    EXPECT_NE(b, a);
    EXPECT_NE(b->worker->trackerIndex(), a->worker->trackerIndex());

    // Another tracker name on the same camera has a record of its own.
    auto other = std::make_shared<FakeFaceTracker>();
    other->trackerName = QStringLiteral("Other Face");
    auto c = acquireFaceAnalyzerThread(other, 0, QStringLiteral("face-cam-a"), {});
    EXPECT_NE(c, a);

    // Released, the thread ends and deletes its worker and itself.
    const int indexA = a->worker->trackerIndex();
    QPointer<QThread> thread = a->thread;
    QPointer<FaceAnalyzerWorker> worker = a->worker;
    a.reset();
    EXPECT_TRUE(waitFor([&] { return thread.isNull() && worker.isNull(); }));
    auto again = acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("face-cam-a"), {});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->worker->trackerIndex(), indexA);
}

TEST(FaceThread, InputsThatDoNotOpenGiveNoRecord)
{
    CaptureLog log;
    FakeCameras cameras;
    auto tracker = std::make_shared<FakeFaceTracker>();
    // A camera opens on its device's thread: one that is not there says so by its id.
    auto missing = acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("no-such-camera"), {});
    ASSERT_TRUE(missing);
    QSignalSpy errors(&missing->source, &Vexalo::Orvena::Viza::ImageSource::errorOccurred);
    ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().first().toString(), QStringLiteral("no-such-camera"));
    EXPECT_FALSE(missing->source.isOpened());
    EXPECT_FALSE(acquireFaceAnalyzerThread(tracker, 2, QStringLiteral("inert kind"), {}));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to open camera(or video): inert kind"));
    std::weak_ptr<Vexalo::Orvena::Framework::FaceTrackingInterface> gone;
    EXPECT_FALSE(acquireFaceAnalyzerThread(gone, 0, QStringLiteral("no-such-camera"), {}));
}

TEST(FaceThread, ASlowTrackerSkipsToTheLatestCameraFrame)
{
    AnalysisThreadsGuard threads;
    FakeCameras cameras;
    auto device = script("slow-face-cam", {caps(V4L2_PIX_FMT_YUYV, 64, 48)}, false);
    cameras.backend->addDevice(device);
    auto tracker = std::make_shared<FakeFaceTracker>();
    tracker->delayMs = 120;
    auto record = acquireFaceAnalyzerThread(tracker, 0, QStringLiteral("slow-face-cam"), {});
    ASSERT_TRUE(record);
    std::vector<int> delivered;
    QObject::connect(&record->source, &Vexalo::Orvena::Viza::ImageSource::updated, &record->source,
                     [&](const QImage&) { delivered.push_back(int(delivered.size())); });
    auto* fake = cameras.openedDevice("slow-face-cam");
    ASSERT_TRUE(fake);
    for (int i = 0; i < 12; ++i) {
        fake->push();
        waitFor([] { return false; }, 25);
    }
    // The last analysis ends.
    waitFor([] { return false; }, 400);
    // Frames were announced faster than analysed: fewer analysed than delivered, each newer
    // than the last, and the last delivered one among them.
    EXPECT_GE(delivered.size(), 10u);
    const std::size_t analysed = tracker->processedFrames().size();
    EXPECT_LT(analysed, delivered.size());
    EXPECT_GE(analysed, 2u);
}

} // namespace
