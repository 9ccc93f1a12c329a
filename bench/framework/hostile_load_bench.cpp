// How long each hostile input takes through the loading pipeline, from the open to its load
// error or its built model: the inputs of the memory test (tests/framework/model/HostileInputs.h),
// made once in a temporary folder. Each row's label gives its goal; every row reports its slowest
// load (slowest_s) and whether that went over the goal (over_goal 1, else 0). The demo character
// loaded the same way is the row to compare with.
#include <filesystem>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "demo-character/Generator.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/HostileInputs.h"
#include "sdk/framework/MorvexFramework.h"
#include "support/Goal.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Morvex::Framework;

// Refused or loaded within a few seconds: a refusal is meant to come at once, from headers and
// sizes, and a load of what the model names only to take about as long as the model alone.
constexpr double kGoalSeconds = 3.0;

struct Inputs
{
    QString demo;
    std::vector<HostileInputs::Input> rows;
};

const Inputs& inputs()
{
    static QTemporaryDir dir;
    static const Inputs made = [] {
        static int argc = 1;
        static char name[] = "framework_hostile_bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        Fw::startFramework(nullptr, MorvexFrameworkOption{nullptr, MorvexLogLevel_Silent});
        Inputs result;
        result.demo = dir.filePath("demo");
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, result.demo.toStdString()))
            return result;
        result.rows = HostileInputs::writeInputs(result.demo, dir.filePath("inputs"));
        return result;
    }();
    return made;
}

void BM_HostileInput(benchmark::State& state)
{
    const Inputs& made = inputs();
    const auto row = std::size_t(state.range(0));
    if (made.rows.size() <= row) {
        state.SkipWithError("the inputs could not be written");
        return;
    }
    const HostileInputs::Input& input = made.rows[row];
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::string result = HostileInputs::loadThroughPipeline(input.kind, input.path);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        slowest = std::max(slowest, double(clock.nsecsElapsed()) / 1e9);
        if (!result.starts_with(input.result)) {
            state.SkipWithError(("unexpected result: " + result).c_str());
            return;
        }
    }
    viza::bench::Goals(state, input.input).atMost("slowest", slowest, kGoalSeconds, " s");
    // A row over its goal is a figure, not a failed run: every repetition sets the same counters,
    // so repeated runs aggregate (and an over_goal mean is the share of repetitions over it). An
    // error in only some repetitions is what the benchmark library cannot aggregate: it crashes
    // when the first of them is the one in error.
    state.counters["slowest_s"] = slowest;
    state.counters["over_goal"] = slowest > kGoalSeconds ? 1 : 0;
}
BENCHMARK(BM_HostileInput)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DemoCharacter(benchmark::State& state)
{
    const Inputs& made = inputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(HostileInputs::loadThroughPipeline("model", made.demo + "/Nori.model3.json"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel("the demo character's folder, to compare with");
}
BENCHMARK(BM_DemoCharacter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
