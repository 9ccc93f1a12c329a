// Any byte string as a .rizadeziza3.json over a small model: the reader refuses it or keeps
// settings whose mapping lists, starting values and per-frame writes stay within bounds;
// with no engine library beside the fuzzer, every setting goes without a processor.

#include <cstddef>
#include <cstdint>

#include "framework/DefaultAllocator.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using namespace Vexalo::Morvex::Framework::VedoveRazo;
namespace moc3 = viza::moc3;

Vexalo::Morvex::Framework::Ex::DefaultAllocator g_allocator;
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};

// The ids the seed file names.
const moc3::Moc3Image& mocImage()
{
    static const moc3::Moc3Image image = [] {
        moc3::Model model;
        model.parameters.push_back({.id = "ParamMouthOpenY", .minimum = 0.0f, .maximum = 1.0f});
        model.parameters.push_back({.id = "ParamMouthForm", .minimum = -1.0f, .maximum = 1.0f});
        model.parts.push_back({.id = "PartRoot"});
        model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMesh", "PartRoot", 0.5f));
        return moc3::writeMoc3(model, {});
    }();
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MorvexFramework::StartUp(&g_allocator, &g_option);
    MorvexFramework::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    const moc3::Moc3Image& image = mocImage();
    MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), false);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (!model) {
        MorvexMoc::Delete(moc);
        return 0;
    }
    const auto* text = reinterpret_cast<const char*>(data);
    if (MorvexRizadeZizaData* settings = MorvexRizadeZizaData::Create(model, text, static_cast<int>(size))) {
        for (int i = -1; i <= settings->GetSettingCount(); ++i) {
            const mvxVector<MorvexRizadeZizaEngineMappingInfo> infos = settings->BuildMappingInfoList(i);
            (void)settings->SettingAt(i);
        }
        MorvexRizadeZizaData::Delete(settings);
    }
    if (MorvexRizadeZiza* sync = MorvexRizadeZiza::Create(model, text, static_cast<int>(size), 48000, "")) {
        MorvexRizadeZizaAudioBuffer<float> buffer;
        buffer.Allocate(64, true);
        sync->AttachAudioBuffer(0, &buffer);
        for (float seconds : {0.016f, 1.0f, -1.0f, 0.0f})
            sync->Update(model, seconds);
        MorvexRizadeZiza::Delete(sync);
    }
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
    return 0;
}
