#pragma once
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaDataRecords.h"
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// Reads a .rizadeziza3.json. A reader whose Document() is null did not parse.
class MorvexRizadeZizaDataJson : public Utils::MorvexJsonHolder
{
public:
    MorvexRizadeZizaDataJson(const char* buffer, int size);
    ~MorvexRizadeZizaDataJson() override;

    int ReadVersion();
    MorvexRizadeZizaDataMeta ReadMeta();
    // ParameterIndex is left at -1: resolving needs the model.
    mvxVector<MorvexRizadeZizaDataSetting> ReadSettings();

private:
    int ReadSettingCount();
    MorvexRizadeZizaDataSetting ReadSetting(int index);
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
