#include "sdk/framework/RizadeZiza/MorvexRizadeZizaData.h"

#include <limits>

#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaDataJson.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;

int findParameterIndex(MorvexModel* model, const mvxString& id)
{
    for (std::int32_t k = 0; k < model->GetParameterCount(); ++k) {
        const MorvexId* parameter = model->GetParameterId(k);
        if (parameter && parameter->Text() == id)
            return k;
    }
    return -1;
}
} // namespace

MorvexRizadeZizaData* MorvexRizadeZizaData::Create(MorvexModel* model, const char* buffer, int size)
{
    auto* reader = MorvexFramework::CreateObject<MorvexRizadeZizaDataJson>(kTag, buffer, size);
    if (!reader)
        return nullptr;
    if (!reader->Document() || !reader->IsWithinLimits()) {
        MorvexFramework::DeleteObject(reader);
        return nullptr;
    }
    const int version = reader->ReadVersion();
    const MorvexRizadeZizaDataMeta meta = reader->ReadMeta();
    mvxVector<MorvexRizadeZizaDataSetting> settings = reader->ReadSettings();
    MorvexFramework::DeleteObject(reader);

    if (meta.Dictionary.Count() == 0 || settings.Count() == 0)
        return nullptr;

    for (MorvexRizadeZizaDataSetting& setting : settings) {
        for (MorvexRizadeZizaDataMorvexParameter& parameter : setting.MorvexParameters) {
            parameter.ParameterIndex = model ? findParameterIndex(model, parameter.Id) : -1;
            if (parameter.ParameterIndex < 0)
                MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Parameter ID [%s] is not found in the model.\n",
                                          parameter.Id.GetChars());
        }
    }
    return MorvexFramework::CreateObject<MorvexRizadeZizaData>(kTag, version, meta, settings);
}

void MorvexRizadeZizaData::Delete(MorvexRizadeZizaData* data)
{
    MorvexFramework::DeleteObject(data);
}

MorvexRizadeZizaData::MorvexRizadeZizaData(int version, const MorvexRizadeZizaDataMeta& meta,
                                           const mvxVector<MorvexRizadeZizaDataSetting>& settings)
    : _version(version), _meta(meta), _settings(settings)
{
}

MorvexRizadeZizaData::~MorvexRizadeZizaData() = default;

MorvexRizadeZizaDataSetting MorvexRizadeZizaData::SettingAt(int index) const
{
    if (index < 0 || index >= _settings.Count())
        index = 0;
    if (_settings.Count() == 0)
        return MorvexRizadeZizaDataSetting();
    return _settings[index];
}

mvxVector<MorvexRizadeZizaEngineMappingInfo> MorvexRizadeZizaData::BuildMappingInfoList(int settingIndex) const
{
    mvxVector<MorvexRizadeZizaEngineMappingInfo> infos;
    if (settingIndex < 0 || settingIndex >= _settings.Count())
        return infos;
    const MorvexRizadeZizaDataSetting& setting = _settings[settingIndex];
    for (const MorvexRizadeZizaDataAudioParameter& audio : setting.AudioParameters) {
        mvxVector<mvxString> ids;
        mvxVector<float> values;
        for (const MorvexRizadeZizaDataMapping& mapping : setting.Mappings) {
            if (mapping.Id != audio.Id)
                continue;
            // Targets are taken one per model parameter by position. A position the mapping
            // has no target for contributes nothing (NaN), so every info keeps the same
            // length and the engine still uses the other targets.
            for (int k = 0; k < setting.MorvexParameters.Count(); ++k) {
                if (k < mapping.Targets.Count()) {
                    ids.Append(mapping.Targets[k].Id);
                    values.Append(mapping.Targets[k].Value);
                } else {
                    ids.Append(mvxString());
                    values.Append(std::numeric_limits<float>::quiet_NaN());
                }
            }
            break;
        }
        infos.Append(MorvexRizadeZizaEngineMappingInfo(audio.Id, ids, values, audio.Scale, audio.Enabled));
    }
    return infos;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
