// One 1080p frame on the headless device (llvmpipe): the demo character, and writer-made
// models of the demo's size and ten times it, with and without clipping masks.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "moc3writer/Moc3Writer.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Gpu {
    Gpu()
    {
        Vexalo::Orvena::Framework::startFramework();
        device = d3d11test::createHeadlessDevice();
    }
    d3d11test::HeadlessDevice device;
};

Gpu& gpu()
{
    static Gpu shared;
    return shared;
}

// A moc held with one model, and the scene that draws it.
struct Loaded {
    Loaded(const std::uint8_t* bytes, std::uint32_t size, const std::vector<viza::render::Picture>& textures)
    {
        moc = MorvexMoc::Create(bytes, size, true);
        model = moc ? moc->CreateModel() : nullptr;
        if (!model)
            return;
        model->Update();
        viza::render::SceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        auto made = viza::render::ModelScene::create(gpu().device.device.get(), gpu().device.context.get(), model,
                                                     textures, options);
        if (made)
            scene.reset(*made);
    }
    ~Loaded()
    {
        scene.reset();
        if (model)
            moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
    MorvexMoc* moc = nullptr;
    MorvexModel* model = nullptr;
    std::unique_ptr<viza::render::ModelScene> scene;
};

void drawFrames(benchmark::State& state, Loaded& loaded)
{
    if (!loaded.scene) {
        state.SkipWithError("the model could not be set up");
        return;
    }
    for (auto _ : state) {
        loaded.model->Update();
        loaded.scene->draw();
        // Waits for the frame, so the time is the frame's and not the submission's.
        benchmark::DoNotOptimize(loaded.scene->read().rgba.data());
    }
}

void BM_DemoCharacterFrame(benchmark::State& state)
{
    gpu(); // the framework reads the folder
    const auto folder = std::filesystem::temp_directory_path() / "viza-bench-demo";
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string())) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    auto files = viza::render::readModelFolder(folder.string());
    if (!files) {
        state.SkipWithError(files.error().c_str());
        return;
    }
    Loaded loaded(files->moc.data(), static_cast<std::uint32_t>(files->moc.size()), files->textures);
    state.counters["drawables"] = loaded.model ? loaded.model->GetDrawableCount() : 0;
    drawFrames(state, loaded);
}
BENCHMARK(BM_DemoCharacterFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A grid mesh of 8 x 8 cells (81 vertices), the size of a typical drawable.
moc3::ArtMesh gridMesh(const std::string& id, float x0, float y0, float side, float drawOrder)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "PartRoot";
    mesh.constantFlags = 0x04;
    moc3::ArtMeshKeyform keyform;
    keyform.drawOrder = drawOrder;
    constexpr int kCells = 8;
    for (int r = 0; r <= kCells; ++r) {
        for (int c = 0; c <= kCells; ++c) {
            const float u = static_cast<float>(c) / kCells;
            const float v = static_cast<float>(r) / kCells;
            mesh.uvs.insert(mesh.uvs.end(), {u, v});
            keyform.positions.insert(keyform.positions.end(), {x0 + side * u, y0 + side * v});
        }
    }
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const auto i = static_cast<std::uint16_t>(r * (kCells + 1) + c);
            const auto below = static_cast<std::uint16_t>(i + kCells + 1);
            mesh.triangles.insert(mesh.triangles.end(), {i, static_cast<std::uint16_t>(i + 1), below,
                                                         static_cast<std::uint16_t>(i + 1),
                                                         static_cast<std::uint16_t>(below + 1), below});
        }
    }
    mesh.keyforms.push_back(keyform);
    return mesh;
}

// Drawables scattered over the canvas; with masks, every fourth drawable clips the next three.
void BM_SyntheticFrame(benchmark::State& state)
{
    const int drawables = static_cast<int>(state.range(0));
    const bool masks = state.range(1) != 0;
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 1000.0f, .originX = 960.0f, .originY = 540.0f, .width = 1920.0f,
                          .height = 1080.0f};
    description.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
    description.parts.push_back({.id = "PartRoot"});
    for (int i = 0; i < drawables; ++i) {
        const float x = -0.9f + 1.6f * static_cast<float>(i % 13) / 13.0f;
        const float y = -0.5f + 0.8f * static_cast<float>((i / 13) % 7) / 7.0f;
        moc3::ArtMesh mesh = gridMesh("Mesh" + std::to_string(i), x, y, 0.3f, 500.0f + static_cast<float>(i));
        if (masks && i % 4 != 0)
            mesh.masks = {"Mesh" + std::to_string(i - i % 4)};
        description.artMeshes.push_back(std::move(mesh));
    }
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 5});
    viza::render::Picture texture;
    texture.width = texture.height = 256;
    texture.rgba.assign(256 * 256 * 4, 200);
    Loaded loaded(image.data(), image.size32(), {texture});
    drawFrames(state, loaded);
}
// The demo character has about 30 drawables. The GPU works on its own threads, so the
// wall-clock time is the frame's time.
BENCHMARK(BM_SyntheticFrame)
    ->ArgsProduct({{30, 300}, {0, 1}})
    ->ArgNames({"drawables", "masks"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
