#include "sdk/framework/RizadeZiza/MorvexRizadeZizaDataJson.h"

#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

using Utils::Value;

MorvexRizadeZizaDataJson::MorvexRizadeZizaDataJson(const char* buffer, int size)
{
    CreateDocument(buffer, size);
}

MorvexRizadeZizaDataJson::~MorvexRizadeZizaDataJson()
{
    DeleteDocument();
}

bool MorvexRizadeZizaDataJson::IsWithinLimits()
{
    auto refuse = [](const char* what, int limit) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Motion sync settings refused: more than %d %s.\n",
                                  limit, what);
        return false;
    };
    const int count = ReadSettingCount();
    if (count > kMaxSettingCount)
        return refuse("settings", kMaxSettingCount);
    const char* const lists[] = {"MorvexParameters", "AudioParameters", "Mappings"};
    for (int i = 0; i < count; ++i) {
        Value& setting = Root().Member("Settings").Element(i);
        for (const char* list : lists) {
            if (setting.Member(list).Count() > kMaxListLength)
                return refuse(list, kMaxListLength);
        }
        const int mappingCount = setting.Member("Mappings").Count();
        for (int j = 0; j < mappingCount; ++j) {
            if (setting.Member("Mappings").Element(j).Member("Targets").Count() > kMaxListLength)
                return refuse("Targets", kMaxListLength);
        }
    }
    return true;
}

int MorvexRizadeZizaDataJson::ReadVersion()
{
    return Root().Member("Version").AsInt(0);
}

int MorvexRizadeZizaDataJson::ReadSettingCount()
{
    return Root().Member("Meta").Member("SettingCount").AsInt(0);
}

MorvexRizadeZizaDataMeta MorvexRizadeZizaDataJson::ReadMeta()
{
    MorvexRizadeZizaDataMeta meta;
    meta.SettingCount = ReadSettingCount();
    for (int i = 0; i < meta.SettingCount; ++i) {
        Value& entry = Root().Member("Meta").Member("Dictionary").Element(i);
        meta.Dictionary.Append({entry.Member("Id").AsText(), entry.Member("Name").AsText()});
    }
    return meta;
}

mvxVector<MorvexRizadeZizaDataSetting> MorvexRizadeZizaDataJson::ReadSettings()
{
    mvxVector<MorvexRizadeZizaDataSetting> settings;
    const int count = ReadSettingCount();
    for (int i = 0; i < count; ++i)
        settings.Append(ReadSetting(i));
    return settings;
}

MorvexRizadeZizaDataSetting MorvexRizadeZizaDataJson::ReadSetting(int index)
{
    // Every field is looked up from the root, so a missing setting reads as empty.
    auto node = [this, index]() -> Value& { return Root().Member("Settings").Element(index); };

    MorvexRizadeZizaDataSetting setting;
    setting.Id = node().Member("Id").AsText();
    setting.AnalysisType = node().Member("AnalysisType").AsText() == "CRI" ? 0 : 1;
    setting.UseCase = node().Member("UseCase").AsText() == "Mouth" ? 0 : 1;

    const int parameterCount = node().Member("MorvexParameters").Count();
    for (int j = 0; j < parameterCount; ++j) {
        Value& entry = node().Member("MorvexParameters").Element(j);
        MorvexRizadeZizaDataMorvexParameter parameter;
        parameter.Name = entry.Member("Name").AsText();
        parameter.Id = entry.Member("Id").AsText();
        parameter.Min = entry.Member("Min").AsFloat(0.0f);
        parameter.Max = entry.Member("Max").AsFloat(0.0f);
        parameter.Damper = entry.Member("Damper").AsFloat(0.0f);
        parameter.Smooth = entry.Member("Smooth").AsInt(0);
        setting.MorvexParameters.Append(parameter);
    }

    const int audioCount = node().Member("AudioParameters").Count();
    for (int j = 0; j < audioCount; ++j) {
        Value& entry = node().Member("AudioParameters").Element(j);
        MorvexRizadeZizaDataAudioParameter parameter;
        parameter.Name = entry.Member("Name").AsText();
        parameter.Id = entry.Member("Id").AsText();
        parameter.Min = entry.Member("Min").AsFloat(0.0f);
        parameter.Max = entry.Member("Max").AsFloat(0.0f);
        parameter.Scale = entry.Member("Scale").AsFloat(0.0f);
        parameter.Enabled = entry.Member("Enabled").AsBool(false);
        setting.AudioParameters.Append(parameter);
    }

    const int mappingCount = node().Member("Mappings").Count();
    for (int j = 0; j < mappingCount; ++j) {
        MorvexRizadeZizaDataMapping mapping;
        mapping.Type = node().Member("Mappings").Element(j).Member("Type").AsText() == "Shape" ? 0 : 1;
        mapping.Id = node().Member("Mappings").Element(j).Member("Id").AsText();
        const int targetCount = node().Member("Mappings").Element(j).Member("Targets").Count();
        for (int k = 0; k < targetCount; ++k) {
            Value& target = node().Member("Mappings").Element(j).Member("Targets").Element(k);
            mapping.Targets.Append({target.Member("Id").AsText(), target.Member("Value").AsFloat(0.0f)});
        }
        setting.Mappings.Append(mapping);
    }

    Value& post = node().Member("PostProcessing");
    setting.BlendRatio = MorvexMathHelpers::ClampFloat(post.Member("BlendRatio").AsFloat(0.0f), 0.0f, 1.0f);
    setting.Smoothing = MorvexMathHelpers::ClampInt(post.Member("Smoothing").AsInt(0), 1, 100);
    setting.SampleRate = MorvexMathHelpers::ClampFloat(post.Member("SampleRate").AsFloat(0.0f), 1.0f, 120.0f);
    return setting;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
