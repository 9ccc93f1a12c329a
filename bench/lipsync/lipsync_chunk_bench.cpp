// One 10 ms chunk of 48 kHz 16-bit mono speech through the lip-sync analyser (the binding, the
// viseme library's recogniser and the analysis), timed beside a bare root-mean-square pass over
// the same chunk in the same run. Counters: the analyser's time per chunk, the bare pass's, their
// ratio, the analyser's share of the chunk's 10 ms (goal: at most 2 %) and the allocations per
// chunk after the first (goal: 0).

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QAudioFormat>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "support/AllocationCounter.h"
#include "tracking/TrackingClock.h"
#include "tracking/audio/lipsync/LipSync.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;

std::int64_t fakeMs = 1'000'000;

std::vector<QByteArray> speechChunks()
{
    std::vector<float> speech;
    for (char v : {'a', 'i', 'u', 'e', 'o'}) {
        const std::vector<float> part = viza::vowels::vowel(v, {.rate = 48000, .pitch = 140.0f, .seconds = 0.2f});
        speech.insert(speech.end(), part.begin(), part.end());
    }
    std::vector<QByteArray> chunks;
    for (std::size_t at = 0; at + 480 <= speech.size(); at += 480) {
        QByteArray chunk(960, Qt::Uninitialized);
        for (int i = 0; i < 480; ++i) {
            const auto s = static_cast<qint16>(std::lround(speech[at + std::size_t(i)] * 32767.0f));
            std::memcpy(chunk.data() + 2 * i, &s, 2);
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

float bareRms(const QByteArray& chunk)
{
    double sum = 0.0;
    const qsizetype n = chunk.size() / 2;
    for (qsizetype i = 0; i < n; ++i) {
        qint16 s;
        std::memcpy(&s, chunk.constData() + 2 * i, 2);
        const float x = static_cast<float>(s / 32767.0);
        sum += static_cast<double>(x) * x;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
}

void BM_LipSyncChunk(benchmark::State& state)
{
    Framework::TrackingClock::setSource([] { return fakeMs * 10000; });
    const std::vector<QByteArray> chunks = speechChunks();
    LipSync::LipSync lipSync;
    lipSync.setLibraryDirectory(QStringLiteral(VIZA_PROGRAM_DIR));
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(48000);
    lipSync.initialize(format, 10000);
    int frames = 0;
    QObject::connect(&lipSync, &LipSync::LipSync::processed, [&] { ++frames; });
    fakeMs += 10;
    lipSync.process(chunks[0]); // the first chunk sizes the binding's buffer

    double analyser = 0.0, bare = 0.0;
    std::uint64_t allocations = 0, count = 0;
    float sink = 0.0f;
    std::size_t next = 1;
    for (auto _ : state) {
        const QByteArray& chunk = chunks[next];
        next = (next + 1) % chunks.size();
        fakeMs += 10;
        Viza::Bench::AllocationScope scope;
        const auto t0 = Clock::now();
        lipSync.process(chunk);
        const auto t1 = Clock::now();
        allocations += scope.count();
        sink += bareRms(chunk);
        const auto t2 = Clock::now();
        analyser += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++count;
    }
    benchmark::DoNotOptimize(sink);
    if (count == 0 || frames == 0) {
        state.SkipWithError("the viseme library gave no frames");
        return;
    }
    state.counters["analyser_us"] = analyser / double(count);
    state.counters["bare_rms_us"] = bare / double(count);
    state.counters["ratio"] = bare > 0.0 ? analyser / bare : 0.0;
    state.counters["share_of_chunk_pct"] = analyser / double(count) / 10000.0 * 100.0;
    state.counters["allocs_per_chunk"] = double(allocations) / double(count);
    viza::bench::Goals(state)
        .atMost("share_of_chunk", analyser / double(count) / 10000.0 * 100.0, 2.0, " %")
        .atMost("allocs_per_chunk", double(allocations) / double(count), 0.0);
    Framework::TrackingClock::setSource({});
}

BENCHMARK(BM_LipSyncChunk);

} // namespace
