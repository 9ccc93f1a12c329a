#include "sdk/framework/Physics/MorvexPhysicsJson.h"

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

int MorvexPhysicsJson::ListLength(Utils::Value& value)
{
    return value.IsArrayValue() ? value.Count() : 0;
}

MorvexVec2 MorvexPhysicsJson::ReadVector(Utils::Value& value)
{
    return {value.Member("X").AsFloat(0.0f), value.Member("Y").AsFloat(0.0f)};
}

const char* MorvexPhysicsJson::ReadText(Utils::Value& value)
{
    return value.IsStringValue() ? value.AsCString() : "";
}

const MorvexId* MorvexPhysicsJson::ReadId(Utils::Value& value)
{
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (!registry || !value.IsStringValue())
        return nullptr;
    return registry->Intern(value.AsCString());
}

Utils::Value& MorvexPhysicsJson::Setting(int physicsSettingIndex)
{
    return Root().Member("PhysicsSettings").Element(physicsSettingIndex);
}

Utils::Value& MorvexPhysicsJson::Entry(int physicsSettingIndex, const char* list, int index)
{
    return Setting(physicsSettingIndex).Member(list).Element(index);
}

MorvexVec2 MorvexPhysicsJson::GetGravity()
{
    return ReadVector(Root().Member("Meta").Member("EffectiveForces").Member("Gravity"));
}

MorvexVec2 MorvexPhysicsJson::GetWind()
{
    return ReadVector(Root().Member("Meta").Member("EffectiveForces").Member("Wind"));
}

int MorvexPhysicsJson::GetSubRigCount()
{
    return Root().Member("Meta").Member("PhysicsSettingCount").AsInt(0);
}

int MorvexPhysicsJson::GetTotalInputCount()
{
    return Root().Member("Meta").Member("TotalInputCount").AsInt(0);
}

int MorvexPhysicsJson::GetTotalOutputCount()
{
    return Root().Member("Meta").Member("TotalOutputCount").AsInt(0);
}

int MorvexPhysicsJson::GetVertexCount()
{
    return Root().Member("Meta").Member("VertexCount").AsInt(0);
}

float MorvexPhysicsJson::GetFps()
{
    return Root().Member("Meta").Member("Fps").AsFloat(0.0f);
}

int MorvexPhysicsJson::GetSubRigListLength()
{
    return ListLength(Root().Member("PhysicsSettings"));
}

float MorvexPhysicsJson::GetNormalizationPositionMinimumValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Position").Member("Minimum").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetNormalizationPositionMaximumValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Position").Member("Maximum").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetNormalizationPositionDefaultValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Position").Member("Default").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetNormalizationAngleMinimumValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Angle").Member("Minimum").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetNormalizationAngleMaximumValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Angle").Member("Maximum").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetNormalizationAngleDefaultValue(int physicsSettingIndex)
{
    return Setting(physicsSettingIndex).Member("Normalization").Member("Angle").Member("Default").AsFloat(0.0f);
}

int MorvexPhysicsJson::GetInputCount(int physicsSettingIndex)
{
    return ListLength(Setting(physicsSettingIndex).Member("Input"));
}

float MorvexPhysicsJson::GetInputWeight(int physicsSettingIndex, int inputIndex)
{
    return Entry(physicsSettingIndex, "Input", inputIndex).Member("Weight").AsFloat(0.0f);
}

bool MorvexPhysicsJson::GetInputReflect(int physicsSettingIndex, int inputIndex)
{
    return Entry(physicsSettingIndex, "Input", inputIndex).Member("Reflect").AsBool(false);
}

const char* MorvexPhysicsJson::GetInputType(int physicsSettingIndex, int inputIndex)
{
    return ReadText(Entry(physicsSettingIndex, "Input", inputIndex).Member("Type"));
}

const MorvexId* MorvexPhysicsJson::GetInputSourceId(int physicsSettingIndex, int inputIndex)
{
    return ReadId(Entry(physicsSettingIndex, "Input", inputIndex).Member("Source").Member("Id"));
}

int MorvexPhysicsJson::GetOutputCount(int physicsSettingIndex)
{
    return ListLength(Setting(physicsSettingIndex).Member("Output"));
}

int MorvexPhysicsJson::GetOutputVertexIndex(int physicsSettingIndex, int outputIndex)
{
    return Entry(physicsSettingIndex, "Output", outputIndex).Member("VertexIndex").AsInt(0);
}

float MorvexPhysicsJson::GetOutputAngleScale(int physicsSettingIndex, int outputIndex)
{
    return Entry(physicsSettingIndex, "Output", outputIndex).Member("Scale").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetOutputWeight(int physicsSettingIndex, int outputIndex)
{
    return Entry(physicsSettingIndex, "Output", outputIndex).Member("Weight").AsFloat(0.0f);
}

const MorvexId* MorvexPhysicsJson::GetOutputDestinationId(int physicsSettingIndex, int outputIndex)
{
    return ReadId(Entry(physicsSettingIndex, "Output", outputIndex).Member("Destination").Member("Id"));
}

const char* MorvexPhysicsJson::GetOutputType(int physicsSettingIndex, int outputIndex)
{
    return ReadText(Entry(physicsSettingIndex, "Output", outputIndex).Member("Type"));
}

bool MorvexPhysicsJson::GetOutputReflect(int physicsSettingIndex, int outputIndex)
{
    return Entry(physicsSettingIndex, "Output", outputIndex).Member("Reflect").AsBool(false);
}

int MorvexPhysicsJson::GetParticleCount(int physicsSettingIndex)
{
    return ListLength(Setting(physicsSettingIndex).Member("Vertices"));
}

float MorvexPhysicsJson::GetParticleMobility(int physicsSettingIndex, int vertexIndex)
{
    return Entry(physicsSettingIndex, "Vertices", vertexIndex).Member("Mobility").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetParticleDelay(int physicsSettingIndex, int vertexIndex)
{
    return Entry(physicsSettingIndex, "Vertices", vertexIndex).Member("Delay").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetParticleAcceleration(int physicsSettingIndex, int vertexIndex)
{
    return Entry(physicsSettingIndex, "Vertices", vertexIndex).Member("Acceleration").AsFloat(0.0f);
}

float MorvexPhysicsJson::GetParticleRadius(int physicsSettingIndex, int vertexIndex)
{
    return Entry(physicsSettingIndex, "Vertices", vertexIndex).Member("Radius").AsFloat(0.0f);
}

MorvexVec2 MorvexPhysicsJson::GetParticlePosition(int physicsSettingIndex, int vertexIndex)
{
    return ReadVector(Entry(physicsSettingIndex, "Vertices", vertexIndex).Member("Position"));
}

} // namespace Vexalo::Morvex::Framework
