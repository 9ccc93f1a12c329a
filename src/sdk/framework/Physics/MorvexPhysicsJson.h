#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Math/MorvexVec2.h"
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework {

// Reads a .physics3.json. Missing numbers read as 0, a missing flag as false, a missing or
// non-text Type as "", a missing or non-text id as no id; the list lengths are those of the
// arrays the document really holds, the totals those its Meta block declares.
class MorvexPhysicsJson : public Utils::MorvexJsonHolder
{
public:
    MorvexPhysicsJson(const char* buffer, int size) { CreateDocument(buffer, size); }
    ~MorvexPhysicsJson() override = default;

    MorvexVec2 GetGravity();
    MorvexVec2 GetWind();
    int GetSubRigCount();
    int GetTotalInputCount();
    int GetTotalOutputCount();
    int GetVertexCount();
    float GetFps();
    // The number of entries the PhysicsSettings list really holds.
    int GetSubRigListLength();

    float GetNormalizationPositionMinimumValue(int physicsSettingIndex);
    float GetNormalizationPositionMaximumValue(int physicsSettingIndex);
    float GetNormalizationPositionDefaultValue(int physicsSettingIndex);
    float GetNormalizationAngleMinimumValue(int physicsSettingIndex);
    float GetNormalizationAngleMaximumValue(int physicsSettingIndex);
    float GetNormalizationAngleDefaultValue(int physicsSettingIndex);

    int GetInputCount(int physicsSettingIndex);
    float GetInputWeight(int physicsSettingIndex, int inputIndex);
    bool GetInputReflect(int physicsSettingIndex, int inputIndex);
    const char* GetInputType(int physicsSettingIndex, int inputIndex);
    const MorvexId* GetInputSourceId(int physicsSettingIndex, int inputIndex);

    int GetOutputCount(int physicsSettingIndex);
    int GetOutputVertexIndex(int physicsSettingIndex, int outputIndex);
    float GetOutputAngleScale(int physicsSettingIndex, int outputIndex);
    float GetOutputWeight(int physicsSettingIndex, int outputIndex);
    const MorvexId* GetOutputDestinationId(int physicsSettingIndex, int outputIndex);
    const char* GetOutputType(int physicsSettingIndex, int outputIndex);
    bool GetOutputReflect(int physicsSettingIndex, int outputIndex);

    int GetParticleCount(int physicsSettingIndex);
    float GetParticleMobility(int physicsSettingIndex, int vertexIndex);
    float GetParticleDelay(int physicsSettingIndex, int vertexIndex);
    float GetParticleAcceleration(int physicsSettingIndex, int vertexIndex);
    float GetParticleRadius(int physicsSettingIndex, int vertexIndex);
    MorvexVec2 GetParticlePosition(int physicsSettingIndex, int vertexIndex);

private:
    Utils::Value& Setting(int physicsSettingIndex);
    Utils::Value& Entry(int physicsSettingIndex, const char* list, int index);
    static int ListLength(Utils::Value& value);
    static MorvexVec2 ReadVector(Utils::Value& value);
    static const char* ReadText(Utils::Value& value);
    static const MorvexId* ReadId(Utils::Value& value);
};

} // namespace Vexalo::Morvex::Framework
