#include <cmath>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "LandmarkFixture.h"
#include "support/CaptureLog.h"
#include "tracking/mediapipe/FaceTracker.h"

namespace {

using Vexalo::Orvena::MediaPipe::FaceTracker;

// A scripted face that blinks, speaks and turns, so every sampler and several cells learn.
QString livelyFace(int frames)
{
    std::vector<HeadPose> poses;
    for (int i = 0; i < frames; ++i) {
        HeadPose pose;
        pose.yawDegrees = float(30.0 * std::sin(i * 0.05));
        pose.pitchDegrees = float(15.0 * std::sin(i * 0.031));
        pose.eyeOpening = i % 40 < 3 ? 0.0f : 1.0f;
        pose.mouthOpening = float(0.5 + 0.5 * std::sin(i * 0.2));
        pose.mouthWidening = float(0.3 * std::sin(i * 0.07));
        poses.push_back(pose);
    }
    return syntheticFace(poses);
}

std::unique_ptr<FaceTracker> trackerAfter(int frames, std::vector<int>* dueFrames = nullptr)
{
    auto tracker = FaceTracker::create();
    EXPECT_TRUE(tracker->hasHandle());
    std::int64_t now = 0;
    tracker->setClock([&now] { return now += 33; });
    const QImage frame(64, 48, QImage::Format_RGB888);
    for (int i = 1; i <= frames; ++i) {
        tracker->processImage(frame);
        if (dueFrames && tracker->calibrationDue())
            dueFrames->push_back(i);
    }
    tracker->setClock({});
    return tracker;
}

qsizetype numbersIn(const QJsonValue& value)
{
    if (value.isArray()) {
        qsizetype n = 0;
        for (const QJsonValue& element : value.toArray())
            n += numbersIn(element);
        return n;
    }
    if (value.isObject()) {
        qsizetype n = 0;
        for (const QJsonValue& element : value.toObject())
            n += numbersIn(element);
        return n;
    }
    return value.isDouble() ? 1 : 0;
}

TEST(CalibrationDocument, SaveIsDueWhenAPlainSamplerFillsAndEvery200GridSamples)
{
    LandmarkProgram program(livelyFace(1000));
    std::vector<int> due;
    trackerAfter(1000, &due);
    // The three mouth samplers fill at 60 frames, the blink samplers at 900; the grids count 200s.
    EXPECT_EQ(due, (std::vector<int>{60, 200, 400, 600, 800, 900, 1000}));
}

// A document is worth writing out at once only when a level it sets moved: the histograms
// change with every sample, the levels in whole bins.
TEST(CalibrationDocument, OnlyALevelMovedByABinMakesTheDocumentWorthWriting)
{
    // A face that turns and speaks for a while, then rests in one pose.
    std::vector<HeadPose> poses;
    for (int i = 0; i < 2000; ++i) {
        HeadPose pose;
        if (i < 600) {
            pose.yawDegrees = float(30.0 * std::sin(i * 0.05));
            pose.mouthOpening = float(0.5 + 0.5 * std::sin(i * 0.2));
        }
        poses.push_back(pose);
    }
    LandmarkProgram program(syntheticFace(poses));
    auto tracker = FaceTracker::create();
    std::int64_t now = 0;
    tracker->setClock([&now] { return now += 33; });
    const QImage frame(64, 48, QImage::Format_RGB888);
    std::vector<bool> moved;
    for (int i = 1; i <= 2000; ++i) {
        tracker->processImage(frame);
        if (tracker->calibrationDue())
            moved.push_back(tracker->takeCalibrationMoved());
    }
    tracker->setClock({});
    ASSERT_GE(moved.size(), 8u);
    EXPECT_TRUE(moved.front()) << "the first document is always worth writing";
    // Resting in one pose, the levels settle: the last documents move none.
    EXPECT_FALSE(moved[moved.size() - 1]);
    EXPECT_FALSE(moved[moved.size() - 2]);

    // A document read back has its levels stored already; one bin of one cell moves them.
    auto restored = FaceTracker::create();
    restored->fromJson(tracker->toJson());
    EXPECT_FALSE(restored->takeCalibrationMoved());
    restored->samplers().adaptiveMouthOpen.level[7] += 1.0f / float(Vexalo::Orvena::MediaPipe::kHistogramBins);
    EXPECT_TRUE(restored->takeCalibrationMoved());
    EXPECT_FALSE(restored->takeCalibrationMoved());
}

TEST(CalibrationDocument, AFreshTrackerWritesOnlyTheCellObjects)
{
    LandmarkProgram program(livelyFace(10));
    const QJsonObject document = trackerAfter(10)->toJson();
    EXPECT_EQ(document.keys(), (QStringList{"adaptiveBlinkLeft", "adaptiveBlinkRight", "adaptiveBrowLeft",
                                            "adaptiveBrowRight", "adaptiveMouthOpen", "adaptiveMouthSpreadNeg",
                                            "adaptiveMouthSpreadPos"}));
    const QJsonObject cells = document.value("adaptiveMouthOpen").toObject();
    EXPECT_EQ(cells.value("n").toInt(), 10);
    EXPECT_NEAR(cells.value("t").toDouble(), 9 * 0.033, 1e-5);
    EXPECT_EQ(cells.value("ch").toArray().size(), 7680);
    EXPECT_EQ(cells.value("cw").toArray().size(), 30);
    EXPECT_EQ(cells.value("cv").toArray().size(), 30);
}

TEST(CalibrationDocument, AFullDocumentReadsBackIntoAFreshTrackerUnchanged)
{
    LandmarkProgram program(livelyFace(1000));
    auto learned = trackerAfter(1000);
    const QJsonObject document = learned->toJson();
    EXPECT_EQ(numbersIn(document), 55474);
    EXPECT_EQ(document.size(), 12);

    // Through the settings' text form and back.
    const QJsonObject stored = QJsonDocument::fromJson(QJsonDocument(document).toJson(QJsonDocument::Compact)).object();
    auto restored = FaceTracker::create();
    restored->fromJson(stored);
    EXPECT_EQ(restored->toJson(), document);

    const auto& a = learned->samplers();
    const auto& b = restored->samplers();
    EXPECT_EQ(a.blinkLeft.bins, b.blinkLeft.bins);
    EXPECT_EQ(b.blinkLeft.count, 900);
    EXPECT_FLOAT_EQ(a.blinkLeft.openLevel, b.blinkLeft.openLevel);
    EXPECT_FLOAT_EQ(a.blinkLeft.closedLevel, b.blinkLeft.closedLevel);
    EXPECT_FLOAT_EQ(a.mouthSpreadNeg.mode, b.mouthSpreadNeg.mode);
    EXPECT_EQ(a.adaptiveBlinkRight.histogram, b.adaptiveBlinkRight.histogram);
    EXPECT_EQ(a.adaptiveBrowLeft.cellWeight, b.adaptiveBrowLeft.cellWeight);
    EXPECT_EQ(a.adaptiveMouthOpen.cellTime, b.adaptiveMouthOpen.cellTime);
    EXPECT_EQ(a.adaptiveMouthOpen.sampleCount, b.adaptiveMouthOpen.sampleCount);
    // The levels are recomputed from the histograms, as a level update would compute them.
    auto recomputed = a.adaptiveBlinkLeft;
    recomputed.updateLevels();
    EXPECT_EQ(b.adaptiveBlinkLeft.level, recomputed.level);
    EXPECT_EQ(b.adaptiveBlinkLeft.closedLevel, recomputed.closedLevel);
    auto brow = a.adaptiveBrowRight;
    brow.updateLevels();
    EXPECT_EQ(b.adaptiveBrowRight.level, brow.level);
    // The plain brow samplers are not kept: they start afresh.
    EXPECT_EQ(b.browLeft.count, 0);

    // A restored mouth sampler is full and ignores new samples until a calibration.
    const auto bins = b.mouthOpen.bins;
    const QImage frame(64, 48, QImage::Format_RGB888);
    restored->processImage(frame);
    EXPECT_EQ(restored->samplers().mouthOpen.bins, bins);
    restored->resetCalibration();
    restored->processImage(frame);
    EXPECT_EQ(restored->samplers().mouthOpen.count, 1);
}

QJsonArray numbers(int count, double value = 1.0)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(value);
    return array;
}

