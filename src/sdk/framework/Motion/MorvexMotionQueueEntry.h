#pragma once
#include <cstdint>

namespace Vexalo::Morvex::Framework {

class AMorvexMotion;

// Identifies a playing entry to callers: the entry's address. All bits set means none.
using MotionQueueEntryHandle = void*;
inline MotionQueueEntryHandle const InvalidMotionQueueEntryHandleValue =
    reinterpret_cast<MotionQueueEntryHandle>(~std::uintptr_t{0});

// One playing instance of a motion: the per-play times and fade state. Times are the
// owning manager's user time in seconds.
class MorvexMotionQueueEntry
{
public:
    MorvexMotionQueueEntry() = default;
    MorvexMotionQueueEntry(const MorvexMotionQueueEntry&) = delete;
    MorvexMotionQueueEntry& operator=(const MorvexMotionQueueEntry&) = delete;
    // Deletes the motion when the entry owns it.
    virtual ~MorvexMotionQueueEntry();

    // Brings the end forward to now + fadeOutSeconds, never later; repeating it changes
    // nothing.
    void BeginFadeOut(float fadeOutSeconds, float userTimeSeconds);
    void RequestFadeOut(float seconds)
    {
        fadeOutSeconds = seconds;
        fadeOutRequested = true;
    }
    void RecordState(float seconds, float weight)
    {
        stateSeconds = seconds;
        stateWeight = weight;
    }

    bool OwnsMotion() const { return ownsMotion; }
    void SetOwnsMotion(bool value) { ownsMotion = value; }
    AMorvexMotion* GetMotion() const { return motion; }
    void SetMotion(AMorvexMotion* value) { motion = value; }
    bool IsAvailable() const { return available; }
    void SetAvailable(bool value) { available = value; }
    bool IsFinished() const { return finished; }
    void SetFinished(bool value) { finished = value; }
    bool IsStarted() const { return started; }
    void SetStarted(bool value) { started = value; }
    float GetStartSeconds() const { return startSeconds; }
    void SetStartSeconds(float value) { startSeconds = value; }
    float GetFadeInStartSeconds() const { return fadeInStartSeconds; }
    void SetFadeInStartSeconds(float value) { fadeInStartSeconds = value; }
    float GetEndSeconds() const { return endSeconds; }
    void SetEndSeconds(float value) { endSeconds = value; }
    float GetStateSeconds() const { return stateSeconds; }
    void SetStateSeconds(float value) { stateSeconds = value; }
    float GetStateWeight() const { return stateWeight; }
    void SetStateWeight(float value) { stateWeight = value; }
    float GetEventCheckSeconds() const { return eventCheckSeconds; }
    void SetEventCheckSeconds(float value) { eventCheckSeconds = value; }
    float GetFadeOutSeconds() const { return fadeOutSeconds; }
    void SetFadeOutSeconds(float value) { fadeOutSeconds = value; }
    bool IsFadeOutRequested() const { return fadeOutRequested; }
    void SetFadeOutRequested(bool value) { fadeOutRequested = value; }
    MotionQueueEntryHandle GetHandle() const { return handle; }
    void SetHandle(MotionQueueEntryHandle value) { handle = value; }

private:
    bool ownsMotion = false;
    AMorvexMotion* motion = nullptr;
    bool available = true;
    bool finished = false;
    bool started = false;
    float startSeconds = -1.0f;
    float fadeInStartSeconds = 0.0f;
    float endSeconds = -1.0f;
    float stateSeconds = 0.0f;
    float stateWeight = 0.0f;
    float eventCheckSeconds = 0.0f;
    float fadeOutSeconds = 0.0f;
    bool fadeOutRequested = false;
    MotionQueueEntryHandle handle = this;
};

} // namespace Vexalo::Morvex::Framework
