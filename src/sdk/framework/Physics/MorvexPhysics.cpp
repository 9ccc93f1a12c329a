#include "sdk/framework/Physics/MorvexPhysics.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "sdk/core/MorvexCore.h"
#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Physics/MorvexPhysicsFunctions.h"
#include "sdk/framework/Physics/MorvexPhysicsJson.h"
#include "sdk/framework/Physics/MorvexPhysicsStrand.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;

using MorvexPhysicsFunctions::ApplyOutputToParameter;
using MorvexPhysicsFunctions::kWeightScale;

// The loop bound that kMaximumFps and kMaximumTimeRemainderSeconds give, with room for
// rounding; reaching it means the float arithmetic went astray, and the rest is dropped.
constexpr int kMaximumStepsPerCall =
    static_cast<int>(MorvexPhysics::kMaximumTimeRemainderSeconds * MorvexPhysics::kMaximumFps) + 2;

// Whether the run [first, first + count) lies inside a table of `size` entries.
bool runFits(std::int32_t first, std::int32_t count, std::int32_t size)
{
    return first >= 0 && count >= 0 && static_cast<std::int64_t>(first) + count <= size;
}

bool typeIs(const char* type, const char* text)
{
    return std::strcmp(type, text) == 0;
}

void assignInputType(MorvexPhysicsInput& input, const char* type)
{
    if (typeIs(type, "X")) {
        input.type = MorvexPhysicsSource_X;
        input.getNormalizedParameterValue = MorvexPhysicsFunctions::AddInputTranslationX;
    } else if (typeIs(type, "Y")) {
        input.type = MorvexPhysicsSource_Y;
        input.getNormalizedParameterValue = MorvexPhysicsFunctions::AddInputTranslationY;
    } else if (typeIs(type, "Angle")) {
        input.type = MorvexPhysicsSource_Angle;
        input.getNormalizedParameterValue = MorvexPhysicsFunctions::AddInputAngle;
    }
}

void assignOutputType(MorvexPhysicsOutput& output, const char* type)
{
    if (typeIs(type, "X")) {
        output.type = MorvexPhysicsSource_X;
        output.getValue = MorvexPhysicsFunctions::OutputValueX;
        output.getScale = MorvexPhysicsFunctions::OutputScaleX;
    } else if (typeIs(type, "Y")) {
        output.type = MorvexPhysicsSource_Y;
        output.getValue = MorvexPhysicsFunctions::OutputValueY;
        output.getScale = MorvexPhysicsFunctions::OutputScaleY;
    } else if (typeIs(type, "Angle")) {
        output.type = MorvexPhysicsSource_Angle;
        output.getValue = MorvexPhysicsFunctions::OutputValueAngle;
        output.getScale = MorvexPhysicsFunctions::OutputScaleAngle;
    }
}

// Authoring tools' totals can disagree with their lists; the lists are what is read.
void warnIfCountDiffers(const char* name, int declared, std::int64_t listed)
{
    if (declared == listed)
        return;
    MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                              "[MVX][W][MorvexPhysics] The file's %s is %d but its lists hold %lld; the lists are read.\n",
                              name, declared, static_cast<long long>(listed));
}

bool resized(const char* what, int count, int expected)
{
    if (count == expected)
        return true;
    MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E][MorvexPhysics] No memory for the %s.\n", what);
    return false;
}

// Copies values without reallocating: both lists were sized alike at load time.
void copyOutputs(const mvxVector<float>& from, mvxVector<float>& to)
{
    const int count = from.Count() < to.Count() ? from.Count() : to.Count();
    for (int j = 0; j < count; ++j)
        to[j] = from[j];
}

// The parameter of an input or output, resolved on first use; -1 for an index (virtual or
// otherwise) outside the parameters of this call, and for a record without id.
std::int32_t usableIndex(MorvexModel& model, const MorvexId* id, std::int32_t& index, std::int32_t parameterCount)
{
    if (index == -1 && id)
        index = model.GetParameterIndex(id);
    return index >= 0 && index < parameterCount ? index : -1;
}

} // namespace

// The core's parameter arrays for one call. Every index used with them has been checked
// against `count`, so a virtual index never reaches them.
struct MorvexPhysics::ParameterArrays
{
    float* values = nullptr;
    const float* minimums = nullptr;
    const float* maximums = nullptr;
    const float* defaults = nullptr;
    std::int32_t count = 0;

