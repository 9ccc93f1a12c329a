#include "sdk/framework/Motion/MorvexMotionQueueManager.h"

#include "sdk/framework/Motion/AMorvexMotion.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;
}

MorvexMotionQueueManager::~MorvexMotionQueueManager()
{
    for (int i = 0; i < entries.Count(); ++i)
        MorvexFramework::DeleteObject(entries[i]);
    entries.ReleaseAll();
}

void MorvexMotionQueueManager::RemoveAt(int index)
{
    const int count = entries.Count();
    for (int i = index; i + 1 < count; ++i)
        entries[i] = entries[i + 1];
    entries.ResizeTo(count - 1);
}

bool MorvexMotionQueueManager::DropIfUnplayable(int index)
{
    MorvexMotionQueueEntry* entry = entries[index];
    if (entry && entry->GetMotion())
        return false;
    MorvexFramework::DeleteObject(entry);
    RemoveAt(index);
    return true;
}

MotionQueueEntryHandle MorvexMotionQueueManager::Enqueue(AMorvexMotion* motion, bool ownsMotion)
{
    if (!motion)
        return InvalidMotionQueueEntryHandleValue;

    // The entry is made and placed first: when that fails nothing replaces the playing
    // motions, so they must not be told to fade out.
    auto* entry = MorvexFramework::CreateObject<MorvexMotionQueueEntry>(kTag);
    const int countBefore = entries.Count();
    if (entry) {
        entry->SetOwnsMotion(ownsMotion);
        entry->SetMotion(motion);
        entries.Append(entry);
    }
    if (!entry || entries.Count() == countBefore) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]No memory for a motion queue entry.\n");
        if (entry)
            MorvexFramework::DeleteObject(entry); // deletes an owned motion with it
        else if (ownsMotion)
            AMorvexMotion::Delete(motion);
        return InvalidMotionQueueEntryHandleValue;
    }

    for (int i = 0; i < countBefore; ++i) {
        MorvexMotionQueueEntry* older = entries[i];
        if (older && older->GetMotion())
            older->RequestFadeOut(older->GetMotion()->GetFadeOutSeconds());
    }
    return entry->GetHandle();
}

bool MorvexMotionQueueManager::Advance(MorvexModel* model, float seconds)
{
    bool updated = false;
    for (int i = 0; i < entries.Count();) {
        if (DropIfUnplayable(i))
            continue;
        MorvexMotionQueueEntry* entry = entries[i];
        AMorvexMotion* motion = entry->GetMotion();
        motion->Apply(model, entry, seconds);
        updated = true;

        // A handler may stop or start motions on this manager, which can delete this entry
        // and its motion with the event list; the walk stops touching either once the
        // entry is no longer in its place.
        const mvxVector<const mvxString*>& fired = motion->CollectEvents(
            entry->GetEventCheckSeconds() - entry->GetStartSeconds(), seconds - entry->GetStartSeconds());
        bool entryKept = true;
        for (int e = 0; eventHandler && entryKept && e < fired.Count(); ++e) {
            if (fired[e])
                eventHandler(this, *fired[e], eventHandlerData);
            entryKept = i < entries.Count() && entries[i] == entry;
        }
        if (!entryKept)
            continue;
        entry->SetEventCheckSeconds(seconds);

        if (entry->IsFinished()) {
            MorvexFramework::DeleteObject(entry);
            RemoveAt(i);
            continue;
        }
        if (entry->IsFadeOutRequested())
            entry->BeginFadeOut(entry->GetFadeOutSeconds(), seconds);
        ++i;
    }
    return updated;
}

bool MorvexMotionQueueManager::AllFinished()
{
    for (int i = 0; i < entries.Count();) {
        if (DropIfUnplayable(i))
            continue;
        if (!entries[i]->IsFinished())
            return false;
        ++i;
    }
    return true;
}

bool MorvexMotionQueueManager::HasFinished(MotionQueueEntryHandle handle) const
{
    const MorvexMotionQueueEntry* entry = FindEntry(handle);
    return !entry || entry->IsFinished();
}

MorvexMotionQueueEntry* MorvexMotionQueueManager::FindEntry(MotionQueueEntryHandle handle) const
{
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries[i] && entries[i]->GetHandle() == handle)
            return entries[i];
    }
    return nullptr;
}

void MorvexMotionQueueManager::StopAll()
{
    while (entries.Count() > 0) {
        MorvexFramework::DeleteObject(entries[0]);
        RemoveAt(0);
    }
}

} // namespace Vexalo::Morvex::Framework
