// The frame event of the demo character, every model parameter and every live (tracking)
// value: the frame writer and the envelope's serialisation, as a NotifyFrameUpdated goes out,
// beside QJsonDocument::toJson(Compact) of the same Data object already built, in the same
// run. Goal: at most 1.3 times the serialisation alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>

#include "CharacterDescription.h"
#include "plugin/api/Message.h"
#include "plugin/api/RecordWriters.h"
#include "support/PairedFrames.h"
#include "tracking/SourceAttributes.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::PluginApi;

namespace {

FrameData demoFrame()
{
    ModelFrame model;
    model.modelId = 10000;
    float value = 0.1f;
    for (const demo::ParameterDesc& parameter : demo::demoCharacter().parameters)
        model.morvexParameterValues.insert(QString::fromStdString(parameter.id), value += 0.37f);
    for (const Framework::SourceAttributes::Attribute& attribute : Framework::SourceAttributes::attributes())
        model.vizaParameterValues.insert(attribute.id, value += 0.11f);
    return {{model}};
}

void BM_FrameEventBesideSerialisation(benchmark::State& state)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("plugin_frame_bench"), nullptr};
    static QCoreApplication application(argc, argv);
    const FrameData frame = demoFrame();
    Message built;
    built.type = Type::Event;
    built.method = Method::NotifyFrameUpdated;
    built.data = writeFrame(frame);
    const QJsonObject data = built.data;

    std::size_t sink = 0;
    const qint64 timestamp = built.timestamp.toMSecsSinceEpoch();
    auto event = [&] { sink += writeFrameMessage(frame, timestamp).size(); };
    auto serialisation = [&] { sink += QJsonDocument(data).toJson(QJsonDocument::Compact).size(); };
    for (int i = 0; i < 200; ++i) {
        event();
        serialisation();
    }
    viza::bench::PairedFrames paired(4096);
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i)
            paired.round(event, serialisation);
    }
    benchmark::DoNotOptimize(sink);
    paired.report(state, "event", "serialisation", 1.3, 100);
    state.counters["model_parameters"] = double(frame.models[0].morvexParameterValues.size());
    state.counters["live_values"] = double(frame.models[0].vizaParameterValues.size());
}

} // namespace

BENCHMARK(BM_FrameEventBesideSerialisation)->Iterations(1)->Unit(benchmark::kMillisecond);