    bool Read(MorvexModel& model)
    {
        mvxModelHandle handle = model.GetModel();
        if (!handle)
            return false;
        values = mvxGetParameterValues(handle);
        minimums = mvxGetParameterMinimumValues(handle);
        maximums = mvxGetParameterMaximumValues(handle);
        defaults = mvxGetParameterDefaultValues(handle);
        count = mvxGetParameterCount(handle);
        return values && minimums && maximums && defaults && count >= 0;
    }
};

MorvexPhysics* MorvexPhysics::Create(const std::uint8_t* buffer, std::uint32_t size)
{
    MorvexPhysics* physics = MorvexFramework::CreateObject<MorvexPhysics>(kTag);
    if (!physics) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error,
                                  "[MVX][E][MorvexPhysics] Failed to create the physics, out of memory.\n");
        return nullptr;
    }
    if (!physics->LoadRig(buffer, size)) {
        Delete(physics);
        return nullptr;
    }
    return physics;
}

void MorvexPhysics::Delete(MorvexPhysics* physics)
{
    MorvexFramework::DeleteObject(physics);
}

MorvexPhysics::~MorvexPhysics()
{
    ReleaseRig();
}

void MorvexPhysics::ReleaseRig()
{
    MorvexFramework::DeleteObject(_physicsRig);
    _physicsRig = nullptr;
}

bool MorvexPhysics::LoadRig(const std::uint8_t* buffer, std::uint32_t size)
{
    ReleaseRig();
    _isLoaded = false;
    _currentRigOutputs.ResizeTo(0);
    _previousRigOutputs.ResizeTo(0);

    _physicsRig = MorvexFramework::CreateObject<MorvexPhysicsRigTables>(kTag);
    if (!_physicsRig) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E][MorvexPhysics] No memory for the rig tables.\n");
        return false;
    }
    if (size > static_cast<std::uint32_t>(INT_MAX)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E][MorvexPhysics] The physics file is too large.\n");
        return false;
    }
    MorvexPhysicsJson json(reinterpret_cast<const char*>(buffer), static_cast<int>(size));
    if (!json.Document())
        return false;

    if (!ReadRig(json)) {
        // A refused file leaves an empty rig, on which the simulation has no work.
        ReleaseRig();
        _currentRigOutputs.ResizeTo(0);
        _previousRigOutputs.ResizeTo(0);
        _physicsRig = MorvexFramework::CreateObject<MorvexPhysicsRigTables>(kTag);
        return false;
    }
    _isLoaded = true;
    InitializeParticles();
    return true;
}

