// One frame of a live model whose model script's update reads Yaw and writes MouthOpen and one
// parameter's scriptValue, beside the same model's frame without the script in the same run, and
// beside one empty update call plus two hash look-ups (the goal: the script pass adds no more
// than that). Allocations of the warmed-up frame are counted; the goal is none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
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
#include "script/FrameworkScriptManager.h"
#include "script/ScriptContext.h"
#include "support/AllocationCounter.h"
#include "tracking/TrackingClock.h"

namespace {

using namespace Vexalo::Orvena;
namespace Core = Vexalo::Orvena::Viza;
using ::Viza::Bench::AllocationScope;

constexpr qint64 kFrameTicks = 166'667; // 60 Hz in 100-ns ticks

const char* const script = R"(
var frames = 0;
function update(self, values) {
    frames++;
    var yaw = values.Yaw;
    values.MouthOpen = 0.5;
    angle.scriptValue = yaw;
}
function start() {}
var angle = model.parameter("ParamAngleX");
)";

// The demo character's folder, with the script in its "scripts" folder when asked.
// The model folders a run wrote, removed when it ends.
std::vector<std::filesystem::path>& madeFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

QString demoModelJson(bool withScript)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("viza-bench-model-script-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                         (withScript ? "on" : "off"));
    madeFolders().push_back(folder);
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig)
        return {};
    const auto written = demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string());
    if (!written)
        return {};
    if (withScript) {
        std::filesystem::create_directories(folder / "scripts");
        std::ofstream(folder / "scripts" / "bench.js") << script;
    }
    return QString::fromStdString(*written);
}

struct LiveModel
{
    LiveModel(benchmark::State& state, bool withScript)
    {
        previous = Framework::TrackingClock::setSource([this] { return now; });
        switcher.setEnabled(true);
        scene = new Core::Scene(core.sceneManager());
        if (auto added = scene->addModel(QUrl::fromLocalFile(demoModelJson(withScript))))
            model = *added;
        if (!model) {
            state.SkipWithError("the demo character did not load");
            return;
        }
        // No script manager runs here, so the bench evaluates the script itself.
        for (Framework::ScriptContext* context : model->scriptContexts()) {
            context->setEnabled(true);
            context->evaluate();
            context->start();
        }
        if (withScript && (model->scriptContexts().size() != 1 || !model->scriptContexts()[0]->isActive()))
            state.SkipWithError("the model's script does not run");
    }
    ~LiveModel()
    {
        switcher.setEnabled(false);
        Framework::TrackingClock::setSource(previous);
    }

    void frame()
    {
        now += kFrameTicks;
        frameNs += kFrameTicks * 100;
        model->update(frameNs, now);
    }

    qint64 now = 1'700'000'000'000LL * 10000;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    Framework::ScriptManager switcher{QString(), nullptr};
    QNetworkAccessManager network;
    Core::VizaCore core{&network};
    Core::Scene* scene = nullptr;
    Core::Model* model = nullptr;
};

void BM_LiveModelFrame(benchmark::State& state)
{
    LiveModel live(state, state.range(0) != 0);
    if (!live.model)
        return;
    for (int i = 0; i < 120; ++i)
        live.frame();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        AllocationScope counted;
        live.frame();
        allocations += counted.count();
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["goal"] = 0.0;
    // The script's own count of its update calls, so a run where it never ran shows.
    if (!live.model->scriptContexts().isEmpty())
        state.counters["script_updates"] =
            live.model->scriptContexts()[0]->engine()->globalObject().property("frames").toNumber();
}
BENCHMARK(BM_LiveModelFrame)->ArgName("script")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the goal allows the script pass: one empty update call and two hash look-ups.
void BM_EmptyUpdateAndTwoLookups(benchmark::State& state)
{
    QJSEngine engine;
    QJSValue update = engine.evaluate(QStringLiteral("(function (a, b) {})"));
    const QJSValueList arguments{engine.newObject(), engine.newObject()};
    QHash<QString, float> values{{QStringLiteral("Yaw"), 1.0f}, {QStringLiteral("MouthOpen"), 0.0f}};
    const QString yaw = QStringLiteral("Yaw");
    const QString mouth = QStringLiteral("MouthOpen");
    for (auto _ : state) {
        benchmark::DoNotOptimize(update.call(arguments));
        benchmark::DoNotOptimize(values.value(yaw));
        benchmark::DoNotOptimize(values.value(mouth));
    }
}
BENCHMARK(BM_EmptyUpdateAndTwoLookups)->Unit(benchmark::kMicrosecond);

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
