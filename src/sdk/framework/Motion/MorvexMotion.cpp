#include "sdk/framework/Motion/MorvexMotion.h"

#include <cmath>
#include <cstring>

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Motion/MorvexMotionJson.h"
#include "sdk/framework/Motion/MorvexMotionQueueEntry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {

const MorvexAllocationTag kTag;

constexpr float kNotSet = 3.4028235e38f;

const MorvexId* internOnce(const MorvexId*& slot, const char* text)
{
    if (!slot) {
        if (MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry())
            slot = registry->Intern(text);
    }
    return slot;
}

MotionSegmentEvaluator evaluatorOf(MotionSegmentKind kind, bool beziersRestricted)
{
    switch (kind) {
    case MotionSegmentKind_Bezier:
        return beziersRestricted ? MorvexMotionSegments::BezierSegmentByTime : MorvexMotionSegments::BezierSegmentSolved;
    case MotionSegmentKind_Stepped:
        return MorvexMotionSegments::SteppedSegment;
    case MotionSegmentKind_InverseStepped:
        return MorvexMotionSegments::InverseSteppedSegment;
    default:
        return MorvexMotionSegments::LinearSegment;
    }
}

// The time within the cycle: times past the cycle's end come back into (0, cycleEnd]. A
// remainder in place of repeated subtraction, so a tiny cycle or a huge time cannot make
// this take long; one subtraction and the remainder agree where both are exact.
float wrapIntoCycle(float localTime, float cycleEnd)
{
    if (!(cycleEnd > 0.0f) || !(localTime > cycleEnd))
        return localTime;
    const float remainder = std::fmod(localTime, cycleEnd);
    return remainder > 0.0f ? remainder : cycleEnd;
}

float curveFadeIn(float curveSeconds, float motionFactor, float userTime, const MorvexMotionQueueEntry* entry)
{
    if (curveSeconds < 0.0f)
        return motionFactor;
    if (curveSeconds == 0.0f)
        return 1.0f;
    return AMorvexMotion::EaseSine((userTime - entry->GetFadeInStartSeconds()) / curveSeconds);
}

float curveFadeOut(float curveSeconds, float motionFactor, float userTime, const MorvexMotionQueueEntry* entry)
{
    if (curveSeconds < 0.0f)
        return motionFactor;
    if (curveSeconds == 0.0f || entry->GetEndSeconds() < 0.0f)
        return 1.0f;
    return AMorvexMotion::EaseSine((entry->GetEndSeconds() - userTime) / curveSeconds);
}

int effectTargetCount(const mvxVector<const MorvexId*>& ids, const char* format)
{
    const int count = ids.Count();
    if (count > MorvexMotion::kMaxEffectTargets) {
        MorvexFramework::PrintLog(MorvexLogLevel_Debug, format, count);
        return MorvexMotion::kMaxEffectTargets;
    }
    return count;
}

// Position of the id among the first count ids, or -1.
int findTarget(const mvxVector<const MorvexId*>& ids, int count, const MorvexId* id)
{
    for (int i = 0; i < count; ++i) {
        if (ids[i] == id)
            return i;
    }
    return -1;
}

void applyEffectRemainder(MorvexModel* model, const mvxVector<const MorvexId*>& ids, int count, const bool* marked,
                          float effectValue, float fadeWeight)
{
    if (effectValue == kNotSet)
        return;
    for (int i = 0; i < count; ++i) {
        if (marked[i])
            continue;
        const float current = model->GetParameterValue(ids[i]);
        model->SetParameterValue(ids[i], current + (effectValue - current) * fadeWeight, 1.0f);
    }
}

bool refuseInconsistent()
{
    MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Inconsistent motion3.json.\n");
    return false;
}

// Sizes of the lists a motion is read into. Authoring tools' Meta totals can fall short of
// what the curves hold, so each list takes the larger of the two; a total above the
// document's byte count, which no genuine file reaches, is not used, so it cannot ask for
// any amount of memory. Only unknown segment types and keys too long for a float refuse.
struct MotionSizes {
    int segments = 0;
    int points = 0;
    int events = 0;
};

