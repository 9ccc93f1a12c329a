#pragma once
#include <cstdint>

#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

enum MotionCurveKind : std::int32_t
{
    MotionCurveKind_Model = 0,
    MotionCurveKind_Parameter = 1,
    MotionCurveKind_PartOpacity = 2,
};

enum MotionSegmentKind : std::int32_t
{
    MotionSegmentKind_Linear = 0,
    MotionSegmentKind_Bezier = 1,
    MotionSegmentKind_Stepped = 2,
    MotionSegmentKind_InverseStepped = 3,
};

struct MorvexMotionPoint
{
    float time = 0.0f;
    float value = 0.0f;
};

// The value of a segment at a time, given a pointer to its first point.
using MotionSegmentEvaluator = float (*)(const MorvexMotionPoint* points, float time);

// Two points for every kind but Bezier, which has four (start, two controls, end). A
// segment starts at the end point of the one before it.
struct MorvexMotionSegment
{
    MotionSegmentEvaluator evaluator = nullptr;
    int firstPoint = 0;
    MotionSegmentKind kind = MotionSegmentKind_Linear;
};

struct MorvexMotionCurve
{
    MotionCurveKind kind = MotionCurveKind_Model;
    const MorvexId* id = nullptr;
    int segmentCount = 0;
    int firstSegment = 0;
    float fadeInSeconds = 0.0f;  // -1: the motion's own
    float fadeOutSeconds = 0.0f; // -1: the motion's own
};

struct MorvexMotionEvent
{
    float fireTime = 0.0f;
    mvxString value;
};

// What a motion file holds, read once and not changed while the motion plays.
struct MorvexMotionContent
{
    static void Delete(MorvexMotionContent* content);

    // The curve's value at a time in the motion; past its last key either the last value
    // or, with seam correction, the way back to the first key by cycleEnd. 0 for an index
    // out of range or a curve without segments.
    float EvaluateCurve(int curveIndex, float time, bool seamCorrection, float cycleEnd) const;

    float duration = 0.0f;
    std::int16_t loop = 0;
    std::int16_t curveCount = 0;
    int eventCount = 0;
    float fps = 0.0f;
    mvxVector<MorvexMotionCurve> curves;
    mvxVector<MorvexMotionSegment> segments;
    mvxVector<MorvexMotionPoint> points;
    mvxVector<MorvexMotionEvent> events;
};

namespace MorvexMotionSegments {
float LinearSegment(const MorvexMotionPoint* points, float time);
float BezierSegmentByTime(const MorvexMotionPoint* points, float time);
float BezierSegmentSolved(const MorvexMotionPoint* points, float time);
float SteppedSegment(const MorvexMotionPoint* points, float time);
float InverseSteppedSegment(const MorvexMotionPoint* points, float time);
} // namespace MorvexMotionSegments

} // namespace Vexalo::Morvex::Framework
