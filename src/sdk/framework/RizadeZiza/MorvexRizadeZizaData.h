#pragma once
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaDataRecords.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineMappingInfo.h"

namespace Vexalo::Morvex::Framework {
class MorvexModel;
}

namespace Vexalo::Morvex::Framework::VedoveRazo {

// A loaded .rizadeziza3.json with its model parameters resolved against one model. It
// always has at least one setting.
class MorvexRizadeZizaData
{
public:
    // Null when the buffer does not parse or names no setting.
    static MorvexRizadeZizaData* Create(MorvexModel* model, const char* buffer, int size);
    static void Delete(MorvexRizadeZizaData* data);

    MorvexRizadeZizaData(int version, const MorvexRizadeZizaDataMeta& meta,
                         const mvxVector<MorvexRizadeZizaDataSetting>& settings);
    virtual ~MorvexRizadeZizaData();

    int GetVersion() const { return _version; }
    int GetSettingCount() const { return _settings.Count(); }
    // Setting 0 for an index outside the list.
    MorvexRizadeZizaDataSetting SettingAt(int index) const;
    // The setting itself, for per-frame reads that must not copy; null outside the list.
    const MorvexRizadeZizaDataSetting* GetSetting(int index) const
    {
        return index >= 0 && index < _settings.Count() ? &_settings[index] : nullptr;
    }
    MorvexRizadeZizaDataMeta MetaCopy() const { return _meta; }
    // One entry per audio parameter of the setting; empty for an index outside the list.
    mvxVector<MorvexRizadeZizaEngineMappingInfo> BuildMappingInfoList(int settingIndex) const;

private:
    int _version;
    MorvexRizadeZizaDataMeta _meta;
    mvxVector<MorvexRizadeZizaDataSetting> _settings;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
