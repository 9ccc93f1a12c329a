// The mocopi window's value display for one frame of 76 body values (both maps filled and one
// change signal), beside building the same 76-value set, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "qml/mocopi/MocopiSceneContext.h"
#include "tracking/mobile/MocopiManager.h"

namespace {

namespace Framework = Vexalo::Orvena::Framework;
using Vexalo::Orvena::Viza::MocopiManager;
using Vexalo::Orvena::Viza::Qml::MocopiSceneContext;

Framework::SourceParameters frameValues(float phase)
{
    Framework::SourceParameters values;
    values.reserve(MocopiSceneContext::ids().size());
    float v = phase;
    for (const QString& id : MocopiSceneContext::ids()) {
        values.insert(id, v);
        v += 0.5f;
    }
    return values;
}

void BM_BuildValues(benchmark::State& state)
{
    float phase = 0.0f;
    for (auto _ : state) {
        Framework::SourceParameters values = frameValues(phase);
        benchmark::DoNotOptimize(values);
        phase = phase == 0.0f ? 1.0f : 0.0f;
    }
}
BENCHMARK(BM_BuildValues);

void BM_DisplayValues(benchmark::State& state)
{
    MocopiManager::registerAttributes();
    MocopiSceneContext context(nullptr);
    int announced = 0;
    QObject::connect(&context, &MocopiSceneContext::valuesChanged, &context, [&announced] { ++announced; });
    const Framework::SourceParameters frames[2] = {frameValues(0.0f), frameValues(1.0f)};
    // What the window keeps between frames: the two maps it last read.
    QVariantMap shown;
    QVariantMap shownNormalized;
    int i = 0;
    for (auto _ : state) {
        context.display(frames[i]);
        shown = context.values();
        shownNormalized = context.normalizedValues();
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(shownNormalized);
        i ^= 1;
    }
    state.counters["announced"] = double(announced) / double(state.iterations());
}
BENCHMARK(BM_DisplayValues);

} // namespace
