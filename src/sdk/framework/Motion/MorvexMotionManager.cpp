#include "sdk/framework/Motion/MorvexMotionManager.h"

namespace Vexalo::Morvex::Framework {

bool MorvexMotionManager::Reserve(int priority)
{
    if (reservedPriority >= priority || currentPriority >= priority)
        return false;
    reservedPriority = priority;
    return true;
}

MotionQueueEntryHandle MorvexMotionManager::EnqueueWithPriority(AMorvexMotion* motion, bool ownsMotion, int priority)
{
    if (priority == reservedPriority)
        reservedPriority = 0;
    currentPriority = priority;
    return Enqueue(motion, ownsMotion);
}

bool MorvexMotionManager::Update(MorvexModel* model, float deltaSeconds)
{
    userTimeSeconds += deltaSeconds;
    const bool updated = MorvexMotionQueueManager::Advance(model, userTimeSeconds);
    if (AllFinished())
        currentPriority = 0;
    return updated;
}

} // namespace Vexalo::Morvex::Framework
