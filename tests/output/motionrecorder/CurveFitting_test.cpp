// The take's reduction to its most telling points and the Bezier segments fitted through them.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "output/motionrecorder/BezierFit.h"
#include "output/motionrecorder/CurveReduction.h"

namespace {

using namespace Vexalo::Orvena::Viza::MotionRecorder;

std::vector<RecordedPoint> wave(int count, qint64 stepMs = 16)
{
    std::vector<RecordedPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * stepMs, static_cast<float>(std::sin(i * 0.7) * (1.0 + i % 3))});
    return points;
}

std::vector<qint64> timesOf(const std::vector<RecordedPoint>& points)
{
    std::vector<qint64> times;
    for (const RecordedPoint& p : points)
        times.push_back(p.timeMs);
    return times;
}

TEST(CurveReduction, TheToleranceSetsTheBudgetAgainstTheLongestCurve)
{
    struct Case
    {
        int points;
        double tolerance;
        int budgetBase;
        std::size_t kept;
    };
    const Case cases[] = {
        {102, 0.0, 102, 102}, // no reduction at all
        {102, 0.5, 102, 52},  // trunc(100 * 0.5 + 2)
        {40, 0.5, 102, 40},   // a shorter curve of the same take is under its budget
        {102, 1.0, 102, 2},   // only the ends
        {1, 1.0, 1, 1},       {2, 0.9, 102, 2}, {10, 0.99, 10, 2}, // never below the two ends
        {0, 0.5, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, tolerance " << c.tolerance);
        const std::vector<RecordedPoint> points = wave(c.points);
        const std::vector<RecordedPoint> kept = reduceCurvePoints(points, c.tolerance, c.budgetBase);
        ASSERT_EQ(kept.size(), c.kept);
        if (kept.empty())
            continue;
        EXPECT_EQ(kept.front().timeMs, points.front().timeMs);
        EXPECT_EQ(kept.back().timeMs, points.back().timeMs);
        const std::vector<qint64> times = timesOf(kept);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    }
}

TEST(CurveReduction, APointOnTheChordGoesBeforeABendAndTiesGoToTheEarlierPoint)
{
    // 100 -> 200 lies on the line from 0 to 300; 400 is a peak.
    const std::vector<RecordedPoint> line{{0, 0.0f}, {100, 1.0f}, {200, 2.0f}, {300, 3.0f}, {400, 9.0f}, {500, 3.0f}};
    EXPECT_EQ(timesOf(reduceCurvePoints(line, 0.25, 6)), (std::vector<qint64>{0, 200, 300, 400, 500}))
        << "of the two points on the line, the first goes";
    EXPECT_EQ(timesOf(reduceCurvePoints(line, 0.5, 6)), (std::vector<qint64>{0, 300, 400, 500}));

    const std::vector<bool> none(line.size(), false);
    EXPECT_EQ(pointImportance(line, none, 0), std::numeric_limits<float>::max());
    EXPECT_EQ(pointImportance(line, none, 5), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(pointImportance(line, none, 1), 0.2f) << "only its time span: 0.2 s";
    EXPECT_GT(pointImportance(line, none, 4), pointImportance(line, none, 3));
}

TEST(CurveReduction, SortingAndTheLongestCurve)
{
    EXPECT_EQ(timesOf(sortedPoints({{30, 1.0f}, {10, 2.0f}, {20, 3.0f}})), (std::vector<qint64>{10, 20, 30}));
    EXPECT_EQ(maxPointCount({}), 0);
    EXPECT_EQ(maxPointCount({{"A", wave(3)}, {"B", wave(7)}, {"C", {}}}), 7);
}

TEST(BezierFit, ControlPointsStayWithinTheirNeighbours)
{
    const std::vector<BezierSegment> rise = fitSegments({{0, 0.0f}, {100, 0.9f}, {200, 1.0f}});
    ASSERT_EQ(rise.size(), 2u);
    for (const BezierSegment& s : rise) {
        for (float v : {s.controlValue1, s.controlValue2}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_GE(s.controlTime1, s.startTime);
        EXPECT_LE(s.controlTime2, s.endTime);
    }
    EXPECT_EQ(rise[0].endTime, rise[1].startTime);
    EXPECT_EQ(rise[0].endValue, rise[1].startValue);

    const std::vector<BezierSegment> flat = fitSegments({{0, 0.5f}, {100, 0.5f}, {200, 0.5f}, {300, 0.5f}});
    for (const BezierSegment& s : flat) {
        EXPECT_EQ(s.controlValue1, 0.5f);
        EXPECT_EQ(s.controlValue2, 0.5f);
    }

    const std::vector<BezierSegment> two = fitSegments({{30, 1.0f}, {330, 4.0f}});
    ASSERT_EQ(two.size(), 1u);
    EXPECT_FLOAT_EQ(two[0].controlTime1, 130.0f);
    EXPECT_FLOAT_EQ(two[0].controlTime2, 230.0f);
    EXPECT_EQ(two[0].controlValue1, 1.0f);
    EXPECT_EQ(two[0].controlValue2, 4.0f);

    EXPECT_TRUE(fitSegments({{0, 1.0f}}).empty());
}

TEST(BezierFit, EveryEntryGetsACurveAndSmoothingOneLeavesOneSegment)
{
    RecordedMotion take;
    take.parameters = {{.id = "A", .name = {}}, {.id = "B", .name = {}}, {.id = "C", .name = {}}};
    take.curves = {{"A", wave(20)}, {"B", {{0, 1.0f}}}};
    fitBezierCurves(take, 1.0);
    ASSERT_EQ(take.fittedCurves.size(), 3u);
    EXPECT_EQ(take.fittedCurves[0].id, "A");
    ASSERT_EQ(take.fittedCurves[0].segments.size(), 1u);
    const BezierSegment& s = take.fittedCurves[0].segments[0];
    EXPECT_EQ(s.controlValue1, s.startValue);
    EXPECT_EQ(s.controlValue2, s.endValue);
    EXPECT_EQ(s.endTime, 19 * 16);
    EXPECT_TRUE(take.fittedCurves[1].segments.empty()) << "a single frame";
    EXPECT_EQ(take.fittedCurves[2].id, "C");
    EXPECT_TRUE(take.fittedCurves[2].segments.empty()) << "never recorded";

    double value = 0.0;
    ASSERT_TRUE(evaluateFittedCurve(take.fittedCurves[0], 0.0, value));
    EXPECT_FLOAT_EQ(static_cast<float>(value), s.startValue);
    ASSERT_TRUE(evaluateFittedCurve(take.fittedCurves[0], s.endTime, value));
    EXPECT_FLOAT_EQ(static_cast<float>(value), s.endValue);
    EXPECT_FALSE(evaluateFittedCurve(take.fittedCurves[0], s.endTime + 1.0, value));

    take.curves.clear();
    fitBezierCurves(take, 0.5);
    EXPECT_TRUE(take.fittedCurves.empty());
}

TEST(RecordedCurve, AConstantStretchKeepsItsFirstAndLatestSample)
{
    RecordedCurve curve;
    for (qint64 t = 0; t <= 10'000; t += 16)
        appendSample(curve, t, 0.5f);
    ASSERT_EQ(curve.points.size(), 2u);
    EXPECT_EQ(curve.points[0].timeMs, 0);
    EXPECT_EQ(curve.points[1].timeMs, 10'000);

    RecordedCurve alternating;
    for (int i = 0; i < 50; ++i)
        appendSample(alternating, i * 16, i % 2 ? 1.0f : 0.0f);
    EXPECT_EQ(alternating.points.size(), 50u);

    RecordedCurve nan;
    for (int i = 0; i < 4; ++i)
        appendSample(nan, i, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan.points.size(), 4u) << "NaN never equals";
}

} // namespace