bool MorvexPhysics::ReadRig(MorvexPhysicsJson& json)
{
    MorvexPhysicsRigTables& rig = *_physicsRig;
    rig.gravity = json.GetGravity();
    rig.wind = json.GetWind();
    rig.fps = json.GetFps();

    // The tables are written at running indices, so they are sized from what the lists hold;
    // the totals in Meta only draw a warning when they disagree.
    const int settingCount = json.GetSubRigListLength();
    std::int64_t inputTotal = 0;
    std::int64_t outputTotal = 0;
    std::int64_t particleTotal = 0;
    for (int i = 0; i < settingCount; ++i) {
        inputTotal += json.GetInputCount(i);
        outputTotal += json.GetOutputCount(i);
        particleTotal += json.GetParticleCount(i);
    }
    warnIfCountDiffers("PhysicsSettingCount", json.GetSubRigCount(), settingCount);
    warnIfCountDiffers("TotalInputCount", json.GetTotalInputCount(), inputTotal);
    warnIfCountDiffers("TotalOutputCount", json.GetTotalOutputCount(), outputTotal);
    warnIfCountDiffers("VertexCount", json.GetVertexCount(), particleTotal);
    if (inputTotal > INT32_MAX || outputTotal > INT32_MAX || particleTotal > INT32_MAX) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E][MorvexPhysics] The physics file is too large.\n");
        return false;
    }
    rig.subRigCount = settingCount;
    const int inputCount = static_cast<int>(inputTotal);
    const int outputCount = static_cast<int>(outputTotal);
    const int particleCount = static_cast<int>(particleTotal);

    rig.settings.ResizeTo(settingCount, MorvexPhysicsSubRig{});
    rig.inputs.ResizeTo(inputCount, MorvexPhysicsInput{});
    rig.outputs.ResizeTo(outputCount, MorvexPhysicsOutput{});
    rig.particles.ResizeTo(particleCount, MorvexPhysicsParticle{});
    // Sized once: growing them strand by strand would copy the earlier strands' values, and
    // a copy that finds no memory comes out empty.
    _currentRigOutputs.ResizeTo(0);
    _previousRigOutputs.ResizeTo(0);
    _currentRigOutputs.ResizeTo(settingCount, PhysicsOutput{});
    _previousRigOutputs.ResizeTo(settingCount, PhysicsOutput{});
    if (!resized("strands", rig.settings.Count(), settingCount) || !resized("inputs", rig.inputs.Count(), inputCount) ||
        !resized("output values", _currentRigOutputs.Count(), settingCount) ||
        !resized("output values", _previousRigOutputs.Count(), settingCount) ||
        !resized("outputs", rig.outputs.Count(), outputCount) ||
        !resized("particles", rig.particles.Count(), particleCount))
        return false;

    std::int32_t inputIndex = 0;
    std::int32_t outputIndex = 0;
    std::int32_t particleIndex = 0;
    for (int i = 0; i < settingCount; ++i) {
        MorvexPhysicsSubRig& setting = rig.settings[i];
        setting.normalizationPosition.minimum = json.GetNormalizationPositionMinimumValue(i);
        setting.normalizationPosition.maximum = json.GetNormalizationPositionMaximumValue(i);
        setting.normalizationPosition.defaultValue = json.GetNormalizationPositionDefaultValue(i);
        setting.normalizationAngle.minimum = json.GetNormalizationAngleMinimumValue(i);
        setting.normalizationAngle.maximum = json.GetNormalizationAngleMaximumValue(i);
        setting.normalizationAngle.defaultValue = json.GetNormalizationAngleDefaultValue(i);

        setting.inputCount = json.GetInputCount(i);
        setting.baseInputIndex = inputIndex;
        for (int j = 0; j < setting.inputCount; ++j) {
            MorvexPhysicsInput& input = rig.inputs[inputIndex + j];
            input.sourceParameterIndex = -1;
            input.weight = json.GetInputWeight(i, j);
            input.reflect = json.GetInputReflect(i, j) ? 1 : 0;
            assignInputType(input, json.GetInputType(i, j));
            input.sourceId = json.GetInputSourceId(i, j);
        }
        inputIndex += setting.inputCount;

        setting.outputCount = json.GetOutputCount(i);
        setting.baseOutputIndex = outputIndex;
        _currentRigOutputs[i].output.ResizeTo(setting.outputCount, 0.0f);
        _previousRigOutputs[i].output.ResizeTo(setting.outputCount, 0.0f);
        if (!resized("output values", _currentRigOutputs[i].output.Count(), setting.outputCount) ||
            !resized("output values", _previousRigOutputs[i].output.Count(), setting.outputCount))
            return false;
        for (int j = 0; j < setting.outputCount; ++j) {
            MorvexPhysicsOutput& output = rig.outputs[outputIndex + j];
            output.destinationParameterIndex = -1;
            output.vertexIndex = json.GetOutputVertexIndex(i, j);
            output.angleScale = json.GetOutputAngleScale(i, j);
            output.weight = json.GetOutputWeight(i, j);
            output.destinationId = json.GetOutputDestinationId(i, j);
            assignOutputType(output, json.GetOutputType(i, j));
            output.reflect = json.GetOutputReflect(i, j) ? 1 : 0;
        }
        outputIndex += setting.outputCount;

        setting.particleCount = json.GetParticleCount(i);
        setting.baseParticleIndex = particleIndex;
        for (int k = 0; k < setting.particleCount; ++k) {
            MorvexPhysicsParticle& particle = rig.particles[particleIndex + k];
            particle.mobility = json.GetParticleMobility(i, k);
            particle.delay = json.GetParticleDelay(i, k);
            particle.acceleration = json.GetParticleAcceleration(i, k);
            particle.radius = json.GetParticleRadius(i, k);
            particle.position = json.GetParticlePosition(i, k);
        }
        particleIndex += setting.particleCount;
    }
    return true;
}

void MorvexPhysics::InitializeParticles()
{
    if (!_physicsRig)
        return;
    MorvexPhysicsRigTables& rig = *_physicsRig;
    for (int i = 0; i < rig.settings.Count(); ++i) {
        const MorvexPhysicsSubRig& setting = rig.settings[i];
        MorvexPhysicsParticle* strand = StrandOf(setting);
        if (!strand)
            continue;
        strand[0].initialPosition = MorvexVec2(0.0f, 0.0f);
        strand[0].lastPosition = strand[0].initialPosition;
        strand[0].lastGravity = MorvexVec2(0.0f, 1.0f);
        strand[0].velocity = MorvexVec2(0.0f, 0.0f);
        strand[0].force = MorvexVec2(0.0f, 0.0f);
        for (int k = 1; k < setting.particleCount; ++k) {
            MorvexPhysicsParticle& p = strand[k];
            p.initialPosition = strand[k - 1].initialPosition + MorvexVec2(0.0f, p.radius);
            p.position = p.initialPosition;
            p.lastPosition = p.initialPosition;
            p.lastGravity = MorvexVec2(0.0f, 1.0f);
            p.velocity = MorvexVec2(0.0f, 0.0f);
            p.force = MorvexVec2(0.0f, 0.0f);
        }
    }
}

