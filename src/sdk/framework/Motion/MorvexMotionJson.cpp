#include "sdk/framework/Motion/MorvexMotionJson.h"

#include <cmath>

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

Utils::Value& MorvexMotionJson::Meta(const char* key)
{
    return Root().Member("Meta").Member(key);
}

Utils::Value& MorvexMotionJson::CurveMember(int curve, const char* key)
{
    return Root().Member("Curves").Element(curve).Member(key);
}

Utils::Value& MorvexMotionJson::EventMember(int event, const char* key)
{
    return Root().Member("UserData").Element(event).Member(key);
}

bool MorvexMotionJson::SegmentKindOf(float code, MotionSegmentKind* kind)
{
    // Converted toward zero, so only (-1, 4) holds a code; NaN fails both tests.
    if (!(code > -1.0f && code < 4.0f))
        return false;
    *kind = static_cast<MotionSegmentKind>(static_cast<int>(code));
    return true;
}

float MorvexMotionJson::GetDuration()
{
    return Meta("Duration").AsFloat(0.0f);
}

bool MorvexMotionJson::IsLoop()
{
    return Meta("Loop").AsBool(false);
}

bool MorvexMotionJson::AreBeziersRestricted()
{
    return Meta("AreBeziersRestricted").AsBool(false);
}

int MorvexMotionJson::GetCurveCount()
{
    return Meta("CurveCount").AsInt(0);
}

float MorvexMotionJson::GetFps()
{
    return Meta("Fps").AsFloat(0.0f);
}

int MorvexMotionJson::GetTotalSegmentCount()
{
    return Meta("TotalSegmentCount").AsInt(0);
}

int MorvexMotionJson::GetTotalPointCount()
{
    return Meta("TotalPointCount").AsInt(0);
}

int MorvexMotionJson::GetUserDataCount()
{
    return Meta("UserDataCount").AsInt(0);
}

int MorvexMotionJson::GetUserDataListLength()
{
    Utils::Value& list = Root().Member("UserData");
    return list.IsArrayValue() ? list.Count() : 0;
}

int MorvexMotionJson::GetTotalUserDataSize()
{
    return Meta("TotalUserDataSize").AsInt(0);
}

bool MorvexMotionJson::HasFadeInTime()
{
    return IsPresent(Meta("FadeInTime"));
}

float MorvexMotionJson::GetFadeInTime()
{
    return Meta("FadeInTime").AsFloat(1.0f);
}

bool MorvexMotionJson::HasFadeOutTime()
{
    return IsPresent(Meta("FadeOutTime"));
}

float MorvexMotionJson::GetFadeOutTime()
{
    return Meta("FadeOutTime").AsFloat(1.0f);
}

int MorvexMotionJson::GetCurveListLength()
{
    Utils::Value& list = Root().Member("Curves");
    return list.IsArrayValue() ? list.Count() : 0;
}

const char* MorvexMotionJson::GetCurveTarget(int curve)
{
    return CurveMember(curve, "Target").AsCString();
}

const MorvexId* MorvexMotionJson::GetCurveId(int curve)
{
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    return registry ? registry->Intern(CurveMember(curve, "Id").AsCString()) : nullptr;
}

bool MorvexMotionJson::HasCurveFadeInTime(int curve)
{
    return IsPresent(CurveMember(curve, "FadeInTime"));
}

float MorvexMotionJson::GetCurveFadeInTime(int curve)
{
    return CurveMember(curve, "FadeInTime").AsFloat(-1.0f);
}

bool MorvexMotionJson::HasCurveFadeOutTime(int curve)
{
    return IsPresent(CurveMember(curve, "FadeOutTime"));
}

float MorvexMotionJson::GetCurveFadeOutTime(int curve)
{
    return CurveMember(curve, "FadeOutTime").AsFloat(-1.0f);
}

int MorvexMotionJson::GetCurveSegmentsLength(int curve)
{
    Utils::Value& list = CurveMember(curve, "Segments");
    return list.IsArrayValue() ? list.Count() : 0;
}

float MorvexMotionJson::GetCurveSegmentNumber(int curve, int position)
{
    return CurveMember(curve, "Segments").Element(position).AsFloat(0.0f);
}

float MorvexMotionJson::GetEventTime(int event)
{
    return EventMember(event, "Time").AsFloat(0.0f);
}

const char* MorvexMotionJson::GetEventValue(int event)
{
    return EventMember(event, "Value").AsCString();
}

MorvexMotionJson::CurveTotals MorvexMotionJson::CountSegments(int curveCount)
{
    CurveTotals totals;
    const int listed = GetCurveListLength();
    for (int curve = 0; curve < curveCount && curve < listed && totals.valid; ++curve) {
        totals.valid = WalkSegments(
            curve,
            [&totals](float time, float value) {
                ++totals.points;
                totals.finite = totals.finite && std::isfinite(time) && std::isfinite(value);
            },
            [&totals](MotionSegmentKind) { ++totals.segments; });
    }
    return totals;
}

bool MorvexMotionJson::CheckCounts()
{
    if (!Document())
        return false;
    const int curves = GetCurveListLength();
    const CurveTotals totals = CountSegments(curves);
    if (!totals.valid)
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Unknown segment type in motion3.json.\n");
    bool consistent = totals.valid;
    if (curves != GetCurveCount()) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]The number of curves does not match the metadata.\n");
        consistent = false;
    }
    if (totals.segments != GetTotalSegmentCount()) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]The number of segment does not match the metadata.\n");
        consistent = false;
    }
    if (totals.points != GetTotalPointCount()) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]The number of point does not match the metadata.\n");
        consistent = false;
    }
    return consistent;
}

} // namespace Vexalo::Morvex::Framework