bool sizesOf(MorvexMotionJson& json, int curveCount, int size, MotionSizes& sizes)
{
    const MorvexMotionJson::CurveTotals totals = json.CountSegments(curveCount);
    if (!totals.valid) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Unknown segment type in motion3.json.\n");
        return refuseInconsistent();
    }
    // Only a number too long for a float reads as infinite; it would reach the parameters
    // as a non-number that no later frame can wash out.
    if (!totals.finite) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]A key of motion3.json is out of range.\n");
        return refuseInconsistent();
    }
    const auto larger = [size](int held, int declared) { return declared > held && declared <= size ? declared : held; };
    const int segments = json.GetTotalSegmentCount();
    const int points = json.GetTotalPointCount();
    if (totals.segments != segments)
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]The number of segment does not match the metadata.\n");
    if (totals.points != points)
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]The number of point does not match the metadata.\n");
    sizes.segments = larger(totals.segments, segments);
    sizes.points = larger(totals.points, points);
    // Only the events the list holds are delivered.
    const int listed = json.GetUserDataListLength();
    const int declaredEvents = json.GetUserDataCount();
    if (declaredEvents != listed)
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]The number of user data does not match the metadata.\n");
    sizes.events = declaredEvents < listed ? (declaredEvents > 0 ? declaredEvents : 0) : listed;
    return true;
}

template <typename T>
bool resized(mvxVector<T>& list, int count, const T& value = T())
{
    const int wanted = count > 0 ? count : 0;
    list.ResizeTo(wanted, value);
    return list.Count() == wanted;
}

} // namespace

MorvexMotion* MorvexMotion::Create(const char* buffer, int size, MotionFinishedHandler finishedHandler,
                                   MotionStartedHandler startedHandler, bool checkConsistency)
{
    auto* motion = MorvexFramework::CreateObject<MorvexMotion>(kTag);
    if (!motion)
        return nullptr;
    motion->ReadJson(buffer, size, checkConsistency);
    if (!motion->content) {
        AMorvexMotion::Delete(motion);
        return nullptr;
    }
    motion->sourceFps = motion->content->fps;
    motion->cycleSeconds = motion->content->duration;
    motion->SetFinishedHandler(finishedHandler);
    motion->SetStartedHandler(startedHandler);
    return motion;
}

MorvexMotion::~MorvexMotion()
{
    MorvexMotionContent::Delete(content);
    content = nullptr;
}

void MorvexMotion::ReadJson(const char* buffer, int size, bool checkConsistency)
{
    MorvexMotionJson json(buffer, size);
    if (!json.Document())
        return;
    if (checkConsistency && !json.CheckCounts()) {
        refuseInconsistent();
        return;
    }
    const std::int16_t curveCount = static_cast<std::int16_t>(json.GetCurveCount());
    MotionSizes sizes;
    if (!sizesOf(json, curveCount, size, sizes))
        return;

    auto* read = MorvexFramework::CreateObject<MorvexMotionContent>(kTag);
    if (!read)
        return;
    read->duration = json.GetDuration();
    read->loop = json.IsLoop() ? 1 : 0;
    read->curveCount = curveCount;
    read->fps = json.GetFps();
    read->eventCount = sizes.events;
    const bool beziersRestricted = json.AreBeziersRestricted();
    fadeInSeconds = json.HasFadeInTime() && json.GetFadeInTime() >= 0.0f ? json.GetFadeInTime() : 1.0f;
    fadeOutSeconds = json.HasFadeOutTime() && json.GetFadeOutTime() >= 0.0f ? json.GetFadeOutTime() : 1.0f;

    if (!resized(read->curves, read->curveCount) || !resized(read->segments, sizes.segments) ||
        !resized(read->points, sizes.points) || !resized(read->events, read->eventCount)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]No memory for the motion's curves.\n");
        MorvexMotionContent::Delete(read);
        return;
    }

    int pointCount = 0;
    int segmentCount = 0;
    for (int j = 0; j < read->curves.Count(); ++j) {
        MorvexMotionCurve& curve = read->curves[j];
        const char* target = json.GetCurveTarget(j);
        if (std::strcmp(target, "Model") == 0) {
            curve.kind = MotionCurveKind_Model;
        } else if (std::strcmp(target, "Parameter") == 0) {
            curve.kind = MotionCurveKind_Parameter;
        } else if (std::strcmp(target, "PartOpacity") == 0) {
            curve.kind = MotionCurveKind_PartOpacity;
        } else {
            MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Warning : Unable to get segment type from "
                                                              "Curve! The number of \"CurveCount\" may be incorrect!\n");
        }
        curve.id = json.GetCurveId(j);
        curve.firstSegment = segmentCount;
        curve.fadeInSeconds = json.HasCurveFadeInTime(j) ? json.GetCurveFadeInTime(j) : -1.0f;
        curve.fadeOutSeconds = json.HasCurveFadeOutTime(j) ? json.GetCurveFadeOutTime(j) : -1.0f;
        // sizesOf counted these same points and segments into the list sizes.
        json.WalkSegments(
            j,
            [&](float time, float value) {
                read->points[pointCount] = {time, value};
                ++pointCount;
            },
            [&](MotionSegmentKind kind) {
                read->segments[segmentCount] = {evaluatorOf(kind, beziersRestricted), pointCount - 1, kind};
                ++segmentCount;
                ++curve.segmentCount;
            });
    }

    for (int i = 0; i < read->events.Count(); ++i) {
        read->events[i].fireTime = json.GetEventTime(i);
        read->events[i].value = json.GetEventValue(i);
    }
    content = read;
}

