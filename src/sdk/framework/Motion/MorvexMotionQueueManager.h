#pragma once
#include "sdk/framework/Motion/MorvexMotionQueueEntry.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class AMorvexMotion;
class MorvexModel;
class MorvexMotionQueueManager;

// Receives each user-data event text; the text lives as long as the motion that fired it.
using MotionEventHandler = void (*)(const MorvexMotionQueueManager* manager, const mvxString& eventValue,
                                    void* customData);

// The playing entries of one model's motions, oldest first. Starting a motion asks every
// older entry to fade out; finished entries are removed on the next advance.
class MorvexMotionQueueManager
{
public:
    MorvexMotionQueueManager() = default;
    MorvexMotionQueueManager(const MorvexMotionQueueManager&) = delete;
    MorvexMotionQueueManager& operator=(const MorvexMotionQueueManager&) = delete;
    virtual ~MorvexMotionQueueManager();

    // Applies every entry at the user time and delivers the events; true when any entry
    // was applied.
    virtual bool Advance(MorvexModel* model, float userTimeSeconds);

    // The new entry's handle, or the invalid handle for a null motion or when there is no
    // memory for the entry (an owned motion is then deleted, as the queue was to own it).
    MotionQueueEntryHandle Enqueue(AMorvexMotion* motion, bool ownsMotion);
    bool AllFinished();
    bool HasFinished(MotionQueueEntryHandle handle) const;
    MorvexMotionQueueEntry* FindEntry(MotionQueueEntryHandle handle) const;
    void StopAll();
    mvxVector<MorvexMotionQueueEntry*>* GetEntries() { return &entries; }
    void SetEventCallback(MotionEventHandler handler, void* data = nullptr)
    {
        eventHandler = handler;
        eventHandlerData = data;
    }

protected:
    float userTimeSeconds = 0.0f;

private:
    // Drops the slot and shifts the later entries down, keeping their order.
    void RemoveAt(int index);
    // Deletes and removes a slot that is null or has no motion; false for a playable entry.
    bool DropIfUnplayable(int index);

    mvxVector<MorvexMotionQueueEntry*> entries;
    MotionEventHandler eventHandler = nullptr;
    void* eventHandlerData = nullptr;
};

} // namespace Vexalo::Morvex::Framework
