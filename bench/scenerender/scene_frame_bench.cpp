// One 1920 x 1080 frame of the demo character, and of the writer-made stand-in for a large
// real character (157 drawables, 35 548 vertices, four 4096 x 4096 textures): drawn by the
// scene renderer into its offscreen texture (target switch and clear, background, model
// renderer with its delegate and matrices), and in turns with it the SDK's renderer alone
// drawing the same model with the same matrix into a target of the same size, on the same
// QRhi's device, with textures uploaded and sampled as the model renderer's are (mipmapped;
// trilinear on a software renderer, anisotropic on a GPU), so both sides
// filter alike and the difference is the scene layer's. Scenes of 2, 4 and 8 demo
// characters are drawn in turns with a scene of one, and cost as many times its frame. Each
// frame waits for the GPU, so the times are the frames' and not their submissions'; ratios
// are of the process's CPU time (support/PairedFrames.h).

#include <benchmark/benchmark.h>

#include "support/Goal.h"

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
#include "framework/rendering/TextureFiltering.h"
#include "framework/scene/Scene.h"
#include "render/ModelScene.h"
#include "support/LargeCharacter.h"
#include "support/PairedFrames.h"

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

// A QRhi with its device, and a scene of one model or more, all of the same files.
struct Setup
{
    Setup(FolderWriter write, const char* tag, int modelCount = 1)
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
        for (int i = 0; i < modelCount; ++i) {
            auto* added = new Fw::Model(scene.get());
            if (added->setModelFiles(*files))
                return;
            added->update(0, 60.0f);
            scene->addModel(added);
            models.push_back(added);
        }
        model = models.front();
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
    std::vector<Fw::Model*> models;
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

// One frame of the scene: its models updated, then drawn.
void sceneFrame(Setup& s)
{
    RhiNativeScope native(s.rhi.get(), nullptr);
    for (Fw::Model* model : s.models)
        model->sdkModel()->Update();
    benchmark::DoNotOptimize(s.renderer->draw(QSize(kWidth, kHeight)));
    Setup::finish();
}

// The first frames make the target and the SDK renderer and upload the textures.
void warmUp(Setup& s)
{
    for (int i = 0; i < 3; ++i) {
        RhiNativeScope native(s.rhi.get(), nullptr);
        s.renderer->draw(QSize(kWidth, kHeight));
        Setup::finish();
    }
}

// The SDK's renderer alone, sampling the model's textures as the model renderer does: the
// same premultiplied RGBA8 pictures with their mipmaps, anisotropy 16.
class SdkFrame
{
public:
    explicit SdkFrame(Setup& s)
        : m_s(s)
    {
        const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(s.rhi.get());
        // The matrix the scene draws the model with, so both fill the same pixels.
        const QMatrix4x4 mvp = s.renderer->rendererForObject(s.model->id())->mvpMatrix();
        m_matrix.SetMatrix(mvp.constData());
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
            m_textures.push_back(texture);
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
                m_views.push_back(view);
        }
        if (m_views.size() != static_cast<std::size_t>(s.model->textureCount())) {
            m_error = "the model's textures could not be uploaded";
            return;
        }
        viza::render::SceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.premultipliedAlpha = true;
        options.highPrecisionMask = true;
        auto made = viza::render::ModelScene::create(handles->dev, handles->context, s.model->sdkModel(), {}, options);
        if (!made) {
            m_error = made.error();
            return;
        }
        m_sdk.reset(*made);
        m_sdk->renderer().SetMaxAnisotropy(
            textureAnisotropy(TextureFiltering::Automatic, isSoftwareRenderer(m_s.rhi->driverInfo().deviceName)));
        for (std::size_t i = 0; i < m_views.size(); ++i)
            m_sdk->renderer().SetTextureView(static_cast<std::int32_t>(i), m_views[i]);
        for (int i = 0; i < 3; ++i) {
            m_sdk->draw(m_matrix);
            Setup::finish();
        }
    }
    ~SdkFrame()
    {
        RhiNativeScope native(m_s.rhi.get(), nullptr);
        m_sdk.reset();
        for (ID3D11ShaderResourceView* view : m_views)
            view->Release();
        for (QRhiTexture* texture : m_textures)
            delete texture;
    }
    const std::string& error() const { return m_error; }

    void operator()()
    {
        RhiNativeScope native(m_s.rhi.get(), nullptr);
        m_s.model->sdkModel()->Update();
        m_sdk->draw(m_matrix);
        Setup::finish();
    }

private:
    Setup& m_s;
    Vexalo::Morvex::Framework::MorvexMatrix44 m_matrix;
    std::vector<QRhiTexture*> m_textures;
    std::vector<ID3D11ShaderResourceView*> m_views;
    std::unique_ptr<viza::render::ModelScene> m_sdk;
    std::string m_error = {};
};

// The scene's frame and the SDK's frame of its model in turns; the scene layer is to cost
// nothing on top, and the scene's frames a second are reported beside 60.
void sceneBesideSdk(benchmark::State& state, Setup& s)
{
    if (!s.ready) {
        state.SkipWithError("no QRhi or no model");
        return;
    }
    warmUp(s);
    SdkFrame sdk(s);
    if (!sdk.error().empty()) {
        state.SkipWithError(sdk.error().c_str());
        return;
    }
    viza::bench::PairedFrames paired(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state)
        paired.round([&] { sceneFrame(s); }, sdk);
    paired.report(state, "scene", "sdk", 1.0);
    const double median = paired.medianWallMs(0);
    const double least = paired.leastWallMs(0);
    state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["fps_best"] = least > 0.0 ? 1000.0 / least : 0.0;
    state.counters["goal_fps"] = 60.0;
    viza::bench::Goals(state).atLeast("fps", median > 0.0 ? 1000.0 / median : 0.0, 60.0);
}

void BM_SceneBesideSdkFrame(benchmark::State& state)
{
    sceneBesideSdk(state, demoSetup());
}
BENCHMARK(BM_SceneBesideSdkFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_LargeCharacterSceneBesideSdkFrame(benchmark::State& state)
{
    sceneBesideSdk(state, largeSetup());
}
BENCHMARK(BM_LargeCharacterSceneBesideSdkFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// A scene of several demo characters in turns with the scene of one: the ratio is to be the
// number of characters (per_model_ratio 1), the frame growing linearly with the scene.
void BM_SceneOfDemoCharacters(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Setup& one = demoSetup();
    Setup many(writeDemoFolder, ("demo" + std::to_string(count)).c_str(), count);
    if (!one.ready || !many.ready) {
        state.SkipWithError("no QRhi or no model");
        return;
    }
    warmUp(one);
    warmUp(many);
    viza::bench::PairedFrames paired(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state)
        paired.round([&] { sceneFrame(many); }, [&] { sceneFrame(one); });
    paired.report(state, "scene", "one", static_cast<double>(count));
    state.counters["models"] = count;
    state.counters["per_model_ratio"] = static_cast<double>(state.counters["cpu_ratio"]) / count;
}
BENCHMARK(BM_SceneOfDemoCharacters)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

} // namespace
