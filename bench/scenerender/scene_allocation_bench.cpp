// Allocations of one warmed-up scene frame on the drawing thread, beside the goal of none: a
// scene of the demo character with a background picture, a still image over it and an
// animated one layered into the model's drawing sequence, drawn by the scene renderer into
// its offscreen texture. Beside it the SDK's renderer alone drawing the same model, which is
// the part of the scene frame spent inside the model draw. The model is updated between
// frames, outside the count, as the GUI thread does. The counts take in what the OpenGL driver
// allocates inside the graphics layer's calls (Mesa's software renderer under Xvfb allocates
// in draws and buffer updates). It needs a display (run it under xvfb-run).

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/AllocationCounter.h"
#include "demo-character/CharacterDescription.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "demo-character/SideFiles.h"
#include "framework/FrameworkStartup.h"
#include "framework/image/Image.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/scene/Scene.h"
#include "framework/vizasettings/VizaSettings.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Orvena::Framework::Rendering;
using Viza::Bench::AllocationScope;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

QImage filled(const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

struct Setup
{
    Setup()
    {
        static int argc = 1;
        static char name[] = "scenerender_allocation_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        Fw::startFramework();
        folder = std::filesystem::temp_directory_path() /
                 ("viza-scene-alloc-bench-" + std::to_string(QCoreApplication::applicationPid()));
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return;
        surface.reset(QRhiGles2InitParams::newFallbackSurface());
        QRhiGles2InitParams params;
        params.fallbackSurface = surface.get();
        rhi.reset(QRhi::create(QRhi::OpenGLES2, &params));
        if (!rhi || !rhiD3D11NativeHandles(rhi.get()))
            return;

        Fw::ModelLoadManager loader;
        const auto files = loader.load(
            QString::fromStdString((folder / demo::modelFiles(demo::demoCharacter()).modelSetting).string()), nullptr);
        if (!files)
            return;
        scene = std::make_unique<Fw::Scene>();
        model = new Fw::Model(scene.get());
        if (model->setModelFiles(*files))
            return;
        model->update(0, 60.0f);
        scene->addModel(model);
        model->setDrawOrder(1);

        auto* still = new Fw::Image;
        new Fw::VizaSettings(still);
        still->setImages({filled(QColor(0, 0, 255, 128), 64)});
        scene->addImage(still);
        still->setDrawOrder(2);
        auto* animated = new Fw::Image;
        new Fw::VizaSettings(animated);
        animated->setImages({filled(Qt::red, 64), filled(Qt::green, 64), filled(Qt::blue, 64)});
        animated->setFps(30.0f);
        scene->addImage(animated);
        animated->setDrawOrder(3);
        animated->setInterlayerTargetModelId(model->id());
        animated->setInterlayerOrder(model->drawableAndOffscreenCount() / 2);

        renderer = std::make_unique<SceneRenderer>();
        renderer->setScene(scene.get());
        renderer->setViewportSize(QSizeF(kWidth, kHeight));
        renderer->setMaskTextureSize(QSize(256, 256));
        renderer->setBackgroundImage(filled(Qt::darkGray, 256));
        renderer->setRhi(rhi.get(), nullptr);
        ready = true;
    }
    ~Setup()
    {
        renderer.reset();
        scene.reset();
        rhi.reset();
        surface.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void finish() { QOpenGLContext::currentContext()->functions()->glFinish(); }

    std::unique_ptr<QGuiApplication> app;
    std::filesystem::path folder;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QRhi> rhi;
    std::unique_ptr<Fw::Scene> scene;
    Fw::Model* model = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    bool ready = false;
};

Setup& setup()
{
    static Setup shared;
    return shared;
}

// All allocations, and those of the program's own code (not of a shared library: the driver, Qt).
void report(benchmark::State& state, std::uint64_t allocations, std::uint64_t own, std::int64_t frames)
{
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["own_allocs_per_frame"] = frames ? static_cast<double>(own) / frames : 0.0;
    state.counters["goal"] = 0.0;
    viza::bench::Goals(state).atMost("allocs_per_frame", frames ? static_cast<double>(allocations) / frames : 0.0, 0.0);
}

void BM_SceneFrameAllocations(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no QRhi or no demo character");
        return;
    }
    // Warm-up: the target, the renderers' objects, every frame of the animation.
    for (int i = 0; i < 40; ++i) {
        s.renderer->draw(QSize(kWidth, kHeight));
        Setup::finish();
    }
    std::uint64_t allocations = 0;
    std::uint64_t own = 0;
    for (auto _ : state) {
        s.model->sdkModel()->Update();
        {
            AllocationScope counted;
            benchmark::DoNotOptimize(s.renderer->draw(QSize(kWidth, kHeight)));
            allocations += counted.count();
            own += counted.ownCount();
        }
        Setup::finish();
    }
    report(state, allocations, own, state.iterations());
}
BENCHMARK(BM_SceneFrameAllocations)->Unit(benchmark::kMillisecond)->UseRealTime();

// The SDK's renderer alone with the model's matrix, drawn whole as a model without layered
// objects is.
void BM_SdkFrameAllocations(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no QRhi or no demo character");
        return;
    }
    const auto files = viza::render::readModelFolder(s.folder.string());
    if (!files) {
        state.SkipWithError("the demo character cannot be read");
        return;
    }
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(s.rhi.get());
    const QMatrix4x4 mvp = s.renderer->rendererForObject(s.model->id())->mvpMatrix();
    Vexalo::Morvex::Framework::MorvexMatrix44 matrix;
    matrix.SetMatrix(mvp.constData());
    RhiNativeScope native(s.rhi.get(), nullptr);
    viza::render::SceneOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.premultipliedAlpha = true;
    options.highPrecisionMask = true;
    auto made = viza::render::ModelScene::create(handles->dev, handles->context, s.model->sdkModel(), files->textures,
                                                 options);
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    std::unique_ptr<viza::render::ModelScene> sdk(*made);
    for (int i = 0; i < 3; ++i) {
        sdk->draw(matrix);
        Setup::finish();
    }
    std::uint64_t allocations = 0;
    std::uint64_t own = 0;
    for (auto _ : state) {
        s.model->sdkModel()->Update();
        {
            AllocationScope counted;
            sdk->draw(matrix);
            allocations += counted.count();
            own += counted.ownCount();
        }
        Setup::finish();
    }
    report(state, allocations, own, state.iterations());
}
BENCHMARK(BM_SdkFrameAllocations)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