QJsonObject cellObject(int histogramSize = 7680, int weights = 30, int times = 30)
{
    return QJsonObject{{"n", 7}, {"t", 2.5}, {"ch", numbers(histogramSize, 3.0)}, {"cw", numbers(weights)},
                       {"cv", numbers(times, 0.5)}};
}

TEST(CalibrationDocument, DamagedDocumentsAreRefusedPartByPart)
{
    LandmarkProgram program(livelyFace(10));
    const struct {
        const char* name;
        QJsonObject document;
        const char* warning;
        bool blinkRightApplied;
        bool mouthOpenApplied;
        bool spreadPosApplied;
    } cases[] = {
        {"empty", {}, nullptr, false, false, false},
        {"unknown keys only", {{"something", 1}}, nullptr, false, false, false},
        {"a short histogram stops the reading",
         {{"blinkLeftHistogram", numbers(255)}, {"blinkRightHistogram", numbers(256)}, {"adaptiveMouthOpen", cellObject()}},
         "Invalid blinkLeftHistogram size 255", false, false, false},
        {"a histogram of another type is ignored",
         {{"blinkLeftHistogram", "no"}, {"blinkRightHistogram", numbers(256)}, {"adaptiveMouthOpen", cellObject()}},
         nullptr, true, true, false},
        {"a short cell grid is skipped alone",
         {{"adaptiveMouthOpen", cellObject(7679)}, {"adaptiveMouthSpreadPos", cellObject()}},
         "Invalid adaptive mouth cell data size", false, false, true},
        {"long weights", {{"adaptiveMouthOpen", cellObject(7680, 31)}}, "Invalid adaptive mouth cell data size", false,
         false, false},
        {"a cell entry that is no object", {{"adaptiveMouthOpen", numbers(3)}, {"adaptiveMouthSpreadPos", cellObject()}},
         nullptr, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tracker = trackerAfter(10);
        const QJsonObject before = tracker->toJson();
        CaptureLog log;
        tracker->fromJson(c.document);
        if (c.warning)
            EXPECT_TRUE(log.hasExactly(QtWarningMsg, c.warning));
        else
            EXPECT_FALSE(log.has(QtWarningMsg, "Invalid"));
        const QJsonObject after = tracker->toJson();
        EXPECT_EQ(after.contains("blinkRightHistogram"), c.blinkRightApplied);
        EXPECT_EQ(after.value("adaptiveMouthOpen") != before.value("adaptiveMouthOpen"), c.mouthOpenApplied);
        EXPECT_EQ(after.value("adaptiveMouthSpreadPos") != before.value("adaptiveMouthSpreadPos"), c.spreadPosApplied);
        EXPECT_EQ(after.value("adaptiveBlinkLeft"), before.value("adaptiveBlinkLeft"));
        EXPECT_FALSE(after.contains("blinkLeftHistogram"));
    }
}

TEST(CalibrationDocument, ElementsThatAreNoUsableNumbersReadAsZero)
{
    LandmarkProgram program(livelyFace(10));
    auto tracker = trackerAfter(10);
    QJsonObject cells = cellObject();
    QJsonArray histograms = cells.value("ch").toArray();
    histograms[0] = "text";
    histograms[1] = 1e300; // finite as a double, not as a float
    histograms[2] = QJsonValue();
    cells["ch"] = histograms;
    cells["t"] = 1e300;
    QJsonArray bins = numbers(256, 4.0);
    bins[0] = 2.5; // not an integer
    bins[1] = "x";
    bins[2] = 1e12;
    tracker->fromJson({{"mouthOpenHistogram", bins}, {"adaptiveBrowLeft", cells}});
    const auto& s = tracker->samplers();
    EXPECT_EQ(s.adaptiveBrowLeft.histogram[0][0], 0.0f);
    EXPECT_EQ(s.adaptiveBrowLeft.histogram[0][1], 0.0f);
    EXPECT_EQ(s.adaptiveBrowLeft.histogram[0][2], 0.0f);
    EXPECT_EQ(s.adaptiveBrowLeft.histogram[0][3], 3.0f);
    EXPECT_EQ(s.adaptiveBrowLeft.totalTime, 0.0f);
    EXPECT_EQ(s.adaptiveBrowLeft.sampleCount, 7);
    EXPECT_EQ(s.mouthOpen.bins[0], 0);
    EXPECT_EQ(s.mouthOpen.bins[1], 0);
    EXPECT_EQ(s.mouthOpen.bins[2], 0);
    EXPECT_EQ(s.mouthOpen.bins[3], 4);
    EXPECT_TRUE(s.mouthOpen.isFull());
    EXPECT_FLOAT_EQ(s.mouthOpen.mode, 3.0f / 256.0f);
}

} // namespace
