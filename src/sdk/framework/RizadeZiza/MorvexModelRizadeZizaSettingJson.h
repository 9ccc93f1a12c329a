#pragma once
#include "sdk/framework/Model/MorvexModelSettingJson.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The model3.json reader that also knows the model's motion-sync settings file.
class MorvexModelRizadeZizaSettingJson : public MorvexModelSettingJson
{
public:
    MorvexModelRizadeZizaSettingJson(const char* buffer, int size);
    ~MorvexModelRizadeZizaSettingJson() override;

    bool HasRizadeZizaFile() const;
    // The file name as written in the model3.json; "" when there is none.
    const char* GetRizadeZizaFileName();
    // The sound file of every motion that has one, group by group.
    mvxVector<mvxString> CollectSoundFileNames();

private:
    Utils::Value* _rizadeZizaFile = nullptr;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
