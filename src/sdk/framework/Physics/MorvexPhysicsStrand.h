#pragma once
#include <cstdint>

#include "sdk/framework/Physics/MorvexPhysicsRigTables.h"

namespace Vexalo::Morvex::Framework::MorvexPhysicsStrand {

// Divides the change of the gravity direction per step.
inline constexpr float kAirResistance = 5.0f;
// Times a strand's position normalisation maximum: sideways positions closer to 0 snap to 0.
inline constexpr float kMovementThreshold = 0.001f;

// Turns v by the angle as model files are tuned against: the new y is formed from the already
// turned x, so this is not a true rotation.
void RotateSequentially(MorvexVec2& v, float radians);

// One fixed step of the pendulum strand p0 ... p(count - 1): p0 is put at the translation,
// every further particle follows the one before it at its radius under the gravity of the
// angle (degrees) and the wind. A strand without particles is left alone.
void StepStrand(MorvexPhysicsParticle* particles, std::int32_t count, const MorvexVec2& translation, float angle,
                const MorvexVec2& wind, float thresholdValue, float deltaTimeSeconds, float airResistance);

// Puts the strand at rest at once: each particle at its radius along the force on it.
void RestStrand(MorvexPhysicsParticle* particles, std::int32_t count, const MorvexVec2& translation, float angle,
                const MorvexVec2& wind, float thresholdValue);

} // namespace Vexalo::Morvex::Framework::MorvexPhysicsStrand
