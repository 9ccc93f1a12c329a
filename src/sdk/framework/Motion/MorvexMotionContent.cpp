#include "sdk/framework/Motion/MorvexMotionContent.h"

#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {

MorvexMotionPoint lerpPoint(const MorvexMotionPoint& a, const MorvexMotionPoint& b, float s)
{
    return {a.time + (b.time - a.time) * s, a.value + (b.value - a.value) * s};
}

float deCasteljauValue(const MorvexMotionPoint* points, float s)
{
    const MorvexMotionPoint q0 = lerpPoint(points[0], points[1], s);
    const MorvexMotionPoint q1 = lerpPoint(points[1], points[2], s);
    const MorvexMotionPoint q2 = lerpPoint(points[2], points[3], s);
    const MorvexMotionPoint r0 = lerpPoint(q0, q1, s);
    const MorvexMotionPoint r1 = lerpPoint(q1, q2, s);
    return lerpPoint(r0, r1, s).value;
}

float atLeastZero(float value)
{
    return value < 0.0f ? 0.0f : value;
}

int lastPointOffset(MotionSegmentKind kind)
{
    return kind == MotionSegmentKind_Bezier ? 3 : 1;
}

} // namespace

namespace MorvexMotionSegments {

float LinearSegment(const MorvexMotionPoint* points, float time)
{
    const float s = atLeastZero((time - points[0].time) / (points[1].time - points[0].time));
    return points[0].value + s * (points[1].value - points[0].value);
}

float BezierSegmentByTime(const MorvexMotionPoint* points, float time)
{
    const float s = atLeastZero((time - points[0].time) / (points[3].time - points[0].time));
    return deCasteljauValue(points, s);
}

float BezierSegmentSolved(const MorvexMotionPoint* points, float time)
{
    const float x0 = points[0].time;
    const float x1 = points[1].time;
    const float x2 = points[2].time;
    const float x3 = points[3].time;
    const float a = ((x3 - 3.0f * x2) + 3.0f * x1) - x0;
    const float b = (3.0f * x2 - 6.0f * x1) + 3.0f * x0;
    const float c = 3.0f * x1 - 3.0f * x0;
    const float d = x0 - time;
    return deCasteljauValue(points, MorvexMathHelpers::SolveCubicUnit(a, b, c, d));
}

float SteppedSegment(const MorvexMotionPoint* points, float)
{
    return points[0].value;
}

float InverseSteppedSegment(const MorvexMotionPoint* points, float)
{
    return points[1].value;
}

} // namespace MorvexMotionSegments

void MorvexMotionContent::Delete(MorvexMotionContent* content)
{
    MorvexFramework::DeleteObject(content);
}

float MorvexMotionContent::EvaluateCurve(int curveIndex, float time, bool seamCorrection, float cycleEnd) const
{
    if (curveIndex < 0 || curveIndex >= curves.Count())
        return 0.0f;
    const MorvexMotionCurve& curve = curves[curveIndex];
    // The reader keeps every segment and point of a curve inside the lists; a curve that
    // would reach past them is treated as having no segments.
    const int first = curve.firstSegment;
    const int count = curve.segmentCount;
    if (count <= 0 || first < 0 || first > segments.Count() - count)
        return 0.0f;
    const MorvexMotionSegment& lastSegment = segments[first + count - 1];
    const int lastPoint = lastSegment.firstPoint + lastPointOffset(lastSegment.kind);
    const int firstPoint = segments[first].firstPoint;
    if (firstPoint < 0 || lastPoint >= points.Count())
        return 0.0f;

    for (int i = first; i < first + count; ++i) {
        const MorvexMotionSegment& segment = segments[i];
        const int end = segment.firstPoint + lastPointOffset(segment.kind);
        if (segment.firstPoint < 0 || end >= points.Count() || !segment.evaluator)
            return 0.0f;
        if (points[end].time > time)
            return segment.evaluator(&points[segment.firstPoint], time);
    }

    const MorvexMotionPoint& last = points[lastPoint];
    if (seamCorrection && cycleEnd > time) {
        switch (lastSegment.kind) {
        case MotionSegmentKind_Stepped:
            return last.value;
        case MotionSegmentKind_InverseStepped:
            return points[firstPoint].value;
        default: {
            const MorvexMotionPoint seam[2] = {last, {cycleEnd, points[firstPoint].value}};
            return MorvexMotionSegments::LinearSegment(seam, time);
        }
        }
    }
    return last.value;
}

} // namespace Vexalo::Morvex::Framework
