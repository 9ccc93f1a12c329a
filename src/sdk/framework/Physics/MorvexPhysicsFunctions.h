#pragma once
#include <cstdint>

#include "sdk/framework/Physics/MorvexPhysicsRigTables.h"

namespace Vexalo::Morvex::Framework::MorvexPhysicsFunctions {

// Input and output weights are percentages.
inline constexpr float kWeightScale = 100.0f;

// A parameter value in [minimum, maximum] mapped onto a normalisation range: the middle of the
// parameter's range goes to the range's default, each end to the range's bound on that side.
// The parameter's own default plays no part. Negated unless reflect is set.
float MapToNormalizedRange(float value, float parameterMinimum, float parameterMaximum, float parameterDefault,
                           float normalizedMinimum, float normalizedMaximum, float normalizedDefault, bool reflect);

void AddInputTranslationX(MorvexVec2& translation, float& angle, float value, float parameterMinimum,
                          float parameterMaximum, float parameterDefault,
                          const MorvexPhysicsNormalizationRange& position,
                          const MorvexPhysicsNormalizationRange& angleRange, bool reflect, float weight);
void AddInputTranslationY(MorvexVec2& translation, float& angle, float value, float parameterMinimum,
                          float parameterMaximum, float parameterDefault,
                          const MorvexPhysicsNormalizationRange& position,
                          const MorvexPhysicsNormalizationRange& angleRange, bool reflect, float weight);
void AddInputAngle(MorvexVec2& translation, float& angle, float value, float parameterMinimum,
                   float parameterMaximum, float parameterDefault, const MorvexPhysicsNormalizationRange& position,
                   const MorvexPhysicsNormalizationRange& angleRange, bool reflect, float weight);

// `translation` is the segment from particle index - 1 to particle index.
float OutputValueX(const MorvexVec2& translation, const MorvexPhysicsParticle* particles, std::int32_t particleIndex,
                   bool reflect, const MorvexVec2& gravity);
float OutputValueY(const MorvexVec2& translation, const MorvexPhysicsParticle* particles, std::int32_t particleIndex,
                   bool reflect, const MorvexVec2& gravity);
// The segment's angle against the segment before it, or against the hanging direction
// (gravity negated) for the first segment.
float OutputValueAngle(const MorvexVec2& translation, const MorvexPhysicsParticle* particles,
                       std::int32_t particleIndex, bool reflect, const MorvexVec2& gravity);
float OutputScaleX(const MorvexVec2& translationScale, float angleScale);
float OutputScaleY(const MorvexVec2& translationScale, float angleScale);
float OutputScaleAngle(const MorvexVec2& translationScale, float angleScale);

// Scales the output's value, clamps it into the parameter's range and blends it into the
// target with the output's weight.
void ApplyOutputToParameter(float& target, float parameterMinimum, float parameterMaximum, float value,
                            const MorvexPhysicsOutput& output);

} // namespace Vexalo::Morvex::Framework::MorvexPhysicsFunctions
