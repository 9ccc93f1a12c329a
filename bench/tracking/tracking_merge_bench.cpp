// One frame of a live model's tracking input: three sources (a 30 Hz camera and two 60 Hz
// devices) push a value for each of N attributes, and the model reads and merges the three
// buffers at 60 frames per second. N = 49 is the program's own attribute set; the other sizes
// show that the cost grows linearly with the attributes. The second argument is the input
// correction level: 100 (the setting's default) smooths over a 300 ms window, 10 over 30 ms.

#include <cmath>
#include <cstdint>

#include <QList>
#include <QString>
#include <benchmark/benchmark.h>

#include "tracking/SourceAttributes.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TrackingClock.h"
#include "tracking/TrackingTuning.h"

namespace {

using namespace Vexalo::Orvena::Framework;

std::int64_t fakeMs = 1'700'000'000'000;

QList<QString> attributeIds(int count)
{
    for (int i = int(SourceAttributes::attributes().size()); i < count; ++i)
        SourceAttributes::append({QStringLiteral("BenchAttribute%1").arg(i), "Bench", "Bench", 1, -1, 0, false});
    QList<QString> ids;
    for (const SourceAttributes::Attribute& attribute : SourceAttributes::attributes()) {
        if (ids.size() == count)
            break;
        ids << attribute.id;
    }
    return ids;
}

SourceParameters valuesAt(const QList<QString>& ids, std::int64_t ms, float phase)
{
    SourceParameters values;
    values.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        values.insert(ids[i], 0.5f * std::sin(float(ms) * 0.003f + float(i) + phase));
    return values;
}

void mergeFrame(benchmark::State& state)
{
    TrackingClock::setSource([] { return fakeMs * 10000; });
    TrackingTuning::inputCorrectionLevel = int(state.range(1));
    const QList<QString> ids = attributeIds(int(state.range(0)));

    SourceBufferSet set;
    int frame = 0;
    const auto step = [&] {
        fakeMs += 1000 / 60 + (frame % 3 == 0 ? 1 : 0);
        if (frame % 2 == 0)
            set.buffer("Face0").append(fakeMs, valuesAt(ids, fakeMs, 0.0f), 1.0f);
        set.buffer("Mobile0").append(fakeMs, valuesAt(ids, fakeMs, 0.1f), 1.0f);
        set.buffer("Mocopi0").append(fakeMs, valuesAt(ids, fakeMs, 0.2f), 1.0f);
        ++frame;
        return set.read(fakeMs);
    };
    for (int i = 0; i < 120; ++i) // two seconds: every buffer holds a full second
        step();

    for (auto _ : state)
        benchmark::DoNotOptimize(step());

    // Time per merged attribute and per attribute of one source, in seconds (shown with SI prefix).
    const double attributes = double(ids.size());
    state.counters["per_attribute"] =
        benchmark::Counter(attributes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_source_attribute"] =
        benchmark::Counter(3 * attributes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    TrackingClock::setSource({});
}

// The read alone, over buffers that already hold a second of samples.
void readOnly(benchmark::State& state)
{
    TrackingClock::setSource([] { return fakeMs * 10000; });
    TrackingTuning::inputCorrectionLevel = int(state.range(1));
    const QList<QString> ids = attributeIds(int(state.range(0)));
    SourceBufferSet set;
    for (int i = 0; i < 60; ++i) {
        fakeMs += 16;
        set.buffer("Face0").append(fakeMs, valuesAt(ids, fakeMs, 0.0f), 1.0f);
        set.buffer("Mobile0").append(fakeMs, valuesAt(ids, fakeMs, 0.1f), 1.0f);
        set.buffer("Mocopi0").append(fakeMs, valuesAt(ids, fakeMs, 0.2f), 1.0f);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(set.read(fakeMs - 5));
    state.counters["per_attribute"] = benchmark::Counter(
        double(ids.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    TrackingClock::setSource({});
}

} // namespace

BENCHMARK(mergeFrame)
    ->ArgsProduct({{16, 49, 98, 196}, {10, 100}})
    ->ArgNames({"attributes", "correction"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(readOnly)->ArgsProduct({{49, 196}, {10, 100}})->ArgNames({"attributes", "correction"})->Unit(benchmark::kMicrosecond);
