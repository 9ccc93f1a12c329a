#include "sdk/framework/Effect/MorvexEyeBlink.h"

#include <cstdlib>

#include "sdk/framework/Model/IMorvexModelSetting.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {

const MorvexAllocationTag kTag;

// Progress through a phase of the given length; a phase without a positive length is over
// at once rather than dividing to a non-number that would reach the parameters.
float phaseProgress(float elapsed, float duration)
{
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

} // namespace

MorvexEyeBlink* MorvexEyeBlink::Create(IMorvexModelSetting* setting)
{
    auto* eyeBlink = MorvexFramework::CreateObject<MorvexEyeBlink>(kTag);
    if (!eyeBlink || !setting)
        return eyeBlink;
    const int count = setting->GetNumberOfEyeBlinkIds();
    for (int i = 0; i < count; ++i)
        eyeBlink->blinkParameterIds.Append(setting->GetEyeBlinkIdAt(i));
    return eyeBlink;
}

void MorvexEyeBlink::Delete(MorvexEyeBlink* eyeBlink)
{
    MorvexFramework::DeleteObject(eyeBlink);
}

float MorvexEyeBlink::PickNextBlinkTime()
{
    // The waits are spread over 0 .. kRandomMax whatever range this C library's rand has.
    const int r = randomSource ? randomSource(randomData)
                               : static_cast<int>(static_cast<long long>(std::rand()) * kRandomMax / RAND_MAX);
    const float wait = (blinkIntervalSeconds + blinkIntervalSeconds) - 1.0f;
    return userTimeSeconds + wait * (static_cast<float>(r) / static_cast<float>(kRandomMax));
}

void MorvexEyeBlink::ApplyBlink(MorvexModel* model, float deltaSeconds)
{
    userTimeSeconds += deltaSeconds;
    const float now = userTimeSeconds;
    float value = 1.0f;
    switch (phase) {
    case BlinkPhase_Waiting:
        if (now > nextBlinkSeconds) {
            phase = BlinkPhase_Closing;
            phaseStartSeconds = now;
        }
        value = 1.0f;
        break;
    case BlinkPhase_Closing: {
        float t = phaseProgress(now - phaseStartSeconds, closingSeconds);
        if (t >= 1.0f) {
            phase = BlinkPhase_Closed;
            phaseStartSeconds = now;
            t = 1.0f;
        }
        value = 1.0f - t;
        break;
    }
    case BlinkPhase_Closed:
        if (phaseProgress(now - phaseStartSeconds, closedSeconds) >= 1.0f) {
            phase = BlinkPhase_Opening;
            phaseStartSeconds = now;
        }
        value = 0.0f;
        break;
    case BlinkPhase_Opening: {
        float t = phaseProgress(now - phaseStartSeconds, openingSeconds);
        if (t >= 1.0f) {
            phase = BlinkPhase_Waiting;
            nextBlinkSeconds = PickNextBlinkTime();
            t = 1.0f;
        }
        value = t;
        break;
    }
    case BlinkPhase_Start:
    default:
        phase = BlinkPhase_Waiting;
        nextBlinkSeconds = PickNextBlinkTime();
        value = 1.0f;
        break;
    }
    if (!model)
        return;
    for (int i = 0; i < blinkParameterIds.Count(); ++i)
        model->SetParameterValue(blinkParameterIds[i], value, 1.0f);
}

} // namespace Vexalo::Morvex::Framework
