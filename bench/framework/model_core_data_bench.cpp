// Fetching a model instance's core arrays into the object layer's cache, against one core
// update of the same model: the cache is built once per instance, and even rebuilt every
// frame it must cost less than the update it reads.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "demo-character/Generator.h"
#include "demo-character/SideFiles.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/ModelCoreData.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using Vexalo::Orvena::Framework::ModelCoreData;
namespace moc3 = viza::moc3;

void ensureFramework()
{
    if (!MorvexFramework::HasStartedUp())
        Vexalo::Orvena::Framework::startFramework(nullptr, MorvexFrameworkOption{nullptr, MorvexLogLevel_Silent});
}

struct Loaded
{
    explicit Loaded(const std::string& bytes)
    {
        moc = MorvexMoc::Create(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::uint32_t(bytes.size()), true);
        model = moc ? moc->CreateModel() : nullptr;
        if (model)
            model->Update();
    }
    ~Loaded()
    {
        if (model)
            moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
};

std::string demoMoc()
{
    static const std::string bytes = [] {
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-core-data-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return std::string();
        std::ifstream in(folder / demo::modelFiles(demo::demoCharacter()).moc, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Ten times the demo character's size: 300 drawables of 81 vertices, each moved by one of
// 300 parameters.
std::string largeMoc()
{
    moc3::Model description;
    description.parts.push_back({.id = "PartRoot"});
    for (int i = 0; i < 300; ++i) {
        const std::string parameter = "Param" + std::to_string(i);
        description.parameters.push_back({.id = parameter, .minimum = -1.0f, .maximum = 1.0f});
        moc3::ArtMesh mesh;
        mesh.id = "Mesh" + std::to_string(i);
        mesh.parentPart = "PartRoot";
        mesh.axes = {{parameter, {-1.0f, 1.0f}}};
        for (int k = 0; k < 2; ++k) {
            moc3::ArtMeshKeyform keyform;
            for (int r = 0; r <= 8; ++r)
                for (int c = 0; c <= 8; ++c) {
                    keyform.positions.insert(keyform.positions.end(), {c * 0.01f + k * 0.1f, r * 0.01f});
                    if (k == 0)
                        mesh.uvs.insert(mesh.uvs.end(), {c / 8.0f, r / 8.0f});
                }
            mesh.keyforms.push_back(keyform);
        }
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const auto v = static_cast<std::uint16_t>(r * 9 + c);
                mesh.triangles.insert(mesh.triangles.end(),
                                      {v, std::uint16_t(v + 1), std::uint16_t(v + 9), std::uint16_t(v + 1),
                                       std::uint16_t(v + 10), std::uint16_t(v + 9)});
            }
        description.artMeshes.push_back(std::move(mesh));
    }
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 5});
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

std::string mocFor(int which)
{
    return which == 0 ? demoMoc() : largeMoc();
}

void BM_CoreDataCache(benchmark::State& state)
{
    ensureFramework();
    Loaded loaded(mocFor(static_cast<int>(state.range(0))));
    if (!loaded.model) {
        state.SkipWithError("the model could not be made");
        return;
    }
    for (auto _ : state) {
        ModelCoreData core(loaded.model->GetModel());
        benchmark::DoNotOptimize(core.drawableVertexPositions);
    }
}

void BM_CoreUpdate(benchmark::State& state)
{
    ensureFramework();
    Loaded loaded(mocFor(static_cast<int>(state.range(0))));
    if (!loaded.model) {
        state.SkipWithError("the model could not be made");
        return;
    }
    float* values = mvxGetParameterValues(loaded.model->GetModel());
    float phase = 0.0f;
    for (auto _ : state) {
        // A changing parameter, so the update has deforming to do.
        values[0] = phase;
        phase = phase > 0.5f ? -0.5f : phase + 0.01f;
        mvxUpdateModel(loaded.model->GetModel());
    }
}

// 0: the demo character; 1: ten times its size.
BENCHMARK(BM_CoreDataCache)->Arg(0)->Arg(1)->ArgName("model");
BENCHMARK(BM_CoreUpdate)->Arg(0)->Arg(1)->ArgName("model");

} // namespace
