// One 1920 x 1080 frame of the demo character: drawn by the scene renderer into its offscreen
// texture (target switch and clear, background, model renderer with its delegate and
// matrices), and beside it the SDK's renderer alone drawing the same model with the same
// matrix into a target of the same size, on the same QRhi's device (with its own sampling
// defaults, and with the model renderer's anisotropy). Each frame waits for the
// GPU, so the times are the frames' and not their submissions'.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "demo-character/CharacterDescription.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "demo-character/SideFiles.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "framework/rendering/ModelRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/scene/Scene.h"
#include "render/ModelFolder.h"
#include "render/ModelScene.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Orvena::Framework::Rendering;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The application, a QRhi with its device, and a scene of the demo character.
struct Setup
{
    Setup()
    {
        static int argc = 1;
        static char name[] = "scenerender_frame_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        Fw::startFramework();
        folder = std::filesystem::temp_directory_path() / ("viza-scene-bench-" + std::to_string(QCoreApplication::applicationPid()));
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
        renderer = std::make_unique<SceneRenderer>();
        renderer->setScene(scene.get());
        renderer->setViewportSize(QSizeF(kWidth, kHeight));
        // The SDK-only frame keeps its default clipping-mask buffers; without a size the
        // scene's follow the target size.
        renderer->setMaskTextureSize(QSize(256, 256));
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

void BM_SceneFrame(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no QRhi or no demo character");
        return;
    }
    // The first frame makes the target and the SDK renderer and uploads the textures.
    for (int i = 0; i < 3; ++i) {
        RhiNativeScope native(s.rhi.get(), nullptr);
        s.renderer->draw(QSize(kWidth, kHeight));
        Setup::finish();
    }
    for (auto _ : state) {
        RhiNativeScope native(s.rhi.get(), nullptr);
        s.model->sdkModel()->Update();
        benchmark::DoNotOptimize(s.renderer->draw(QSize(kWidth, kHeight)));
        Setup::finish();
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The SDK's renderer alone; its defaults sample without anisotropy, the model renderer asks
// for 16 (on textures with mipmaps, which the SDK-only frame's textures lack).
void sdkFrames(benchmark::State& state, float anisotropy)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no QRhi or no demo character");
        return;
    }
    const auto files = viza::render::readModelFolder(s.folder.string());
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(s.rhi.get());
    if (!files) {
        state.SkipWithError("the demo character cannot be read");
        return;
    }
    // The matrix the scene draws the model with, so both fill the same pixels.
    const QMatrix4x4 mvp = s.renderer->rendererForObject(s.model->id())->mvpMatrix();
    Vexalo::Morvex::Framework::MorvexMatrix44 matrix;
    matrix.SetMatrix(mvp.constData());
    std::unique_ptr<viza::render::ModelScene> sdk;
    {
        RhiNativeScope native(s.rhi.get(), nullptr);
        viza::render::SceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.premultipliedAlpha = true;
        options.highPrecisionMask = true;
        auto made = viza::render::ModelScene::create(handles->dev, handles->context, s.model->sdkModel(),
                                                     files->textures, options);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            return;
        }
        sdk.reset(*made);
        if (anisotropy > 0.0f)
            sdk->renderer().SetMaxAnisotropy(anisotropy);
        for (int i = 0; i < 3; ++i) {
            sdk->draw(matrix);
            Setup::finish();
        }
    }
    for (auto _ : state) {
        RhiNativeScope native(s.rhi.get(), nullptr);
        s.model->sdkModel()->Update();
        sdk->draw(matrix);
        Setup::finish();
    }
    RhiNativeScope native(s.rhi.get(), nullptr);
    sdk.reset();
}

void BM_SdkFrame(benchmark::State& state)
{
    sdkFrames(state, 0.0f);
}
BENCHMARK(BM_SdkFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdkFrameAnisotropic(benchmark::State& state)
{
    sdkFrames(state, 16.0f);
}
BENCHMARK(BM_SdkFrameAnisotropic)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