float MorvexMotion::GetPlayLength()
{
    return looping ? -1.0f : cycleSeconds;
}

const mvxVector<const mvxString*>& MorvexMotion::CollectEvents(float fromSeconds, float toSeconds)
{
    firedEvents.ResizeTo(0);
    if (!content)
        return firedEvents;
    for (int i = 0; i < content->events.Count(); ++i) {
        const MorvexMotionEvent& event = content->events[i];
        if (fromSeconds < event.fireTime && event.fireTime <= toSeconds)
            firedEvents.Append(&event.value);
    }
    return firedEvents;
}

bool MorvexMotion::IsOpacityCurve(int index) const
{
    if (!content || index < 0 || index >= content->curves.Count())
        return false;
    const MorvexMotionCurve& curve = content->curves[index];
    return curve.kind == MotionCurveKind_Model && curve.id && curve.id->Text() == "Opacity";
}

bool MorvexMotion::HasOpacityCurve()
{
    return FindOpacityCurve() != -1;
}

int MorvexMotion::FindOpacityCurve()
{
    for (int i = 0; content && i < content->curves.Count(); ++i) {
        if (IsOpacityCurve(i))
            return i;
    }
    return -1;
}

const MorvexId* MorvexMotion::GetOpacityCurveId(int index)
{
    return IsOpacityCurve(index) ? internOnce(opacityCurveId, "Opacity") : nullptr;
}

void MorvexMotion::SetEffectParameterIds(const mvxVector<const MorvexId*>& eyeBlinkIds,
                                         const mvxVector<const MorvexId*>& lipSyncIds)
{
    blinkParameterIds = eyeBlinkIds;
    lipSyncParameterIds = lipSyncIds;
}

MorvexMotionCurve* MorvexMotion::FindCurve(const MorvexId* id) const
{
    for (int i = 0; content && i < content->curves.Count(); ++i) {
        if (content->curves[i].id == id)
            return &content->curves[i];
    }
    return nullptr;
}

float MorvexMotion::GetCurveFadeInSeconds(const MorvexId* id) const
{
    const MorvexMotionCurve* curve = FindCurve(id);
    return curve ? curve->fadeInSeconds : -1.0f;
}

float MorvexMotion::GetCurveFadeOutSeconds(const MorvexId* id) const
{
    const MorvexMotionCurve* curve = FindCurve(id);
    return curve ? curve->fadeOutSeconds : -1.0f;
}

void MorvexMotion::SetCurveFadeInSeconds(const MorvexId* id, float seconds)
{
    if (MorvexMotionCurve* curve = FindCurve(id))
        curve->fadeInSeconds = seconds;
}

void MorvexMotion::SetCurveFadeOutSeconds(const MorvexId* id, float seconds)
{
    if (MorvexMotionCurve* curve = FindCurve(id))
        curve->fadeOutSeconds = seconds;
}

void MorvexMotion::RestartLoop(MorvexMotionQueueEntry* entry, float userTimeSeconds, float timeInCycle)
{
    if (loopMode == LoopModeSeamless) {
        const float start = userTimeSeconds - timeInCycle;
        entry->SetStartSeconds(start);
        if (fadeInOnLoop)
            entry->SetFadeInStartSeconds(start);
        if (finishedHandler)
            finishedHandler(this);
    } else {
        entry->SetStartSeconds(userTimeSeconds);
        if (fadeInOnLoop)
            entry->SetFadeInStartSeconds(userTimeSeconds);
    }
}

