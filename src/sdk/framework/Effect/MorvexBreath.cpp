#include "sdk/framework/Effect/MorvexBreath.h"

#include <cmath>

#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;
}

MorvexBreath* MorvexBreath::Create()
{
    return MorvexFramework::CreateObject<MorvexBreath>(kTag);
}

void MorvexBreath::Delete(MorvexBreath* breath)
{
    MorvexFramework::DeleteObject(breath);
}

void MorvexBreath::ApplyBreath(MorvexModel* model, float deltaSeconds)
{
    currentSeconds += deltaSeconds;
    if (!model)
        return;
    const float phase = (currentSeconds + currentSeconds) * MorvexMathHelpers::Pi;
    for (int i = 0; i < breathParameters.Count(); ++i) {
        const BreathParameterData& data = breathParameters[i];
        // A zero period would divide to a non-number that, once added, stays in the
        // parameter for good.
        if (data.periodSeconds == 0.0f)
            continue;
        const float value = data.centre + data.amplitude * std::sin(phase / data.periodSeconds);
        model->AddParameterValue(data.parameterId, value, data.blendWeight);
    }
}

} // namespace Vexalo::Morvex::Framework