MorvexPhysicsParticle* MorvexPhysics::StrandOf(const MorvexPhysicsSubRig& setting)
{
    if (setting.particleCount < 1 ||
        !runFits(setting.baseParticleIndex, setting.particleCount, _physicsRig->particles.Count()))
        return nullptr;
    return &_physicsRig->particles[setting.baseParticleIndex];
}

void MorvexPhysics::ResetState()
{
    _options = ForceSettings{};
    InitializeParticles();
}

// The strand's translation and angle from its inputs over `values` (the cache while
// stepping, the model's values when stabilising), with the parameters' ranges of the core.
void MorvexPhysics::GatherInputs(MorvexModel& model, MorvexPhysicsRigTables& rig, const MorvexPhysicsSubRig& setting,
                                 const ParameterArrays& parameters, const float* values, std::int32_t usableCount,
                                 MorvexVec2& translation, float& angle)
{
    translation = MorvexVec2(0.0f, 0.0f);
    angle = 0.0f;
    for (int j = 0; j < setting.inputCount; ++j) {
        MorvexPhysicsInput& input = rig.inputs[setting.baseInputIndex + j];
        const float weight = input.weight / kWeightScale;
        const std::int32_t index = usableIndex(model, input.sourceId, input.sourceParameterIndex, usableCount);
        if (index < 0 || !input.getNormalizedParameterValue)
            continue;
        input.getNormalizedParameterValue(translation, angle, values[index], parameters.minimums[index],
                                          parameters.maximums[index], parameters.defaults[index],
                                          setting.normalizationPosition, setting.normalizationAngle,
                                          input.reflect != 0, weight);
    }
    MorvexPhysicsStrand::RotateSequentially(translation, MorvexMathHelpers::DegreesToRadians(-angle));
}

void MorvexPhysics::Simulate(MorvexModel& model, float deltaTimeSeconds)
{
    // A NaN time changes nothing either: a NaN remainder would stop the physics for good.
    if (!(deltaTimeSeconds > 0.0f) || !_physicsRig)
        return;
    ParameterArrays parameters;
    if (!parameters.Read(model))
        return;

    _currentRemainTime += deltaTimeSeconds;
    if (_currentRemainTime > kMaximumTimeRemainderSeconds)
        _currentRemainTime = 0.0f;

    const std::int32_t parameterCount = parameters.count;
    if (_parameterCaches.Count() < parameterCount)
        _parameterCaches.ResizeTo(parameterCount, 0.0f);
    if (_parameterInputCaches.Count() < parameterCount) {
        _parameterInputCaches.ResizeTo(parameterCount, 0.0f);
        for (int j = 0; j < _parameterInputCaches.Count() && j < parameterCount; ++j)
            _parameterInputCaches[j] = parameters.values[j];
    }
    // Without memory to grow a cache, the parameters beyond it take no part.
    std::int32_t usableCount = parameterCount;
    if (_parameterCaches.Count() < usableCount)
        usableCount = _parameterCaches.Count();
    if (_parameterInputCaches.Count() < usableCount)
        usableCount = _parameterInputCaches.Count();

    MorvexPhysicsRigTables& rig = *_physicsRig;
    const float fps = rig.fps > kMaximumFps ? kMaximumFps : rig.fps;
    const float physicsDeltaTime = fps > 0.0f ? 1.0f / fps : deltaTimeSeconds;

    int steps = 0;
    while (_currentRemainTime >= physicsDeltaTime) {
        if (++steps > kMaximumStepsPerCall) {
            _currentRemainTime = 0.0f;
            break;
        }
        for (int i = 0; i < rig.settings.Count(); ++i)
            copyOutputs(_currentRigOutputs[i].output, _previousRigOutputs[i].output);

        const float inputWeight = physicsDeltaTime / _currentRemainTime;
        for (int j = 0; j < usableCount; ++j) {
            _parameterCaches[j] =
                _parameterInputCaches[j] * (1.0f - inputWeight) + parameters.values[j] * inputWeight;
            _parameterInputCaches[j] = _parameterCaches[j];
        }

        for (int i = 0; i < rig.settings.Count(); ++i) {
            const MorvexPhysicsSubRig& setting = rig.settings[i];
            MorvexVec2 translation;
            float angle = 0.0f;
            GatherInputs(model, rig, setting, parameters, _parameterCaches.GetPtr(), usableCount, translation, angle);
            MorvexPhysicsStrand::StepStrand(StrandOf(setting), setting.particleCount, translation, angle,
                                            _options.wind,
                                            MorvexPhysicsStrand::kMovementThreshold *
                                                setting.normalizationPosition.maximum,
                                            physicsDeltaTime, MorvexPhysicsStrand::kAirResistance);
            UpdateOutputs(model, i, parameters, _parameterCaches.GetPtr(), usableCount, false);
        }
        _currentRemainTime -= physicsDeltaTime;
    }

    BlendOutputs(parameters, _currentRemainTime / physicsDeltaTime);
}

