// What scripts ask of the live application most often, through the live script delegate: the
// current model's script object, the picture width and one colour-correction write; beside the
// same reads and the write made directly on the core and the effect in the same run. Goal: the
// delegate costs at most three times the direct way, with one window-context lookup per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/script/ScriptDelegate.h"
#include "script/ScriptModel.h"

namespace {

using namespace Vexalo::Orvena;

// The model folders a run wrote, removed when it ends.
std::vector<std::filesystem::path>& madeFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

QString demoModelJson()
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("viza-bench-delegate-" + std::to_string(QCoreApplication::applicationPid()));
    madeFolders().push_back(folder);
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
    return written ? QString::fromStdString(*written) : QString();
}

struct Live
{
    explicit Live(benchmark::State& state)
    {
        scene = new Viza::Scene(core.sceneManager());
        core.setCurrentSceneId(scene->id());
        if (!scene->addModel(QUrl::fromLocalFile(demoModelJson())))
            state.SkipWithError("the demo character did not load");
        window = new Viza::Qml::MainContext(&core, scene->id(), nullptr, &gui);
        effect = window->effectContext()->overallEffect();
        if (!effect)
            state.SkipWithError("the scene's window has no effect");
    }

    QNetworkAccessManager network;
    Viza::VizaCore core{&network};
    Viza::Qml::VizaGui gui{&core, nullptr, false};
    Viza::ScriptDelegate delegate{&core, &gui};
    Viza::Scene* scene = nullptr;
    Viza::Qml::MainContext* window = nullptr;
    Viza::Qml::Effect* effect = nullptr;
};

void BM_ThroughTheDelegate(benchmark::State& state)
{
    Live live(state);
    const Framework::SceneId id = live.scene->id();
    float value = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(live.delegate.currentScriptModel());
        benchmark::DoNotOptimize(live.delegate.width());
        live.delegate.setSaturation(id, Framework::ScriptEffectTarget::Overall, value += 0.001f);
    }
}
BENCHMARK(BM_ThroughTheDelegate)->Unit(benchmark::kMicrosecond);

void BM_DirectlyOnTheCore(benchmark::State& state)
{
    Live live(state);
    Viza::Qml::ColorCorrection* correction = live.effect->colorCorrection();
    correction->setEnabled(true);
    float value = 0.0f;
    for (auto _ : state) {
        const Viza::Scene* scene = live.core.currentScene();
        const Viza::Model* model = scene->currentModel();
        benchmark::DoNotOptimize(model ? model->findChild<Framework::ScriptModel*>() : nullptr);
        benchmark::DoNotOptimize(scene->size().width());
        correction->saturation()->setParameter(QStringLiteral("saturation"), QJsonValue(value += 0.001f));
    }
}
BENCHMARK(BM_DirectlyOnTheCore)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // A home of the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    for (const std::filesystem::path& folder : madeFolders())
        std::filesystem::remove_all(folder);
    return 0;
}
