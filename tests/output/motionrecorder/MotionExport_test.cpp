// A take as the framework's motion record and as .motion3.json text, byte for byte against
// files written by hand, and read back by the framework's own motion reader.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "framework/FrameworkStartup.h"
#include "output/motionrecorder/BezierFit.h"
#include "output/motionrecorder/MotionData.h"
#include "output/motionrecorder/MotionJsonWriter.h"
#include "sdk/framework/Motion/MorvexMotion.h"

namespace {

using namespace Vexalo::Orvena::Viza::MotionRecorder;
using namespace Vexalo::Morvex::Framework;

class MotionExport : public testing::Test
{
protected:
    static void SetUpTestSuite() { Vexalo::Orvena::Framework::startFramework(); }
    static void TearDownTestSuite() { Vexalo::Orvena::Framework::disposeFramework(); }

    // An id with digits in it, and values with more decimals than the file keeps.
    static RecordedMotion smallTake()
    {
        RecordedMotion take;
        take.parameters = {{.id = "ParamAngle", .name = {}, .minimum = -2.0f, .maximum = 2.0f},
                           {.id = "Param1.23456", .name = {}, .minimum = 0.0f, .maximum = 1.0f}};
        take.indexById = {{"ParamAngle", 0}, {"Param1.23456", 1}};
        take.curves = {{"ParamAngle", {{100, 0.0f}, {300, 0.25f}, {1100, 1.2345678f}}},
                       {"Param1.23456", {{100, 0.5f}, {1100, 0.5f}}}};
        return take;
    }
    static ExportChoice everything(float smoothing)
    {
        return {.checkedIds = {"ParamAngle", "Param1.23456"}, .smoothing = smoothing, .fps = 60};
    }
    static QByteArray fixture(const char* name)
    {
        QFile file(QStringLiteral(VIZA_MOTION_FIXTURES "/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray text(const RecordedMotion& take, const ExportChoice& choice)
    {
        MotionContentPtr motion = toMotionData(take, choice);
        return motion ? motionJsonText(writeMotionJson(*motion, 1.0f, 1.0f, QString())) : QByteArray();
    }
};

TEST_F(MotionExport, LinearAndBezierFilesMatchTheHandWrittenOnes)
{
    RecordedMotion take = smallTake();
    EXPECT_EQ(text(take, everything(0.0f)), fixture("linear.motion3.json"))
        << "smoothing 0: every point, linear segments";
    fitBezierCurves(take, 1.0);
    EXPECT_EQ(text(take, everything(1.0f)), fixture("bezier.motion3.json")) << "smoothing 1: one Bezier segment";
    ExportChoice linearAnyway = everything(1.0f);
    linearAnyway.useBezierCurves = false;
    EXPECT_EQ(text(take, linearAnyway).count("\"Segments\""), 2);
}

TEST_F(MotionExport, TheRecordCountsAndTimes)
{
    RecordedMotion take = smallTake();
    take.curves[0].points.insert(take.curves[0].points.begin() + 1, {200, 0.1f});
    fitBezierCurves(take, 0.5);
    for (const float smoothing : {0.0f, 0.5f}) {
        SCOPED_TRACE(smoothing);
        MotionContentPtr motion = toMotionData(take, everything(smoothing));
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->curveCount, 2);
        EXPECT_EQ(motion->loop, 0);
        EXPECT_EQ(motion->eventCount, 0);
        EXPECT_EQ(motion->fps, 60.0f);
        EXPECT_EQ(motion->duration, 1.0f);
        int segments = 0;
        for (int c = 0; c < motion->curves.Count(); ++c) {
            const MorvexMotionCurve& curve = motion->curves[c];
            EXPECT_EQ(curve.kind, MotionCurveKind_Parameter);
            EXPECT_EQ(curve.firstSegment, segments);
            segments += curve.segmentCount;
            const MorvexMotionSegment& first = motion->segments[curve.firstSegment];
            const MorvexMotionSegment& last = motion->segments[curve.firstSegment + curve.segmentCount - 1];
            EXPECT_EQ(motion->points[first.firstPoint].time, 0.0f);
            EXPECT_EQ(motion->points[last.firstPoint + (last.kind == MotionSegmentKind_Bezier ? 3 : 1)].time, 1.0f);
            for (int s = curve.firstSegment; s < curve.firstSegment + curve.segmentCount; ++s)
                EXPECT_EQ(motion->segments[s].kind,
                          smoothing > 0.0f ? MotionSegmentKind_Bezier : MotionSegmentKind_Linear);
        }
        EXPECT_EQ(motion->segments.Count(), segments);
        EXPECT_EQ(motion->points.Count(), smoothing > 0.0f ? 3 * segments + 2 : segments + 2)
            << "one point more per curve than its segments";
        EXPECT_STREQ(motion->curves[1].id->GetChars(), "Param1.23456");
    }
}

TEST_F(MotionExport, WhatIsLeftOutAndWhatIsRefused)
{
    RecordedMotion take = smallTake();
    take.parameters.push_back({.id = "Hair", .name = {}, .physicsOutput = true});
    take.indexById.insert("Hair", 2);
    take.curves.push_back({"Hair", {{100, 0.0f}, {1100, 1.0f}}});
    ExportChoice choice = everything(0.0f);
    choice.checkedIds.insert("Hair");
    EXPECT_EQ(toMotionData(take, choice)->curveCount, 3);
    choice.exportPhysicsParameters = false;
    EXPECT_EQ(toMotionData(take, choice)->curveCount, 2) << "physics outputs hidden";
    choice.checkedIds = {"ParamAngle"};
    EXPECT_EQ(toMotionData(take, choice)->curveCount, 1) << "unchecked ones";
    choice.checkedIds = {"Nothing"};
    EXPECT_EQ(toMotionData(take, choice), nullptr);

    RecordedMotion empty;
    EXPECT_EQ(toMotionData(empty, everything(0.0f)), nullptr);
    empty.curves = {{"ParamAngle", {}}};
    EXPECT_EQ(toMotionData(empty, everything(0.0f)), nullptr);

    // Every exported curve recorded for one frame only: no points for the writer at all.
    RecordedMotion single = smallTake();
    single.curves = {{"ParamAngle", {{100, 0.3f}}}, {"Param1.23456", {{100, 0.5f}}}};
    MotionContentPtr motion = toMotionData(single, everything(0.0f));
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->curves[0].segmentCount, 0);
    EXPECT_THROW(writeMotionJson(*motion, 1.0f, 1.0f, QString()), std::runtime_error);

    // More curves than the file's 16-bit count holds.
    RecordedMotion wide;
    ExportChoice all = everything(0.0f);
    for (int i = 0; i < kMaxExportedCurves + 1; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        wide.parameters.push_back({.id = id, .name = {}});
        wide.indexById.insert(id, i);
        wide.curves.push_back({id, {{0, 0.0f}, {16, 1.0f}}});
        all.checkedIds.insert(id);
    }
    EXPECT_EQ(toMotionData(wide, all), nullptr);
    wide.parameters.pop_back();
    wide.curves.pop_back();
    EXPECT_EQ(toMotionData(wide, all)->curveCount, kMaxExportedCurves);
}

TEST_F(MotionExport, FadesAndDescriptionOnlyWhenGiven)
{
    RecordedMotion take = smallTake();
    MotionContentPtr motion = toMotionData(take, everything(0.0f));
    const QJsonObject plain = writeMotionJson(*motion, 1.0f, 1.0f, QString());
    EXPECT_FALSE(plain.contains("Description"));
    EXPECT_FALSE(plain["Meta"].toObject().contains("FadeInTime"));
    const QJsonObject faded = writeMotionJson(*motion, 0.5f, 2.0f, "take");
    EXPECT_EQ(faded["Description"].toString(), "take");
    EXPECT_EQ(faded["Meta"]["FadeInTime"].toDouble(), 0.5);
    EXPECT_EQ(faded["Meta"]["FadeOutTime"].toDouble(), 2.0);
    EXPECT_EQ(motionCurveTargetName(0), "Model");
    EXPECT_EQ(motionCurveTargetName(1), "Parameter");
    EXPECT_EQ(motionCurveTargetName(2), "PartOpacity");
    EXPECT_EQ(motionCurveTargetName(7), "Parameter");
}

TEST_F(MotionExport, LongNumbersAreShortenedOutsideStrings)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"1.2345678", "1.235"},
        {"0.25", "0.25"},
        {"0.10000000149011612", "0.1"},
        {"1.5000001", "1.5"},
        {"2.0000001", "2"},
        {"-0.0004", "0"},
        {"-3.14159", "-3.142"},
        {"12", "12"},
        {"[0.0006, 7.7777]", "[0.001, 7.778]"},
        {R"({"Id": "Param1.23456", "V": 1.23456})", R"({"Id": "Param1.23456", "V": 1.235})"},
        {R"(["a\"1.23456", 1.23456])", R"(["a\"1.23456", 1.235])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortenNumbers(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(MotionExport, TheFrameworkReadsTheFileBackAsRecorded)
{
    RecordedMotion take;
    take.parameters = {{.id = "ParamAngle", .name = {}}};
    take.indexById = {{"ParamAngle", 0}};
    std::vector<RecordedPoint> points;
    for (qint64 t = 0; t <= 2000; t += 16)
        points.push_back({t + 40, static_cast<float>(std::sin(t / 300.0))});
    take.curves = {{"ParamAngle", points}};
    fitBezierCurves(take, 0.3);
    const ExportChoice choice{.checkedIds = {"ParamAngle"}, .fps = 60};

    for (const float smoothing : {0.0f, 0.3f}) {
        SCOPED_TRACE(smoothing);
        ExportChoice c = choice;
        c.smoothing = smoothing;
        const QByteArray bytes = text(take, c);
        ASSERT_FALSE(bytes.isEmpty());
        MorvexMotion* motion =
            MorvexMotion::Create(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, true);
        ASSERT_NE(motion, nullptr);
        ASSERT_NE(motion->GetContent(), nullptr);
        const MorvexMotionContent& content = *motion->GetContent();
        EXPECT_FLOAT_EQ(content.duration, 2.0f);
        for (const RecordedPoint& p : points) {
            const float seconds = static_cast<float>(p.timeMs - 40) / 1000.0f;
            const float read = content.EvaluateCurve(0, seconds, false, 0.0f);
            if (smoothing == 0.0f) {
                EXPECT_NEAR(read, p.value, 0.0011) << p.timeMs;
            } else {
                double fitted = 0.0;
                ASSERT_TRUE(evaluateFittedCurve(take.fittedCurves[0], static_cast<double>(p.timeMs), fitted));
                EXPECT_NEAR(read, fitted, 0.01) << p.timeMs;
                EXPECT_NEAR(read, p.value, 0.05) << p.timeMs;
            }
        }
        MorvexFramework::DeleteObject(motion);
    }
}

} // namespace
