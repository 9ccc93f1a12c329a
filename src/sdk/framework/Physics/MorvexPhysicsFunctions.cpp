#include "sdk/framework/Physics/MorvexPhysicsFunctions.h"

#include "sdk/framework/Math/MorvexMathHelpers.h"

namespace Vexalo::Morvex::Framework::MorvexPhysicsFunctions {

float MapToNormalizedRange(float value, float parameterMinimum, float parameterMaximum, float,
                           float normalizedMinimum, float normalizedMaximum, float normalizedDefault, bool reflect)
{
    const float lo = parameterMinimum < parameterMaximum ? parameterMinimum : parameterMaximum;
    const float hi = parameterMinimum < parameterMaximum ? parameterMaximum : parameterMinimum;
    const float middle = lo + (hi - lo) / 2.0f;
    const float v = MorvexMathHelpers::ClampFloat(value, lo, hi) - middle;

    float result = normalizedDefault;
    if (v > 0.0f) {
        const float length = hi - middle;
        const float bound = normalizedMinimum > normalizedMaximum ? normalizedMinimum : normalizedMaximum;
        result = length == 0.0f ? 0.0f : (bound - normalizedDefault) / length * v + normalizedDefault;
    } else if (v < 0.0f) {
        const float length = lo - middle;
        const float bound = normalizedMinimum < normalizedMaximum ? normalizedMinimum : normalizedMaximum;
        result = length == 0.0f ? 0.0f : (bound - normalizedDefault) / length * v + normalizedDefault;
    }
    return reflect ? result : -result;
}

void AddInputTranslationX(MorvexVec2& translation, float&, float value, float parameterMinimum,
                          float parameterMaximum, float parameterDefault,
                          const MorvexPhysicsNormalizationRange& position, const MorvexPhysicsNormalizationRange&,
                          bool reflect, float weight)
{
    translation.x += MapToNormalizedRange(value, parameterMinimum, parameterMaximum, parameterDefault,
                                          position.minimum, position.maximum, position.defaultValue, reflect) *
                     weight;
}

void AddInputTranslationY(MorvexVec2& translation, float&, float value, float parameterMinimum,
                          float parameterMaximum, float parameterDefault,
                          const MorvexPhysicsNormalizationRange& position, const MorvexPhysicsNormalizationRange&,
                          bool reflect, float weight)
{
    translation.y += MapToNormalizedRange(value, parameterMinimum, parameterMaximum, parameterDefault,
                                          position.minimum, position.maximum, position.defaultValue, reflect) *
                     weight;
}

void AddInputAngle(MorvexVec2&, float& angle, float value, float parameterMinimum, float parameterMaximum,
                   float parameterDefault, const MorvexPhysicsNormalizationRange&,
                   const MorvexPhysicsNormalizationRange& angleRange, bool reflect, float weight)
{
    angle += MapToNormalizedRange(value, parameterMinimum, parameterMaximum, parameterDefault, angleRange.minimum,
                                  angleRange.maximum, angleRange.defaultValue, reflect) *
             weight;
}

float OutputValueX(const MorvexVec2& translation, const MorvexPhysicsParticle*, std::int32_t, bool reflect,
                   const MorvexVec2&)
{
    return reflect ? -translation.x : translation.x;
}

float OutputValueY(const MorvexVec2& translation, const MorvexPhysicsParticle*, std::int32_t, bool reflect,
                   const MorvexVec2&)
{
    return reflect ? -translation.y : translation.y;
}

float OutputValueAngle(const MorvexVec2& translation, const MorvexPhysicsParticle* particles,
                       std::int32_t particleIndex, bool reflect, const MorvexVec2& gravity)
{
    MorvexVec2 reference;
    if (particleIndex >= 2)
        reference = particles[particleIndex - 1].position - particles[particleIndex - 2].position;
    else
        reference = gravity * -1.0f;
    const float value = MorvexMathHelpers::AngleBetween(reference, translation);
    return reflect ? -value : value;
}

float OutputScaleX(const MorvexVec2& translationScale, float)
{
    return translationScale.x;
}

float OutputScaleY(const MorvexVec2& translationScale, float)
{
    return translationScale.y;
}

float OutputScaleAngle(const MorvexVec2&, float angleScale)
{
    return angleScale;
}

void ApplyOutputToParameter(float& target, float parameterMinimum, float parameterMaximum, float value,
                            const MorvexPhysicsOutput& output)
{
    float scaled = value * output.getScale(output.translationScale, output.angleScale);
    scaled = MorvexMathHelpers::ClampFloat(scaled, parameterMinimum, parameterMaximum);
    const float weight = output.weight / kWeightScale;
    if (weight >= 1.0f)
        target = scaled;
    else
        target = target * (1.0f - weight) + scaled * weight;
}

} // namespace Vexalo::Morvex::Framework::MorvexPhysicsFunctions
