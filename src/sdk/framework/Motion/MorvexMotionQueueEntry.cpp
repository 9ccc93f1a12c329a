#include "sdk/framework/Motion/MorvexMotionQueueEntry.h"

#include "sdk/framework/Motion/AMorvexMotion.h"

namespace Vexalo::Morvex::Framework {

MorvexMotionQueueEntry::~MorvexMotionQueueEntry()
{
    if (ownsMotion)
        AMorvexMotion::Delete(motion);
}

void MorvexMotionQueueEntry::BeginFadeOut(float seconds, float userTimeSeconds)
{
    fadeOutRequested = true;
    const float end = userTimeSeconds + seconds;
    if (endSeconds < 0.0f || endSeconds > end)
        endSeconds = end;
}

} // namespace Vexalo::Morvex::Framework
