#pragma once
#include <cstdint>

#include "sdk/framework/Math/MorvexVec2.h"
#include "sdk/framework/Physics/MorvexPhysicsRigTables.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;
class MorvexPhysicsJson;

// The pendulum physics of one model: strands read from a .physics3.json, moved at the file's
// fixed rate from input parameters, written into output parameters interpolated between the
// last two fixed steps.
//
// Parameter ids the model lacks resolve to virtual indices beyond the core's arrays; inputs
// and outputs with such an index (or with no id or no known type) take no part.
class MorvexPhysics
{
public:
    struct ForceSettings
    {
        MorvexVec2 gravity{0.0f, -1.0f};
        MorvexVec2 wind{0.0f, 0.0f};
    };

    // The output values of one strand, one per output.
    struct PhysicsOutput
    {
        mvxVector<float> output;
    };

    // Remainders above this (a long pause) are dropped rather than caught up.
    static constexpr float kMaximumTimeRemainderSeconds = 5.0f;
    // Files asking for a faster rate step at this one, so a call runs at most
    // kMaximumTimeRemainderSeconds times this many steps.
    static constexpr float kMaximumFps = 1000.0f;

    // Null, with a log line, when the document does not parse, its counts disagree with its
    // lists, or there is no memory.
    static MorvexPhysics* Create(const std::uint8_t* buffer, std::uint32_t size);
    static void Delete(MorvexPhysics* physics);

    MorvexPhysics() = default;
    MorvexPhysics(const MorvexPhysics&) = delete;
    MorvexPhysics& operator=(const MorvexPhysics&) = delete;
    virtual ~MorvexPhysics();

    // Replaces the rig by the file's; false (with a log line) for a file refused as above,
    // which leaves an empty rig.
    bool LoadRig(const std::uint8_t* buffer, std::uint32_t size);
    // Hangs every strand from its first particle along +y, one radius per particle.
    void InitializeParticles();

    void Simulate(MorvexModel& model, float deltaTimeSeconds);
    // Puts every strand at rest under the current parameter values at once.
    void Stabilize(MorvexModel& model);
    // Force settings back to their defaults and the strands hung again; the time remainder,
    // the caches and the output values stay.
    void ResetState();

    ForceSettings& GetForceSettings() { return _options; }
    void SetForceSettings(const ForceSettings& options) { _options = options; }

    bool IsLoaded() const { return _isLoaded; }
    const MorvexPhysicsRigTables* GetRig() const { return _physicsRig; }
    float GetTimeRemainder() const { return _currentRemainTime; }

private:
    // The core's parameter arrays for one call.
    struct ParameterArrays;

    bool ReadRig(MorvexPhysicsJson& json);
    void ReleaseRig();
    // The first particle of the strand's run; null for a strand without particles.
    MorvexPhysicsParticle* StrandOf(const MorvexPhysicsSubRig& setting);
    static void GatherInputs(MorvexModel& model, MorvexPhysicsRigTables& rig, const MorvexPhysicsSubRig& setting,
                             const ParameterArrays& parameters, const float* values, std::int32_t usableCount,
                             MorvexVec2& translation, float& angle);
    // Writes the outputs of one strand into its current values (and previous ones when asked)
    // and into `targets` (the cache while stepping, the model's values when stabilising).
    void UpdateOutputs(MorvexModel& model, int settingIndex, const ParameterArrays& parameters, float* targets,
                       std::int32_t usableCount, bool alsoPrevious);
    // The outputs interpolated between the last two steps, into the model's parameters.
    void BlendOutputs(const ParameterArrays& parameters, float weight);

    MorvexPhysicsRigTables* _physicsRig = nullptr;
    ForceSettings _options;
    mvxVector<PhysicsOutput> _currentRigOutputs;
    mvxVector<PhysicsOutput> _previousRigOutputs;
    float _currentRemainTime = 0.0f;
    mvxVector<float> _parameterCaches;
    mvxVector<float> _parameterInputCaches;
    bool _isLoaded = false;
};

} // namespace Vexalo::Morvex::Framework
