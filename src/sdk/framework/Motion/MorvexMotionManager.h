#pragma once
#include "sdk/framework/Motion/MorvexMotionQueueManager.h"

namespace Vexalo::Morvex::Framework {

// The queue a model's owner drives: a frame clock and a pair of priorities. The priorities
// only inform the caller; EnqueueWithPriority always starts the motion.
class MorvexMotionManager : public MorvexMotionQueueManager
{
public:
    MorvexMotionManager() = default;
    ~MorvexMotionManager() override = default;

    int CurrentPriority() const { return currentPriority; }
    int ReservedPriority() const { return reservedPriority; }
    void SetReservedPriority(int priority) { reservedPriority = priority; }
    // True when nothing playing or reserved has this priority or a higher one.
    bool Reserve(int priority);
    MotionQueueEntryHandle EnqueueWithPriority(AMorvexMotion* motion, bool ownsMotion, int priority);
    // Advances the clock by the frame time and the queue to it; true when any entry was
    // applied. The current priority returns to 0 once everything has finished.
    bool Update(MorvexModel* model, float deltaSeconds);

private:
    int currentPriority = 0;
    int reservedPriority = 0;
};

} // namespace Vexalo::Morvex::Framework
