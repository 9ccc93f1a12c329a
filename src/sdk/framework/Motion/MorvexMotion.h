#pragma once
#include <cstdint>

#include "sdk/framework/Motion/AMorvexMotion.h"
#include "sdk/framework/Motion/MorvexMotionContent.h"

namespace Vexalo::Morvex::Framework {

enum MorvexMotionLoopMode : std::int32_t
{
    // Each cycle is exactly the duration and restarts at the current time.
    LoopModeBasic = 0,
    // One extra frame per cycle blends the last key back into the first, and the restart
    // keeps the phase.
    LoopModeSeamless = 1,
};

// A key-framed motion read from a .motion3.json.
class MorvexMotion : public AMorvexMotion
{
public:
    // Null when the file gives no content: it does not parse, its counts disagree with its
    // curves (always checked where they would overflow the lists, fully when asked), or
    // there is no memory.
    static MorvexMotion* Create(const char* buffer, int size, MotionFinishedHandler finishedHandler = nullptr,
                                MotionStartedHandler startedHandler = nullptr, bool checkConsistency = false);

    MorvexMotion() = default;

    float GetPlayLength() override;
    float GetCycleLength() override { return cycleSeconds; }
    const mvxVector<const mvxString*>& CollectEvents(float fromSeconds, float toSeconds) override;
    bool HasOpacityCurve() override;
    int FindOpacityCurve() override;
    const MorvexId* GetOpacityCurveId(int index) override;
    ~MorvexMotion() override;
    float GetOpacityValue() override { return opacityValue; }
    void ApplyFrame(MorvexModel* model, float userTimeSeconds, float fadeWeight,
                    MorvexMotionQueueEntry* entry) override;

    // Fills the content and the motion's fade times; the content stays null on failure.
    void ReadJson(const char* buffer, int size, bool checkConsistency);

    void SetEffectParameterIds(const mvxVector<const MorvexId*>& eyeBlinkIds, const mvxVector<const MorvexId*>& lipSyncIds);
    MorvexMotionLoopMode GetLoopMode() const { return loopMode; }
    void SetLoopMode(MorvexMotionLoopMode mode) { loopMode = mode; }
    float GetCurveFadeInSeconds(const MorvexId* id) const;
    float GetCurveFadeOutSeconds(const MorvexId* id) const;
    void SetCurveFadeInSeconds(const MorvexId* id, float seconds);
    void SetCurveFadeOutSeconds(const MorvexId* id, float seconds);
    void RestartLoop(MorvexMotionQueueEntry* entry, float userTimeSeconds, float timeInCycle);

    const MorvexMotionContent* GetContent() const { return content; }
    float GetLastFadeWeight() const { return lastFadeWeight; }

    // Eye-blink and lip-sync lists beyond this length are ignored.
    static constexpr int kMaxEffectTargets = 64;

private:
    MorvexMotionCurve* FindCurve(const MorvexId* id) const;
    bool IsOpacityCurve(int index) const;

    float sourceFps = 30.0f;
    float cycleSeconds = -1.0f;
    MorvexMotionLoopMode loopMode = LoopModeSeamless;
    float lastFadeWeight = 0.0f;
    MorvexMotionContent* content = nullptr;
    mvxVector<const MorvexId*> blinkParameterIds;
    mvxVector<const MorvexId*> lipSyncParameterIds;
    const MorvexId* blinkCurveId = nullptr;
    const MorvexId* lipSyncCurveId = nullptr;
    const MorvexId* opacityCurveId = nullptr;
    float opacityValue = 1.0f;
};

} // namespace Vexalo::Morvex::Framework
