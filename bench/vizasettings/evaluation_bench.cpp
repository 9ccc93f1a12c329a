// One frame of live-settings evaluation: the merged tracking values become control values.
// First over the default connections of the demo character, then over N tracking, automation
// and time connections (in the proportions 8 : 1 : 1) to show that the cost grows linearly with
// the connections. Curves are the default line with one inner Bezier point; a quarter of the
// tracking connections average over a few frames.

#include <cmath>
#include <filesystem>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "demo-character/Generator.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/model/Model.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/VizaSettings.h"
#include "sdk/framework/MorvexFramework.h"
#include "tracking/SourceAttributes.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;
using namespace Vexalo::Morvex::Framework;

// Every registered attribute at a value that moves from frame to frame.
Fw::SourceParameters trackingValues(int frame)
{
    Fw::SourceParameters values;
    int i = 0;
    for (const Fw::SourceAttributes::Attribute& attribute : Fw::SourceAttributes::attributes()) {
        const float t = 0.5f + 0.5f * std::sin(0.05f * float(frame) + float(i++));
        values.insert(attribute.id, attribute.min + t * (attribute.max - attribute.min));
    }
    return values;
}

template <typename Frame>
void runFrames(benchmark::State& state, Fw::VizaSettings& settings, qsizetype connections, Frame)
{
    // Two sets of values, alternated, so that the smoothing state keeps moving.
    const Fw::SourceParameters a = trackingValues(0);
    const Fw::SourceParameters b = trackingValues(7);
    for (int i = 0; i < 60; ++i)
        settings.evaluate(16, i % 2 ? a : b, 0.5f);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.evaluate(16, frame % 2 ? a : b, 0.5f));
        ++frame;
    }
    state.counters["connections"] = double(connections);
    state.counters["per_connection"] = benchmark::Counter(
        double(connections), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DemoCharacterDefaults(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "vizasettings_evaluation_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static const bool started = Fw::startFramework(nullptr, MorvexFrameworkOption{nullptr, MorvexLogLevel_Silent});
    (void)started;
    const auto folder = std::filesystem::temp_directory_path() / "viza-bench-evaluation-demo";
    std::filesystem::remove_all(folder);
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string())) {
        state.SkipWithError("the demo character could not be written");
        return;
    }
    Fw::ModelLoadManager manager;
    const auto files = manager.load(QString::fromStdString(folder.string()) + "/Nori.model3.json", nullptr);
    Fw::Model model;
    if (!files || model.setModelFiles(*files)) {
        state.SkipWithError("the demo character did not load");
        return;
    }
    Fw::ParameterSettings connections;
    Fw::buildDefaultConnections(connections, model);
    Fw::VizaSettings settings;
    settings.setParameterSettings(connections);
    const qsizetype count = connections.trackingConnections.size() + connections.automationConnections.size()
                            + connections.timeConnections.size();
    runFrames(state, settings, count, 0);
    std::filesystem::remove_all(folder);
}

void BM_Connections(benchmark::State& state)
{
    const int total = int(state.range(0));
    const QList<Fw::SourceAttributes::Attribute> attributes = Fw::SourceAttributes::attributes();
    Fw::ParameterSettings connections;
    for (int i = 0; i < total; ++i) {
        const QString control = QStringLiteral("Param%1").arg(i);
        if (i % 10 == 8) {
            Fw::AutomationConnection automation;
            automation.controlId = control;
            automation.peak = 0.5f;
            automation.wave = i % 20 == 8;
            connections.add(automation);
        } else if (i % 10 == 9) {
            connections.add(Fw::TimeConnection{control, Fw::TimeConnection::Mode::Time12h});
        } else {
            Fw::TrackingConnection tracking;
            tracking.sourceId = attributes[i % attributes.size()].id;
            tracking.controlId = control;
            tracking.weight = 0.6f;
            tracking.smoothLevel = i % 4 == 0 ? 4 : 0;
            tracking.curve.addPoint({0.4f, 0.6f});
            tracking.curve.keyframes[1].type = Fw::Curve::InterpolationType::Bezier;
            connections.add(tracking);
        }
    }
    Fw::VizaSettings settings;
    settings.setParameterSettings(connections);
    runFrames(state, settings, total, 0);
}

} // namespace

BENCHMARK(BM_DemoCharacterDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Connections)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
