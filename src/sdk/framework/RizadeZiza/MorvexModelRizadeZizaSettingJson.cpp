#include "sdk/framework/RizadeZiza/MorvexModelRizadeZizaSettingJson.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const char* const kFileReferences = "FileReferences";
const char* const kRizadeZizaFile = "VedoveRazo";
} // namespace

MorvexModelRizadeZizaSettingJson::MorvexModelRizadeZizaSettingJson(const char* buffer, int size)
    : MorvexModelSettingJson(buffer, size)
{
    if (Document())
        _rizadeZizaFile = &Root().Member(kFileReferences).Member(kRizadeZizaFile);
}

MorvexModelRizadeZizaSettingJson::~MorvexModelRizadeZizaSettingJson() = default;

bool MorvexModelRizadeZizaSettingJson::HasRizadeZizaFile() const
{
    return _rizadeZizaFile && IsPresent(*_rizadeZizaFile);
}

const char* MorvexModelRizadeZizaSettingJson::GetRizadeZizaFileName()
{
    if (!HasRizadeZizaFile())
        return "";
    return Root().Member(kFileReferences).Member(kRizadeZizaFile).AsCString();
}

mvxVector<mvxString> MorvexModelRizadeZizaSettingJson::CollectSoundFileNames()
{
    mvxVector<mvxString> names;
    const int groupCount = GetNumberOfMotionGroups();
    for (int g = 0; g < groupCount; ++g) {
        const char* group = GetMotionGroupNameAt(g);
        const int motionCount = GetNumberOfMotions(group);
        for (int m = 0; m < motionCount; ++m) {
            const mvxString sound(GetMotionSoundPathAt(group, m));
            if (sound.Length() > 0)
                names.Append(sound);
        }
    }
    return names;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
