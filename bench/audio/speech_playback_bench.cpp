// Spoken replies, timed in pairs in the same run:
// - one tick of the AI voice source during a crossfade (shape blend, spread smoothing,
//   emission) beside building a 10-value tracking set alone; counter "ratio", goal at most 2;
// - doubling the rate of one second of 24 kHz mono speech beside copying the same samples to
//   two channels; counter "ratio", goal at most 4.

#include <chrono>
#include <cstdint>
#include <vector>

#include <malloc.h>

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "tracking/SourceParameters.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/WavReader.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;

std::int64_t fakeMs = 1'700'000'000'000;

Framework::SourceParameters tenValues(float v)
{
    static const QString names[] = {"LipSyncMouthA", "LipSyncMouthI", "LipSyncMouthU", "LipSyncMouthE",
                                    "LipSyncMouthO", "LipSyncMouthOpen", "LipSyncMouthSpread", "MouthOpen",
                                    "MouthSpread", "LipSyncVolume"};
    Framework::SourceParameters out;
    out.reserve(10);
    for (const QString& name : names)
        out.insert(name, v);
    return out;
}

void BM_AiSourceTick(benchmark::State& state)
{
    const auto previous = Framework::TrackingClock::setSource([] { return fakeMs * 10000; });
    Viza::AiTrackingSource source;
    float sink = 0;
    QObject::connect(&source, &Viza::AiTrackingSource::parametersChanged, &source,
                     [&sink](const Framework::SourceParameters& p) { sink += p.value(QStringLiteral("MouthOpen")); });
    // A long timeline of alternating vowels, each 50 ms, so every tick blends.
    QList<Viza::PhonemeEvent> timeline;
    for (int i = 0; i < 100000; ++i)
        timeline.append({i % 2 ? QStringLiteral("aa") : QStringLiteral("ou"), 0.05});
    source.startLipSync(timeline);
    double tick = 0, plain = 0;
    std::int64_t count = 0;
    for (auto _ : state) {
        fakeMs += 16;
        const auto t0 = Clock::now();
        source.tick();
        const auto t1 = Clock::now();
        Framework::SourceParameters set = tenValues(float(count & 1));
        benchmark::DoNotOptimize(set);
        const auto t2 = Clock::now();
        tick += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++count;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["tick_us"] = tick / double(count);
    state.counters["ten_values_us"] = plain / double(count);
    state.counters["ratio"] = plain > 0 ? tick / plain : 0.0;
    viza::bench::Goals(state).atMost("ratio", plain > 0 ? tick / plain : 0.0, 2.0, "x");
    Framework::TrackingClock::setSource(previous);
}

void BM_Upsample2x(benchmark::State& state)
{
    // Both sides allocate an output of the same size. Freed memory stays with the allocator, so
    // neither side pays for the pages the other gave back to the system: the pair compares the
    // work on the samples, not which call happens to grow the heap again.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    QByteArray pcm(24000 * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < 24000; ++i)
        samples[i] = qint16((i * 37) % 20000 - 10000);
    double up = 0, stereo = 0;
    std::int64_t count = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QByteArray a = Audio::upsample2x(pcm);
        benchmark::DoNotOptimize(a.data());
        const auto t1 = Clock::now();
        QByteArray b = Audio::monoToStereo(pcm);
        benchmark::DoNotOptimize(b.data());
        const auto t2 = Clock::now();
        up += std::chrono::duration<double, std::micro>(t1 - t0).count();
        stereo += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++count;
    }
    state.counters["upsample_us"] = up / double(count);
    state.counters["mono_to_stereo_us"] = stereo / double(count);
    state.counters["ratio"] = stereo > 0 ? up / stereo : 0.0;
    viza::bench::Goals(state).atMost("ratio", stereo > 0 ? up / stereo : 0.0, 4.0, "x");
}

BENCHMARK(BM_AiSourceTick);
BENCHMARK(BM_Upsample2x);

} // namespace
