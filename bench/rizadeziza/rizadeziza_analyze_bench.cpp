// mvxRizadeZiza_Analyze of one 10 ms block at 48 kHz with the demo character's mapping (mouth
// opening and form for the six visemes), timed beside our recogniser alone on the same block in
// the same run. Counters: both times, what the engine adds to the recogniser (goal: at most 10 %),
// the analysis's share of the block's 10 ms (goal: at most 1 %) and the allocations per block
// after the first (goal: 0).

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include "VexaloMorvexRizadeZizaEngine.h"
#include "support/AllocationCounter.h"
#include "vowels/VowelRecognizer.h"
#include "vowels/VowelSynth.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo character's motion-sync mapping: ParamMouthOpenY and ParamMouthForm per viseme.
const char* const kIds[6] = {"Silence", "A", "I", "U", "E", "O"};
const float kValues[6][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.35f, 1.0f}, {0.35f, -1.0f}, {0.6f, 0.6f}, {0.8f, -0.7f}};
const char* const kParameters[2] = {"ParamMouthOpenY", "ParamMouthForm"};

void BM_AnalyzeBlock(benchmark::State& state)
{
    std::vector<float> speech;
    for (char v : {'a', 'i', 'u', 'e', 'o'}) {
        const std::vector<float> part = viza::vowels::vowel(v, {.rate = 48000, .pitch = 140.0f, .seconds = 0.2f});
        speech.insert(speech.end(), part.begin(), part.end());
    }
    const std::size_t blocks = speech.size() / 480;

    mvxRizadeZiza_InitializeEngine(nullptr);
    mvxRizadeZizaMappingInformation mappings[6];
    for (int i = 0; i < 6; ++i)
        mappings[i] = {kIds[i], kParameters, kValues[i], 2, 1.0f, 1};
    const mvxRizadeZizaContextConfiguration format{48000, 32};
    mvxRizadeZizaContext* context = mvxRizadeZiza_CreateContext(&format, mappings, 6);
    if (!context || mvxRizadeZiza_GetRequireSampleCount(context) != 480) {
        state.SkipWithError("no context");
        return;
    }
    float values[2];
    mvxRizadeZizaAnalysisResult result{values, 2, 0};
    const mvxRizadeZizaAnalysisConfiguration configuration{0.5f, 50, 0.5f};
    mvxRizadeZiza_Analyze(context, speech.data(), 480, &result, &configuration); // sizes the parameter buffer

    Vexalo::Orvena::Vowels::VowelRecognizer alone(48000);
    double engine = 0.0, recogniser = 0.0;
    std::uint64_t allocations = 0, count = 0;
    float sink = 0.0f;
    std::size_t next = 1;
    for (auto _ : state) {
        const float* block = speech.data() + next * 480;
        next = (next + 1) % blocks;
        Viza::Bench::AllocationScope scope;
        const auto t0 = Clock::now();
        mvxRizadeZiza_Analyze(context, block, 480, &result, &configuration);
        const auto t1 = Clock::now();
        allocations += scope.count();
        sink += alone.process(block, 480).vowels[0];
        const auto t2 = Clock::now();
        sink += values[0];
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        recogniser += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++count;
    }
    benchmark::DoNotOptimize(sink);
    mvxRizadeZiza_DeleteContext(context);
    mvxRizadeZiza_DisposeEngine();
    if (count == 0)
        return;
    state.counters["engine_us"] = engine / double(count);
    state.counters["recogniser_us"] = recogniser / double(count);
    state.counters["added_pct"] = recogniser > 0.0 ? (engine - recogniser) / recogniser * 100.0 : 0.0;
    state.counters["share_of_block_pct"] = engine / double(count) / 10000.0 * 100.0;
    state.counters["allocs_per_block"] = double(allocations) / double(count);
    viza::bench::Goals(state)
        .atMost("added", recogniser > 0.0 ? (engine - recogniser) / recogniser * 100.0 : 0.0, 10.0, " %")
        .atMost("share_of_block", engine / double(count) / 10000.0 * 100.0, 1.0, " %")
        .atMost("allocs_per_block", double(allocations) / double(count), 0.0);
}

BENCHMARK(BM_AnalyzeBlock);

} // namespace
