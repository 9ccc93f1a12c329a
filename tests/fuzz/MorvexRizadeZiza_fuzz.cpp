// Any byte string as a .rizadeziza3.json over a small model, followed (after a NUL byte) by
// a script for the stub engine library that lies beside the fuzzer where the program looks
// for the engine: its contexts, required and consumed sample counts, failures and analysis
// values all come from the input. The reader refuses the file or keeps settings whose
// mapping lists, starting values and per-frame writes stay within bounds; the analysis loop,
// smoothing and damper cope with whatever the engine answers.

#include <dlfcn.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using namespace Vexalo::Morvex::Framework::VedoveRazo;
namespace moc3 = viza::moc3;

fuzz::FuzzAllocator g_allocator;
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};

using SetScriptFunction = void (*)(const std::uint8_t* script, std::size_t size);
SetScriptFunction g_setScript = nullptr;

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

// Byte i of the script, repeating; 0 for an empty one.
std::uint8_t scriptAt(const std::uint8_t* script, std::size_t size, std::size_t i)
{
    return size ? script[i % size] : 0;
}

void pushSamples(MorvexRizadeZizaAudioBuffer<float>& buffer, const std::uint8_t* script, std::size_t size,
                 std::size_t first, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        buffer.Push((static_cast<float>(scriptAt(script, size, first + i)) - 128.0f) / 128.0f);
}

void runSync(MorvexModel& model, const char* text, int length, const std::uint8_t* script, std::size_t size)
{
    MorvexRizadeZiza* sync = MorvexRizadeZiza::Create(&model, text, length, 48000, "");
    if (!sync)
        return;
    MorvexRizadeZizaAudioBuffer<float> buffer;
    buffer.Allocate(64 + scriptAt(script, size, 0), true);
    for (int p = 0; p < sync->GetProcessorCount(); ++p)
        sync->AttachAudioBuffer(p, &buffer);
    // Changed settings now and then, the odd ones included.
    const std::uint8_t tuning = scriptAt(script, size, 1);
    if (tuning & 1)
        sync->SetProcessorBlendRatio(0, static_cast<float>(scriptAt(script, size, 2)) / 128.0f);
    if (tuning & 2)
        sync->SetProcessorSmoothing(0, static_cast<int>(scriptAt(script, size, 3)) - 20);
    if (tuning & 4)
        sync->SetProcessorSampleRate(0, tuning & 8 ? std::numeric_limits<float>::quiet_NaN()
                                                    : static_cast<float>(scriptAt(script, size, 4)));
    const float steps[] = {0.016f, 1.0f, -1.0f, 0.0f, 0.05f, std::numeric_limits<float>::quiet_NaN(), 0.2f};
    std::size_t fed = 0;
    for (float seconds : steps) {
        const std::size_t count = scriptAt(script, size, fed + 5) % 96;
        pushSamples(buffer, script, size, fed, count);
        fed += count + 1;
        sync->Update(&model, seconds);
    }
    MorvexRizadeZiza::Delete(sync);
}

void runInput(const std::uint8_t* data, std::size_t size)
{
    // The settings end at the first NUL byte; the engine's script follows it.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t textSize = end ? static_cast<std::size_t>(end - data) : size;
    const std::uint8_t* script = end ? end + 1 : data + size;
    const std::size_t scriptSize = size - textSize - (end ? 1 : 0);
    g_setScript(script, scriptSize);

    const fuzz::ArmedAllocation armed(g_allocator, fuzz::fold(data, size));
    const moc3::Moc3Image& image = mocImage();
    MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), false);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (!model) {
        MorvexMoc::Delete(moc);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<int>(textSize);
    if (MorvexRizadeZizaData* settings = MorvexRizadeZizaData::Create(model, text, length)) {
        for (int i = -1; i <= settings->GetSettingCount(); ++i) {
            const mvxVector<MorvexRizadeZizaEngineMappingInfo> infos = settings->BuildMappingInfoList(i);
            (void)settings->SettingAt(i);
        }
        MorvexRizadeZizaData::Delete(settings);
    }
    runSync(*model, text, length, script, scriptSize);
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietCore();
    MorvexFramework::StartUp(&g_allocator, &g_option);
    MorvexFramework::Initialize();
    // The stub lies where the framework looks for the engine; holding it open here keeps its
    // script hook valid while the framework loads and unloads it.
    const mvxString path = MorvexRizadeZizaEngineLib::ResolvePath(MorvexRizadeZizaEngineLib::kLibraryFile);
    void* engine = dlopen(path.GetChars(), RTLD_NOW | RTLD_LOCAL);
    g_setScript = engine ? reinterpret_cast<SetScriptFunction>(dlsym(engine, "stubEngine_SetScript")) : nullptr;
    if (!g_setScript) {
        std::fprintf(stderr, "rizadeziza_fuzzer: no stub engine at %s\n", path.GetChars());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    runInput(data, size);
    g_setScript(nullptr, 0);
    // Engines are installed once and kept; now and then they go, as at the program's stop.
    static int runs = 0;
    if (++runs % 1024 == 0)
        MorvexRizadeZizaEngineController::ReleaseAllEngines();
    return 0;
}
