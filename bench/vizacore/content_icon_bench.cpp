// Registrations with automatic icons: each of a batch of model registrations draws its icon on
// the one offscreen context the core keeps for them. Beside it, one picture of the same model on
// a context made for it alone, so the share of the registration itself can be read off. Needs a
// display (run it under xvfb-run).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include "core/VizaCore.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "demo-character/Generator.h"
#include "demo-character/Rig.h"
#include "framework/FrameworkStartup.h"
#include "framework/rendering/SingleFrame.h"

namespace {

using namespace Vexalo::Orvena;

// The demo character's folder, written once; empty when it cannot be.
QString demoModelJson()
{
    static const QString path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-content-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return QString();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().string().ends_with(".model3.json"))
                return QString::fromStdString(entry.path().string());
        }
        return QString();
    }();
    return path;
}

// 20 registrations per iteration, each into a folder of its own, so every one draws its icon.
void BM_RegisterModelsWithIcons(benchmark::State& state)
{
    const QString model = demoModelJson();
    if (model.isEmpty()) {
        state.SkipWithError("no demo character");
        return;
    }
    QNetworkAccessManager network;
    Viza::VizaCore core(&network);
    Viza::Settings* settings = core.settings();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            settings->registerModel(model, QStringLiteral("bench%1").arg(n++), false, Viza::ModelKind::Ordinary);
        state.PauseTiming();
        for (int i = n - 20; i < n; ++i)
            QDir(Viza::modelsDir() + QStringLiteral("/bench%1").arg(i)).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20);
    // Seconds of wall time per registration, its icon included.
    state.counters["s_per_icon"] =
        benchmark::Counter(double(state.iterations() * 20), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegisterModelsWithIcons)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One picture of the same model at the icons' height on a context of its own.
void BM_RenderSingleFrame(benchmark::State& state)
{
    const QString model = demoModelJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(Framework::Rendering::renderSingleFrame(model, {.height = 600, .maskTextureSize = {}}));
}
BENCHMARK(BM_RenderSingleFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    Framework::startFramework();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Framework::disposeFramework();
    return 0;
}
