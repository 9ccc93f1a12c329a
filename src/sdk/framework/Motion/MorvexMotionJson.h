#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Motion/MorvexMotionContent.h"
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework {

// Reads a .motion3.json: one operation per key, and the walk of a curve's flat segment list.
class MorvexMotionJson : public Utils::MorvexJsonHolder
{
public:
    MorvexMotionJson(const char* buffer, int size) { CreateDocument(buffer, size); }
    ~MorvexMotionJson() override = default;

    // True when the Meta totals match the curves, segments and points of the file; each
    // difference is logged. A segment type that is not one of the four is a mismatch too.
    bool CheckCounts();

    float GetDuration();
    bool IsLoop();
    bool AreBeziersRestricted();
    int GetCurveCount();
    float GetFps();
    int GetTotalSegmentCount();
    int GetTotalPointCount();
    int GetUserDataCount();
    // Entries the "UserData" list holds, whatever "UserDataCount" says.
    int GetUserDataListLength();
    int GetTotalUserDataSize();
    bool HasFadeInTime();
    float GetFadeInTime();
    bool HasFadeOutTime();
    float GetFadeOutTime();

    // The number of entries the Curves list really holds.
    int GetCurveListLength();
    const char* GetCurveTarget(int curve);
    const MorvexId* GetCurveId(int curve);
    bool HasCurveFadeInTime(int curve);
    float GetCurveFadeInTime(int curve);
    bool HasCurveFadeOutTime(int curve);
    float GetCurveFadeOutTime(int curve);
    int GetCurveSegmentsLength(int curve);
    float GetCurveSegmentNumber(int curve, int position);

    float GetEventTime(int event);
    const char* GetEventValue(int event);

    // Walks the flat list of one curve: onPoint (time, value) for every point in order and
    // onSegment (kind) before the points each segment adds. False, with the walk stopped,
    // at a type code that is none of the four.
    template <typename OnPoint, typename OnSegment>
    bool WalkSegments(int curve, OnPoint&& onPoint, OnSegment&& onSegment);

    struct CurveTotals
    {
        int points = 0;
        int segments = 0;
        bool valid = true;   // every segment type is one of the four
        bool finite = true;  // every point is a pair of finite numbers
    };
    // The points and segments of curves 0 to curveCount - 1 (missing curves add nothing).
    CurveTotals CountSegments(int curveCount);

private:
    Utils::Value& Meta(const char* key);
    Utils::Value& CurveMember(int curve, const char* key);
    Utils::Value& EventMember(int event, const char* key);
    static bool SegmentKindOf(float code, MotionSegmentKind* kind);
};

template <typename OnPoint, typename OnSegment>
bool MorvexMotionJson::WalkSegments(int curve, OnPoint&& onPoint, OnSegment&& onSegment)
{
    Utils::Value& list = CurveMember(curve, "Segments");
    const int length = list.IsArrayValue() ? list.Count() : 0;
    if (length == 0)
        return true;
    // A number missing at the end of a cut-short list reads as 0.
    auto number = [&list](int position) { return list.Element(position).AsFloat(0.0f); };
    onPoint(number(0), number(1));
    for (int p = 2; p < length;) {
        MotionSegmentKind kind;
        if (!SegmentKindOf(number(p), &kind))
            return false;
        onSegment(kind);
        const int added = kind == MotionSegmentKind_Bezier ? 3 : 1;
        for (int k = 0; k < added; ++k)
            onPoint(number(p + 1 + 2 * k), number(p + 2 + 2 * k));
        p += 1 + 2 * added;
    }
    return true;
}

} // namespace Vexalo::Morvex::Framework
