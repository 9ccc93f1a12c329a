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

    // Whether the file stays within the lists it may claim; logs the first excess. A file
    // may name any setting count, and every setting is read even past the array's end, so
    // without this a few bytes could demand unbounded work.
    bool IsWithinLimits();
    static constexpr int kMaxSettingCount = 256;
    static constexpr int kMaxListLength = 256;

    int ReadVersion();
    MorvexRizadeZizaDataMeta ReadMeta();
    // ParameterIndex is left at -1: resolving needs the model.
    mvxVector<MorvexRizadeZizaDataSetting> ReadSettings();

private:
    int ReadSettingCount();
    MorvexRizadeZizaDataSetting ReadSetting(int index);
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
