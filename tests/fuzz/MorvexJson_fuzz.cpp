// Any byte string through the JSON scanner and the model-file readers: no crash, no read
// past the buffer, no leak, no endless loop.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "sdk/framework/Model/MorvexCdiJson.h"
#include "sdk/framework/Model/MorvexModelSettingJson.h"
#include "sdk/framework/Model/MorvexModelUserData.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using Utils::Value;

fuzz::FuzzAllocator g_allocator;
// Silent: the scanner's parse-error lines would only slow the run down.
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};
const MorvexAllocationTag kTag;

// Touches every value the way readers do, with a bound on the walk.
void walk(Value& value, int depth)
{
    value.AsCString();
    value.AsInt();
    value.AsFloat();
    value.IsShared();
    if (depth > 8)
        return;
    const int count = value.Count();
    for (int i = 0; i < count && i < 64; ++i)
        walk(value.Element(i), depth + 1);
    if (value.IsMapValue()) {
        Utils::KeyList* keys = value.Keys();
        for (int i = 0; i < keys->Count() && i < 64; ++i)
            walk(value.Member((*keys)[i]), depth + 1);
    }
    value.Member("Id");
    value.Element(count);
}

void readAsModelFiles(const char* data, int size)
{
    auto* setting = MorvexFramework::CreateObject<MorvexModelSettingJson>(kTag, data, size);
    if (setting && setting->Document()) {
        setting->GetMocPath();
        setting->GetTextureFolder();
        for (int i = 0; i < setting->GetNumberOfTextures() && i < 16; ++i)
            setting->GetTexturePathAt(i);
        for (int i = 0; i < setting->GetNumberOfHitAreas() && i < 16; ++i)
            setting->GetHitAreaIdAt(i);
        for (int g = 0; g < setting->GetNumberOfMotionGroups() && g < 16; ++g) {
            const char* group = setting->GetMotionGroupNameAt(g);
            for (int i = 0; group && i < setting->GetNumberOfMotions(group) && i < 16; ++i) {
                setting->GetMotionPathAt(group, i);
                setting->GetMotionSoundPathAt(group, i);
                setting->GetMotionFadeInSeconds(group, i);
            }
        }
        for (int i = 0; i < setting->GetNumberOfEyeBlinkIds() && i < 16; ++i)
            setting->GetEyeBlinkIdAt(i);
        setting->GetUserDataPath();
        mvxMap<mvxString, float> layout;
        setting->FillLayout(layout);
    }
    MorvexFramework::DeleteObject(setting);

    auto* cdi = MorvexFramework::CreateObject<MorvexCdiJson>(kTag, data, size);
    if (cdi && cdi->Document()) {
        for (int i = 0; i < cdi->GetNumberOfParameters() && i < 16; ++i)
            cdi->GetParameterNameAt(i);
        for (int i = 0; i < cdi->GetNumberOfCombinedParameters() && i < 16; ++i) {
            Utils::ValueList* list = cdi->GetCombinedParameterAt(i);
            if (!cdi->Document()->RootValue().Member("CombinedParameters").Element(i).IsArrayValue())
                delete list;
        }
    }
    MorvexFramework::DeleteObject(cdi);

    MorvexModelUserData::Delete(MorvexModelUserData::Create(data, size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietCore();
    MorvexFramework::StartUp(&g_allocator, &g_option);
    MorvexFramework::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    // libFuzzer's buffer ends exactly at the size, so any read past it is caught.
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<int>(size);
    {
        const fuzz::ArmedAllocation armed(g_allocator, fuzz::fold(data, size));
        if (Utils::MorvexJson* json = Utils::MorvexJson::Create(text, length)) {
            walk(json->RootValue(), 0);
            Utils::MorvexJson::Delete(json);
        }
        readAsModelFiles(text, length);
    }

    // The registry only grows; start afresh now and then so a long run stays small.
    static int runs = 0;
    if (++runs % 4096 == 0) {
        MorvexFramework::Dispose();
        MorvexFramework::Initialize();
    }
    return 0;
}