void MorvexPhysics::UpdateOutputs(MorvexModel& model, int settingIndex, const ParameterArrays& parameters,
                                  float* targets, std::int32_t usableCount, bool alsoPrevious)
{
    MorvexPhysicsRigTables& rig = *_physicsRig;
    const MorvexPhysicsSubRig& setting = rig.settings[settingIndex];
    const MorvexPhysicsParticle* strand = StrandOf(setting);
    for (int j = 0; j < setting.outputCount; ++j) {
        MorvexPhysicsOutput& output = rig.outputs[setting.baseOutputIndex + j];
        const std::int32_t destination =
            usableIndex(model, output.destinationId, output.destinationParameterIndex, usableCount);
        const std::int32_t v = output.vertexIndex;
        if (!strand || v < 1 || v >= setting.particleCount || !output.getValue || !output.getScale)
            continue;
        const MorvexVec2 translation = strand[v].position - strand[v - 1].position;
        const float value = output.getValue(translation, strand, v, output.reflect != 0, _options.gravity);
        _currentRigOutputs[settingIndex].output[j] = value;
        if (alsoPrevious)
            _previousRigOutputs[settingIndex].output[j] = value;
        if (destination >= 0)
            ApplyOutputToParameter(targets[destination], parameters.minimums[destination],
                                   parameters.maximums[destination], value, output);
    }
}

void MorvexPhysics::BlendOutputs(const ParameterArrays& parameters, float weight)
{
    MorvexPhysicsRigTables& rig = *_physicsRig;
    for (int i = 0; i < rig.settings.Count(); ++i) {
        const MorvexPhysicsSubRig& setting = rig.settings[i];
        for (int j = 0; j < setting.outputCount; ++j) {
            const MorvexPhysicsOutput& output = rig.outputs[setting.baseOutputIndex + j];
            const std::int32_t destination = output.destinationParameterIndex;
            if (destination < 0 || destination >= parameters.count || !output.getScale)
                continue;
            const float value = _previousRigOutputs[i].output[j] * (1.0f - weight) +
                                _currentRigOutputs[i].output[j] * weight;
            ApplyOutputToParameter(parameters.values[destination], parameters.minimums[destination],
                                   parameters.maximums[destination], value, output);
        }
    }
}

void MorvexPhysics::Stabilize(MorvexModel& model)
{
    if (!_physicsRig)
        return;
    ParameterArrays parameters;
    if (!parameters.Read(model))
        return;

    const std::int32_t parameterCount = parameters.count;
    if (_parameterInputCaches.Count() < parameterCount)
        _parameterInputCaches.ResizeTo(parameterCount, 0.0f);
    for (int j = 0; j < _parameterInputCaches.Count() && j < parameterCount; ++j)
        _parameterInputCaches[j] = parameters.values[j];

    MorvexPhysicsRigTables& rig = *_physicsRig;
    for (int i = 0; i < rig.settings.Count(); ++i) {
        const MorvexPhysicsSubRig& setting = rig.settings[i];
        MorvexVec2 translation;
        float angle = 0.0f;
        GatherInputs(model, rig, setting, parameters, parameters.values, parameterCount, translation, angle);
        MorvexPhysicsStrand::RestStrand(StrandOf(setting), setting.particleCount,
                                        translation, angle, _options.wind,
                                        MorvexPhysicsStrand::kMovementThreshold *
                                            setting.normalizationPosition.maximum);
        UpdateOutputs(model, i, parameters, parameters.values, parameterCount, true);
    }
}

} // namespace Vexalo::Morvex::Framework
