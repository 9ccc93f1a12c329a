// Allocations of one warmed-up frame of the SDK renderer alone on the headless device, beside
// the goal of none: the demo character (blend modes, so its own surfaces and masks drawn for
// each object), and writer-made models with clipping masks, with offscreen groups and with
// blend shaders. "own_allocs_per_frame" counts what the program's own code asks for (the
// renderer and the Direct3D 11 layer); "allocs_per_frame" adds what the OpenGL driver
// allocates inside the layer's calls. The model is updated between frames, outside the count.

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "moc3writer/Moc3Writer.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;
using Viza::Bench::AllocationScope;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Gpu {
    Gpu()
    {
        Vexalo::Orvena::Framework::startFramework();
        device = d3d11headless::createHeadlessDevice();
    }
    d3d11headless::HeadlessDevice device;
};

Gpu& gpu()
{
    static Gpu shared;
    return shared;
}

void countFrames(benchmark::State& state, const std::uint8_t* bytes, std::uint32_t size,
                 const std::vector<viza::render::Picture>& textures, bool highPrecisionMask)
{
    gpu();
    MorvexMoc* moc = MorvexMoc::Create(bytes, size, true);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (!model) {
        MorvexMoc::Delete(moc);
        state.SkipWithError("the model could not be set up");
        return;
    }
    model->Update();
    viza::render::SceneOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.premultipliedAlpha = true;
    options.highPrecisionMask = highPrecisionMask;
    auto made =
        viza::render::ModelScene::create(gpu().device.device.get(), gpu().device.context.get(), model, textures, options);
    if (!made) {
        state.SkipWithError(made.error().c_str());
    } else {
        std::unique_ptr<viza::render::ModelScene> scene(*made);
        ID3D11DeviceContext* context = gpu().device.context.get();
        // Every parameter moves through its range, so every drawable's vertices change.
        float phase = 0.0f;
        const auto move = [&] {
            phase = phase > 0.9f ? 0.0f : phase + 0.05f;
            for (std::int32_t p = 0; p < model->GetParameterCount(); ++p) {
                const float low = model->GetParameterMinimumValue(p);
                model->SetParameterValue(p, low + phase * (model->GetParameterMaximumValue(p) - low));
            }
            model->Update();
        };
        // A whole cycle of frames first: the surfaces grow to what the model covers and the
        // driver settles.
        for (int i = 0; i < 25; ++i) {
            move();
            scene->draw();
            context->Flush();
        }
        std::uint64_t all = 0;
        std::uint64_t own = 0;
        std::uint64_t frames = 0;
        for (auto _ : state) {
            move();
            AllocationScope scope;
            scene->draw();
            context->Flush();
            all += scope.count();
            own += scope.ownCount();
            ++frames;
        }
        state.counters["allocs_per_frame"] = frames ? double(all) / double(frames) : 0.0;
        state.counters["own_allocs_per_frame"] = frames ? double(own) / double(frames) : 0.0;
        state.counters["goal"] = 0.0;
        viza::bench::Goals(state).atMost("allocs_per_frame", frames ? double(all) / double(frames) : 0.0, 0.0);
    }
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
}

// The demo character's folder, written once.
const viza::render::ModelFiles* demoFiles()
{
    static std::optional<viza::render::ModelFiles> files = [] {
        std::optional<viza::render::ModelFiles> read;
        gpu();
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-alloc-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return read;
        auto loaded = viza::render::readModelFolder(folder.string());
        if (loaded)
            read = std::move(*loaded);
        return read;
    }();
    return files ? &*files : nullptr;
}

void BM_DemoCharacterFrameAllocations(benchmark::State& state)
{
    const viza::render::ModelFiles* files = demoFiles();
    if (!files) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    countFrames(state, files->moc.data(), static_cast<std::uint32_t>(files->moc.size()), files->textures, false);
}
BENCHMARK(BM_DemoCharacterFrameAllocations)->Unit(benchmark::kMillisecond)->UseRealTime();