void MorvexMotion::ApplyFrame(MorvexModel* model, float userTimeSeconds, float fadeWeight,
                              MorvexMotionQueueEntry* entry)
{
    if (!model || !entry || !content)
        return;
    const float t = userTimeSeconds;
    internOnce(blinkCurveId, "EyeBlink");
    internOnce(lipSyncCurveId, "LipSync");
    internOnce(opacityCurveId, "Opacity");

    if (loopMode == LoopModeSeamless && looping != loopStateSeen) {
        SetEntryEndTime(entry);
        loopStateSeen = looping;
    }
    const float elapsed = t - entry->GetStartSeconds();
    const float localTime = elapsed > 0.0f ? elapsed : 0.0f;

    const int blinkCount = effectTargetCount(blinkParameterIds, "[MVX][D]too many eye blink targets : %d\n");
    const int lipSyncCount = effectTargetCount(lipSyncParameterIds, "[MVX][D]too many lip sync targets : %d\n");
    bool blinkMarked[kMaxEffectTargets] = {};
    bool lipSyncMarked[kMaxEffectTargets] = {};

    // Every fade time of 0 or below means no fade here, unlike in ComputeFadeWeight.
    const float fadeIn = fadeInSeconds <= 0.0f ? 1.0f : EaseSine((t - entry->GetFadeInStartSeconds()) / fadeInSeconds);
    const float fadeOut = fadeOutSeconds <= 0.0f || entry->GetEndSeconds() < 0.0f
                              ? 1.0f
                              : EaseSine((entry->GetEndSeconds() - t) / fadeOutSeconds);

    float cycleEnd = content->duration;
    const bool seamCorrection = loopMode == LoopModeSeamless && looping;
    float timeInCycle = localTime;
    if (looping) {
        if (loopMode == LoopModeSeamless)
            cycleEnd += 1.0f / content->fps;
        timeInCycle = wrapIntoCycle(localTime, cycleEnd);
    }

    const mvxVector<MorvexMotionCurve>& curves = content->curves;
    const int curveCount = curves.Count();
    auto valueOf = [&](int c) { return content->EvaluateCurve(c, timeInCycle, seamCorrection, cycleEnd); };

    // The passes expect Model curves first, then Parameter, then PartOpacity; a curve out
    // of that order ends the passes.
    int c = 0;
    float blinkValue = kNotSet;
    float lipSyncValue = kNotSet;
    for (; c < curveCount && curves[c].kind == MotionCurveKind_Model; ++c) {
        const MorvexId* id = curves[c].id;
        if (id == blinkCurveId) {
            blinkValue = valueOf(c);
        } else if (id == lipSyncCurveId) {
            lipSyncValue = valueOf(c);
        } else if (id == opacityCurveId) {
            opacityValue = valueOf(c);
            model->SetModelOpacity(GetOpacityValue());
        }
    }

    for (; c < curveCount && curves[c].kind == MotionCurveKind_Parameter; ++c) {
        const MorvexMotionCurve& curve = curves[c];
        const std::int32_t index = model->GetParameterIndex(curve.id);
        if (index == -1)
            continue;
        const float source = model->GetParameterValue(index);
        float value = valueOf(c);
        if (blinkValue != kNotSet) {
            const int at = findTarget(blinkParameterIds, blinkCount, curve.id);
            if (at >= 0) {
                value *= blinkValue;
                blinkMarked[at] = true;
            }
        }
        if (lipSyncValue != kNotSet) {
            const int at = findTarget(lipSyncParameterIds, lipSyncCount, curve.id);
            if (at >= 0) {
                value += lipSyncValue;
                lipSyncMarked[at] = true;
            }
        }
        if (model->IsParameterRepeating(index))
            value = model->WrapParameterValue(index, value);

        float weight = fadeWeight;
        if (!(curve.fadeInSeconds < 0.0f && curve.fadeOutSeconds < 0.0f)) {
            weight = curveFadeIn(curve.fadeInSeconds, fadeIn, t, entry) * blendWeight *
                     curveFadeOut(curve.fadeOutSeconds, fadeOut, t, entry);
        }
        model->SetParameterValue(index, source + (value - source) * weight, 1.0f);
    }

    applyEffectRemainder(model, blinkParameterIds, blinkCount, blinkMarked, blinkValue, fadeWeight);
    applyEffectRemainder(model, lipSyncParameterIds, lipSyncCount, lipSyncMarked, lipSyncValue, fadeWeight);

    for (; c < curveCount && curves[c].kind == MotionCurveKind_PartOpacity; ++c) {
        const std::int32_t index = model->GetParameterIndex(curves[c].id);
        if (index != -1)
            model->SetParameterValue(index, valueOf(c), 1.0f);
    }

    // A cycle without a positive length never completes, so such a looping motion holds
    // rather than restarting in every frame.
    if (localTime >= cycleEnd) {
        if (!looping) {
            if (finishedHandler)
                finishedHandler(this);
            entry->SetFinished(true);
        } else if (cycleEnd > 0.0f) {
            RestartLoop(entry, t, timeInCycle);
        }
    }
    lastFadeWeight = fadeWeight;
}

} // namespace Vexalo::Morvex::Framework
