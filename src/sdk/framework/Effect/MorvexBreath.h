#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;

// Adds slow sine waves to chosen parameters, on its own clock.
class MorvexBreath
{
public:
    struct BreathParameterData
    {
        const MorvexId* parameterId = nullptr;
        float centre = 0.0f;
        float amplitude = 0.0f;
        float periodSeconds = 0.0f;
        float blendWeight = 0.0f;
    };

    static MorvexBreath* Create();
    static void Delete(MorvexBreath* breath);

    MorvexBreath() = default;
    MorvexBreath(const MorvexBreath&) = delete;
    MorvexBreath& operator=(const MorvexBreath&) = delete;
    virtual ~MorvexBreath() = default;

    void SetBreathParameters(const mvxVector<BreathParameterData>& parameters) { breathParameters = parameters; }
    const mvxVector<BreathParameterData>& GetBreathParameters() const { return breathParameters; }
    // Advances the clock and adds each wave with its weight. An entry without a period
    // has no wave and adds nothing.
    void ApplyBreath(MorvexModel* model, float deltaSeconds);

private:
    mvxVector<BreathParameterData> breathParameters;
    float currentSeconds = 0.0f;
};

} // namespace Vexalo::Morvex::Framework
