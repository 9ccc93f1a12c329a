#pragma once
#include <cstdint>

#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Math/MorvexVec2.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// What an input reads from its parameter or an output writes: the strand's sideways or
// vertical translation, or its angle.
enum MorvexPhysicsSource : std::int32_t
{
    MorvexPhysicsSource_X = 0,
    MorvexPhysicsSource_Y = 1,
    MorvexPhysicsSource_Angle = 2,
};

struct MorvexPhysicsNormalizationRange
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
};

struct MorvexPhysicsParticle
{
    MorvexVec2 initialPosition;
    float mobility = 0.0f;
    float delay = 0.0f;
    float acceleration = 0.0f;
    float radius = 0.0f;
    MorvexVec2 position;
    MorvexVec2 lastPosition;
    MorvexVec2 lastGravity;
    MorvexVec2 force;
    MorvexVec2 velocity;
};

// Adds one input's normalised parameter value into the strand's running translation or angle.
using MorvexPhysicsNormalizeFunction = void (*)(MorvexVec2& translation, float& angle, float value,
                                                float parameterMinimum, float parameterMaximum,
                                                float parameterDefault,
                                                const MorvexPhysicsNormalizationRange& position,
                                                const MorvexPhysicsNormalizationRange& angleRange, bool reflect,
                                                float weight);
// The value of an output from the segment ending at particle `particleIndex` of a strand.
using MorvexPhysicsValueFunction = float (*)(const MorvexVec2& translation, const MorvexPhysicsParticle* particles,
                                             std::int32_t particleIndex, bool reflect, const MorvexVec2& gravity);
using MorvexPhysicsScaleFunction = float (*)(const MorvexVec2& translationScale, float angleScale);

struct MorvexPhysicsInput
{
    const MorvexId* sourceId = nullptr;
    std::int32_t sourceParameterIndex = -1; // resolved on first use
    float weight = 0.0f;                    // percent
    std::int16_t type = 0;                  // MorvexPhysicsSource
    std::int16_t reflect = 0;
    MorvexPhysicsNormalizeFunction getNormalizedParameterValue = nullptr; // none for an unknown type
};

struct MorvexPhysicsOutput
{
    const MorvexId* destinationId = nullptr;
    std::int32_t destinationParameterIndex = -1; // resolved on first use
    std::int32_t vertexIndex = 0;
    // No key of the file sets it, so X and Y outputs scale to 0; kept for files tuned that way.
    MorvexVec2 translationScale;
    float angleScale = 0.0f;
    float weight = 0.0f; // percent
    std::int32_t type = 0; // MorvexPhysicsSource
    std::int16_t reflect = 0;
    MorvexPhysicsValueFunction getValue = nullptr; // both none for an unknown type
    MorvexPhysicsScaleFunction getScale = nullptr;
};

// One pendulum strand: its runs in the shared input, output and particle tables.
struct MorvexPhysicsSubRig
{
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    std::int32_t particleCount = 0;
    std::int32_t baseInputIndex = 0;
    std::int32_t baseOutputIndex = 0;
    std::int32_t baseParticleIndex = 0;
    MorvexPhysicsNormalizationRange normalizationPosition;
    MorvexPhysicsNormalizationRange normalizationAngle;
};

// A loaded .physics3.json: fixed after loading except for the particles' motion state and the
// resolved parameter indices.
struct MorvexPhysicsRigTables
{
    std::int32_t subRigCount = 0;
    mvxVector<MorvexPhysicsSubRig> settings;
    mvxVector<MorvexPhysicsInput> inputs;
    mvxVector<MorvexPhysicsOutput> outputs;
    mvxVector<MorvexPhysicsParticle> particles;
    MorvexVec2 gravity;
    MorvexVec2 wind;
    float fps = 0.0f;
};

} // namespace Vexalo::Morvex::Framework