// A square grid mesh of 4 x 4 cells whose corners follow the one parameter.
moc3::ArtMesh gridMesh(const std::string& id, const std::string& part, float x0, float y0, float side,
                       float drawOrder)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = part;
    constexpr int kCells = 4;
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c)
            mesh.uvs.insert(mesh.uvs.end(), {float(c) / kCells, float(r) / kCells});
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const auto i = static_cast<std::uint16_t>(r * (kCells + 1) + c);
            const auto below = static_cast<std::uint16_t>(i + kCells + 1);
            mesh.triangles.insert(mesh.triangles.end(), {i, std::uint16_t(i + 1), below, std::uint16_t(i + 1),
                                                         std::uint16_t(below + 1), below});
        }
    mesh.axes = {{"ParamX", {-1.0f, 1.0f}}};
    for (float shift : {-0.02f, 0.02f}) {
        moc3::ArtMeshKeyform keyform;
        keyform.drawOrder = drawOrder;
        for (int r = 0; r <= kCells; ++r)
            for (int c = 0; c <= kCells; ++c)
                keyform.positions.insert(keyform.positions.end(),
                                         {x0 + side * float(c) / kCells + shift, y0 + side * float(r) / kCells});
        mesh.keyforms.push_back(keyform);
    }
    return mesh;
}

// Forty drawables in two parts: every fourth drawable clips the next three; with groups, each
// part is an offscreen (one drawn over, one multiplied) and two drawables use blend shaders.
moc3::Moc3Image groupedModel(bool groups)
{
    moc3::Model description;
    description.canvas = {.pixelsPerUnit = 640.0f, .originX = 640.0f, .originY = 360.0f, .width = 1280.0f,
                          .height = 720.0f};
    description.parameters.push_back({.id = "ParamX", .minimum = -1.0f, .maximum = 1.0f});
    description.parts.push_back({.id = "PartRoot"});
    description.parts.push_back({.id = "PartA", .parent = "PartRoot"});
    description.parts.push_back({.id = "PartB", .parent = "PartRoot"});
    for (int i = 0; i < 40; ++i) {
        const float x = -0.9f + 1.6f * float(i % 10) / 10.0f;
        const float y = -0.5f + 0.8f * float(i / 10) / 4.0f;
        moc3::ArtMesh mesh = gridMesh("Mesh" + std::to_string(i), i < 20 ? "PartA" : "PartB", x, y, 0.3f,
                                      500.0f + float(i));
        if (i % 4 != 0)
            mesh.masks = {"Mesh" + std::to_string(i - i % 4)};
        if (groups && (i == 7 || i == 33))
            mesh.blendMode = 12; // overlay, over
        description.artMeshes.push_back(std::move(mesh));
    }
    if (groups) {
        description.offscreens.push_back({.ownerPart = "PartA", .constantFlags = 0x04});
        description.offscreens.push_back({.ownerPart = "PartB", .constantFlags = 0x04, .blendMode = 6});
    }
    return moc3::writeMoc3(description, {.version = 6});
}

viza::render::Picture flatTexture()
{
    viza::render::Picture texture;
    texture.width = texture.height = 128;
    texture.rgba.assign(128 * 128 * 4, 180);
    return texture;
}

void BM_MaskedFrameAllocations(benchmark::State& state)
{
    const moc3::Moc3Image image = groupedModel(false);
    countFrames(state, image.data(), image.size32(), {flatTexture()}, state.range(0) != 0);
}
BENCHMARK(BM_MaskedFrameAllocations)->ArgName("high_precision")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupedFrameAllocations(benchmark::State& state)
{
    const moc3::Moc3Image image = groupedModel(true);
    countFrames(state, image.data(), image.size32(), {flatTexture()}, false);
}
BENCHMARK(BM_GroupedFrameAllocations)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
