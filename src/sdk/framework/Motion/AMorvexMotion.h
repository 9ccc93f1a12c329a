#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;
class MorvexMotionQueueEntry;
class AMorvexMotion;

using MotionStartedHandler = void (*)(AMorvexMotion* motion);
using MotionFinishedHandler = void (*)(AMorvexMotion* motion);

// Anything that writes model parameters over time and fades in and out. The motion is the
// loaded data; everything that belongs to one playing instance lives in its queue entry, so
// one motion may play in several entries at once.
class AMorvexMotion
{
public:
    AMorvexMotion() = default;
    AMorvexMotion(const AMorvexMotion&) = delete;
    AMorvexMotion& operator=(const AMorvexMotion&) = delete;

    // Runs the virtual destructor and frees the block; null is ignored.
    static void Delete(AMorvexMotion* motion);

    // The fade curve of every fade: 0 below 0, 1 above 1, a half cosine between.
    static float EaseSine(float x);

    virtual float GetPlayLength() { return -1.0f; }
    virtual float GetCycleLength() { return -1.0f; }
    // Texts of the events in the motion-local window; the list is the motion's own and is
    // refilled by the next call.
    virtual const mvxVector<const mvxString*>& CollectEvents(float fromSeconds, float toSeconds);
    virtual bool HasOpacityCurve() { return false; }
    virtual int FindOpacityCurve() { return -1; }
    virtual const MorvexId* GetOpacityCurveId(int index);
    virtual ~AMorvexMotion();
    virtual float GetOpacityValue() { return 1.0f; }
    virtual void ApplyFrame(MorvexModel* model, float userTimeSeconds, float fadeWeight,
                            MorvexMotionQueueEntry* entry) = 0;

    // The per-frame step the queue calls: begins the entry, fades and writes.
    void Apply(MorvexModel* model, MorvexMotionQueueEntry* entry, float userTimeSeconds);
    void BeginEntry(MorvexMotionQueueEntry* entry, float userTimeSeconds);
    // Fade-in ease x blend weight x fade-out ease, also recorded in the entry; -1 without
    // an entry.
    float ComputeFadeWeight(MorvexMotionQueueEntry* entry, float userTimeSeconds);
    void SetEntryEndTime(MorvexMotionQueueEntry* entry);

    float GetFadeInSeconds() const { return fadeInSeconds; }
    void SetFadeInSeconds(float seconds) { fadeInSeconds = seconds; }
    float GetFadeOutSeconds() const { return fadeOutSeconds; }
    void SetFadeOutSeconds(float seconds) { fadeOutSeconds = seconds; }
    float GetBlendWeight() const { return blendWeight; }
    void SetBlendWeight(float weight) { blendWeight = weight; }
    void SetStartOffsetSeconds(float seconds) { startOffsetSeconds = seconds; }
    bool IsLooping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    bool IsFadeInOnLoop() const { return fadeInOnLoop; }
    void SetFadeInOnLoop(bool value) { fadeInOnLoop = value; }

    void SetStartedHandler(MotionStartedHandler handler) { startedHandler = handler; }
    void SetStartedHandlerData(void* data) { startedHandlerData = data; }
    void SetStartedHandler(MotionStartedHandler handler, void* data)
    {
        startedHandler = handler;
        startedHandlerData = data;
    }
    MotionStartedHandler GetStartedHandler() const { return startedHandler; }
    void* GetStartedHandlerData() const { return startedHandlerData; }
    void SetFinishedHandler(MotionFinishedHandler handler) { finishedHandler = handler; }
    void SetFinishedHandlerData(void* data) { finishedHandlerData = data; }
    void SetFinishedHandler(MotionFinishedHandler handler, void* data)
    {
        finishedHandler = handler;
        finishedHandlerData = data;
    }
    MotionFinishedHandler GetFinishedHandler() const { return finishedHandler; }
    void* GetFinishedHandlerData() const { return finishedHandlerData; }

protected:
    float fadeInSeconds = -1.0f;
    float fadeOutSeconds = -1.0f;
    float blendWeight = 1.0f;
    float startOffsetSeconds = 0.0f;
    bool looping = false;
    bool fadeInOnLoop = true;
    bool loopStateSeen = false;
    mvxVector<const mvxString*> firedEvents;
    MotionStartedHandler startedHandler = nullptr;
    void* startedHandlerData = nullptr;
    MotionFinishedHandler finishedHandler = nullptr;
    void* finishedHandlerData = nullptr;
};

} // namespace Vexalo::Morvex::Framework
