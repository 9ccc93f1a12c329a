#pragma once
// What a .rizadeziza3.json holds, as plain records that copy deeply.
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

struct MorvexRizadeZizaDataMetaDictionary
{
    mvxString Id;
    mvxString Name;
};

struct MorvexRizadeZizaDataMeta
{
    int SettingCount = 0;
    mvxVector<MorvexRizadeZizaDataMetaDictionary> Dictionary;
};

struct MorvexRizadeZizaDataMorvexParameter
{
    mvxString Name;
    mvxString Id;
    float Min = 0.0f;
    float Max = 0.0f;
    float Damper = 0.0f;
    int Smooth = 0;
    // Index of the model parameter with this id; -1 when the model has none.
    int ParameterIndex = -1;
};

struct MorvexRizadeZizaDataAudioParameter
{
    mvxString Name;
    mvxString Id;
    float Min = 0.0f;
    float Max = 0.0f;
    float Scale = 0.0f;
    bool Enabled = false;
};

struct MorvexRizadeZizaDataMappingTarget
{
    mvxString Id;
    float Value = 0.0f;
};

struct MorvexRizadeZizaDataMapping
{
    int Type = 0; // 0: "Shape"
    mvxString Id;
    mvxVector<MorvexRizadeZizaDataMappingTarget> Targets;
};

struct MorvexRizadeZizaDataSetting
{
    mvxString Id;
    int AnalysisType = 0; // 0: "CRI", the only type that gets a processor
    int UseCase = 0;      // 0: "Mouth"
    mvxVector<MorvexRizadeZizaDataMorvexParameter> MorvexParameters;
    mvxVector<MorvexRizadeZizaDataAudioParameter> AudioParameters;
    mvxVector<MorvexRizadeZizaDataMapping> Mappings;
    float BlendRatio = 0.0f;
    int Smoothing = 1;
    float SampleRate = 1.0f; // analyses per second
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
