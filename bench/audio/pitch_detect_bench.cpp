// The pitch detector's estimate of one window of voiced sound, in both configurations of the
// program (48 kHz with 2048 samples, 16 kHz with 1600), timed beside a plain scalar loop that
// computes the same difference sums over the same window in the same run. Counters: the
// detector's time per window, the loop's, their ratio (goal: at most 1), the detector's share of
// the window's duration (goal: under 5 %, i.e. 2.13 ms of 42.7 ms and 5 ms of 100 ms) and the
// allocations per window after the first (goal: 0).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "support/AllocationCounter.h"
#include "tracking/audio/PitchDetector.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using Clock = std::chrono::steady_clock;

// The difference function one lag at a time, as simply as it is written down.
float plainDifferenceSums(const std::vector<float>& x, int maxLag, std::vector<float>& d)
{
    const int n = int(x.size());
    for (int tau = 1; tau <= maxLag; ++tau) {
        float sum = 0.0f;
        for (int j = 0; j < n - tau; ++j) {
            const float e = x[std::size_t(j)] - x[std::size_t(j + tau)];
            sum += e * e;
        }
        d[std::size_t(tau)] = sum;
    }
    return d[std::size_t(maxLag)];
}

void BM_PitchDetect(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const int window = int(state.range(1));
    std::vector<float> voice = viza::vowels::vowel('a', {.rate = rate, .pitch = 130.0f, .seconds = 0.5f});
    voice.resize(std::size_t(window));
    const int maxLag = std::min(rate / 50, window / 2 - 1);
    std::vector<float> sums(std::size_t(maxLag) + 1);

    Audio::PitchDetector detector(rate, window);
    benchmark::DoNotOptimize(detector.detect(voice, float(rate))); // sizes the scratch arrays

    double detect = 0.0, plain = 0.0;
    std::uint64_t allocations = 0, count = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        Viza::Bench::AllocationScope scope;
        const auto t0 = Clock::now();
        const Audio::PitchEstimate estimate = detector.detect(voice, float(rate));
        const auto t1 = Clock::now();
        allocations += scope.count();
        sink += plainDifferenceSums(voice, maxLag, sums);
        const auto t2 = Clock::now();
        sink += estimate.frequencyHz;
        detect += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++count;
    }
    benchmark::DoNotOptimize(sink);
    if (count == 0)
        return;
    const double windowUs = double(window) * 1e6 / double(rate);
    state.counters["detect_us"] = detect / double(count);
    state.counters["plain_loop_us"] = plain / double(count);
    state.counters["ratio"] = plain > 0.0 ? detect / plain : 0.0;
    state.counters["share_of_window_pct"] = detect / double(count) / windowUs * 100.0;
    state.counters["allocs_per_window"] = double(allocations) / double(count);
    viza::bench::Goals(state)
        .atMost("ratio", plain > 0.0 ? detect / plain : 0.0, 1.0, "x")
        .atMost("share_of_window", detect / double(count) / windowUs * 100.0, 5.0, " %")
        .atMost("allocs_per_window", double(allocations) / double(count), 0.0);
}

BENCHMARK(BM_PitchDetect)->Args({48000, 2048})->Args({16000, 1600});

} // namespace
