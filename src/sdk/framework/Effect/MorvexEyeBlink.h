#pragma once
#include <cstdint>

#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class IMorvexModelSetting;
class MorvexModel;

// Closes and opens the eyes at random intervals, on its own clock.
class MorvexEyeBlink
{
public:
    enum BlinkPhase : std::int32_t
    {
        BlinkPhase_Start = 0,
        BlinkPhase_Waiting = 1,
        BlinkPhase_Closing = 2,
        BlinkPhase_Closed = 3,
        BlinkPhase_Opening = 4,
    };

    // A number from 0 to kRandomMax; the standard library's rand unless one is set, so
    // tests can fix the waits.
    using RandomSource = int (*)(void* data);
    static constexpr int kRandomMax = 32767;

    // With a setting, its eye-blink ids in order become the driven parameters.
    static MorvexEyeBlink* Create(IMorvexModelSetting* setting = nullptr);
    static void Delete(MorvexEyeBlink* eyeBlink);

    MorvexEyeBlink() = default;
    MorvexEyeBlink(const MorvexEyeBlink&) = delete;
    MorvexEyeBlink& operator=(const MorvexEyeBlink&) = delete;
    virtual ~MorvexEyeBlink() = default;

    void SetBlinkInterval(float seconds) { blinkIntervalSeconds = seconds; }
    void SetBlinkTimings(float closing, float closed, float opening)
    {
        closingSeconds = closing;
        closedSeconds = closed;
        openingSeconds = opening;
    }
    void SetBlinkParameterIds(const mvxVector<const MorvexId*>& ids) { blinkParameterIds = ids; }
    const mvxVector<const MorvexId*>& GetBlinkParameterIds() const { return blinkParameterIds; }
    void SetRandomSource(RandomSource source, void* data = nullptr)
    {
        randomSource = source;
        randomData = data;
    }
    BlinkPhase GetPhase() const { return phase; }

    // Advances the clock and the phase and writes the eye-open value to every parameter.
    void ApplyBlink(MorvexModel* model, float deltaSeconds);

private:
    float PickNextBlinkTime();

    BlinkPhase phase = BlinkPhase_Start;
    mvxVector<const MorvexId*> blinkParameterIds;
    float nextBlinkSeconds = 0.0f;
    float phaseStartSeconds = 0.0f;
    float blinkIntervalSeconds = 4.0f;
    float closingSeconds = 0.1f;
    float closedSeconds = 0.05f;
    float openingSeconds = 0.15f;
    float userTimeSeconds = 0.0f;
    RandomSource randomSource = nullptr;
    void* randomData = nullptr;
};

} // namespace Vexalo::Morvex::Framework
