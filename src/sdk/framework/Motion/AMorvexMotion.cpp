#include "sdk/framework/Motion/AMorvexMotion.h"

#include <cmath>

#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/Motion/MorvexMotionQueueEntry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

void AMorvexMotion::Delete(AMorvexMotion* motion)
{
    MorvexFramework::DeleteObject(motion);
}

float AMorvexMotion::EaseSine(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(MorvexMathHelpers::Pi * x);
}

AMorvexMotion::~AMorvexMotion()
{
    blendWeight = 0.0f;
}

const mvxVector<const mvxString*>& AMorvexMotion::CollectEvents(float, float)
{
    return firedEvents;
}

const MorvexId* AMorvexMotion::GetOpacityCurveId(int)
{
    return nullptr;
}

float AMorvexMotion::ComputeFadeWeight(MorvexMotionQueueEntry* entry, float userTimeSeconds)
{
    if (!entry) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]motionQueueEntry is null.\n");
        return -1.0f;
    }
    const float fadeIn = fadeInSeconds == 0.0f
                             ? 1.0f
                             : EaseSine((userTimeSeconds - entry->GetFadeInStartSeconds()) / fadeInSeconds);
    const float fadeOut = fadeOutSeconds == 0.0f || entry->GetEndSeconds() < 0.0f
                              ? 1.0f
                              : EaseSine((entry->GetEndSeconds() - userTimeSeconds) / fadeOutSeconds);
    const float weight = fadeIn * blendWeight * fadeOut;
    entry->RecordState(userTimeSeconds, weight);
    return weight;
}

void AMorvexMotion::SetEntryEndTime(MorvexMotionQueueEntry* entry)
{
    const float duration = GetPlayLength();
    // A NaN length counts as unknown too, so the entry stays open-ended.
    entry->SetEndSeconds(duration > 0.0f ? entry->GetStartSeconds() + duration : -1.0f);
}

void AMorvexMotion::BeginEntry(MorvexMotionQueueEntry* entry, float userTimeSeconds)
{
    if (!entry->IsAvailable() || entry->IsFinished() || entry->IsStarted())
        return;
    entry->SetStarted(true);
    entry->SetStartSeconds(userTimeSeconds - startOffsetSeconds);
    entry->SetFadeInStartSeconds(userTimeSeconds);
    if (entry->GetEndSeconds() < 0.0f)
        SetEntryEndTime(entry);
    if (startedHandler)
        startedHandler(this);
}

void AMorvexMotion::Apply(MorvexModel* model, MorvexMotionQueueEntry* entry, float userTimeSeconds)
{
    if (!entry || !entry->IsAvailable() || entry->IsFinished())
        return;
    BeginEntry(entry, userTimeSeconds);
    const float fadeWeight = ComputeFadeWeight(entry, userTimeSeconds);
    ApplyFrame(model, userTimeSeconds, fadeWeight, entry);
    if (entry->GetEndSeconds() > 0.0f && userTimeSeconds > entry->GetEndSeconds())
        entry->SetFinished(true);
}

} // namespace Vexalo::Morvex::Framework
