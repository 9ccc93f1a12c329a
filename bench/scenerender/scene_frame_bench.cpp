// One 1920 x 1080 frame of the demo character, and of the writer-made stand-in for a large
// real character (157 drawables, 35 548 vertices, four 4096 x 4096 textures; it is to run at
// 60 frames a second on two llvmpipe threads): drawn by the scene renderer into its offscreen
// texture (target switch and clear, background, model renderer with its delegate and
// matrices), and beside it the SDK's renderer alone drawing the same model with the same
// matrix into a target of the same size, on the same QRhi's device, with textures uploaded
// and sampled as the model renderer's are (mipmapped, anisotropic), so both sides filter
// alike and the difference is the scene layer's. Each frame waits for the GPU, so the times
// are the frames' and not their submissions'.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "render/ModelScene.h"
#include "support/LargeCharacter.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Orvena::Framework::Rendering;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The application, made once for every scene. It is never destroyed: a static one would go
// after Qt's own process-wide state at exit and crash there.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "scenerender_frame_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    static const bool started = (Fw::startFramework(), true);
    (void)started;
    return *app;
}

// Writes a model's folder and gives its settings file (empty when it could not).
using FolderWriter = std::filesystem::path (*)(const std::filesystem::path& folder);

std::filesystem::path writeDemoFolder(const std::filesystem::path& folder)
{
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
        return {};
    return folder / demo::modelFiles(demo::demoCharacter()).modelSetting;
}

// A QRhi with its device, and a scene of one model.
struct Setup
{
    Setup(FolderWriter write, const char* tag)
    {
        application();
        folder = std::filesystem::temp_directory_path() /
                 ("viza-scene-bench-" + std::string(tag) + "-" + std::to_string(QCoreApplication::applicationPid()));
        const std::filesystem::path settings = write(folder);
        if (settings.empty())
            return;
        surface.reset(QRhiGles2InitParams::newFallbackSurface());
        QRhiGles2InitParams params;
        params.fallbackSurface = surface.get();
        rhi.reset(QRhi::create(QRhi::OpenGLES2, &params));
        if (!rhi || !rhiD3D11NativeHandles(rhi.get()))
            return;

        Fw::ModelLoadManager loader;
        const auto files = loader.load(QString::fromStdString(settings.string()), nullptr);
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

    std::filesystem::path folder;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QRhi> rhi;
    std::unique_ptr<Fw::Scene> scene;
    Fw::Model* model = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    bool ready = false;
};

Setup& demoSetup()
{
    static Setup shared(writeDemoFolder, "demo");
    return shared;
}

Setup& largeSetup()
{
    static Setup shared([](const std::filesystem::path& folder) { return viza::bench::writeLargeCharacterFolder(folder); },
                        "large");
    return shared;
}

void sceneFrames(benchmark::State& state, Setup& s)
{
    if (!s.ready) {
        state.SkipWithError("no QRhi or no model");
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
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SceneFrame(benchmark::State& state)
{
    sceneFrames(state, demoSetup());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeCharacterSceneFrame(benchmark::State& state)
{
    sceneFrames(state, largeSetup());
}
BENCHMARK(BM_LargeCharacterSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The SDK's renderer alone, sampling the model's textures as the model renderer does: the
// same premultiplied RGBA8 pictures with their mipmaps, anisotropy 16.
void sdkFrames(benchmark::State& state, Setup& s)
{
    if (!s.ready) {
        state.SkipWithError("no QRhi or no model");
        return;
    }
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(s.rhi.get());
    // The matrix the scene draws the model with, so both fill the same pixels.
    const QMatrix4x4 mvp = s.renderer->rendererForObject(s.model->id())->mvpMatrix();
    Vexalo::Morvex::Framework::MorvexMatrix44 matrix;
    matrix.SetMatrix(mvp.constData());
    std::vector<QRhiTexture*> textures;
    std::vector<ID3D11ShaderResourceView*> views;
    std::unique_ptr<viza::render::ModelScene> sdk;
    const auto release = [&] {
        RhiNativeScope native(s.rhi.get(), nullptr);
        sdk.reset();
        for (ID3D11ShaderResourceView* view : views)
            view->Release();
        for (QRhiTexture* texture : textures)
            delete texture;
    };
    {
        RhiNativeScope native(s.rhi.get(), nullptr);
        for (int i = 0; i < s.model->textureCount(); ++i) {
            QImage image = s.model->textureImage(i);
            image.convertTo(QImage::Format_RGBA8888_Premultiplied);
            QRhiTexture* texture = s.rhi->newTexture(QRhiTexture::RGBA8, image.size(), 1,
                                                     QRhiTexture::MipMapped | QRhiTexture::UsedWithGenerateMips);
            if (!texture->create()) {
                delete texture;
                break;
            }
            textures.push_back(texture);
            QRhiResourceUpdateBatch* updates = s.rhi->nextResourceUpdateBatch();
            updates->uploadTexture(texture, image);
            updates->generateMips(texture);
            submitResourceUpdates(s.rhi.get(), nullptr, updates);
            ID3D11Texture2D* native = rhiD3D11Texture(s.rhi.get(), texture);
            ID3D11ShaderResourceView* view = nullptr;
            if (native) {
                handles->dev->CreateShaderResourceView(native, nullptr, &view);
                native->Release();
            }
            if (view)
                views.push_back(view);
        }
    }
    if (views.size() != static_cast<std::size_t>(s.model->textureCount())) {
        release();
        state.SkipWithError("the model's textures could not be uploaded");
        return;
    }
    {
        RhiNativeScope native(s.rhi.get(), nullptr);
        viza::render::SceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.premultipliedAlpha = true;
        options.highPrecisionMask = true;
        auto made = viza::render::ModelScene::create(handles->dev, handles->context, s.model->sdkModel(), {}, options);
        if (made) {
            sdk.reset(*made);
            sdk->renderer().SetMaxAnisotropy(16.0f);
            for (std::size_t i = 0; i < views.size(); ++i)
                sdk->renderer().SetTextureView(static_cast<std::int32_t>(i), views[i]);
            for (int i = 0; i < 3; ++i) {
                sdk->draw(matrix);
                Setup::finish();
            }
        } else {
            state.SkipWithError(made.error().c_str());
        }
    }
    if (sdk) {
        for (auto _ : state) {
            RhiNativeScope native(s.rhi.get(), nullptr);
            s.model->sdkModel()->Update();
            sdk->draw(matrix);
            Setup::finish();
        }
    }
    release();
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SdkFrame(benchmark::State& state)
{
    sdkFrames(state, demoSetup());
}
BENCHMARK(BM_SdkFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeCharacterSdkFrame(benchmark::State& state)
{
    sdkFrames(state, largeSetup());
}
BENCHMARK(BM_LargeCharacterSdkFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
