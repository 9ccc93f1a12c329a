// Parse time of the JSON scanner on document shapes the model files have, and on an
// object with very many members, which must stay linear in its size.

#include <string>

#include <benchmark/benchmark.h>

#include "framework/DefaultAllocator.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Utils/MorvexJson.h"

namespace {

using namespace Vexalo::Morvex::Framework;

void startFramework()
{
    static Vexalo::Morvex::Framework::Ex::DefaultAllocator allocator;
    static const MorvexFrameworkOption option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};
    if (!MorvexFramework::HasStartedUp()) {
        MorvexFramework::StartUp(&allocator, &option);
        MorvexFramework::Initialize();
    }
}

// A motion-like document: long arrays of numbers, one per line.
std::string curves(int points)
{
    std::string text = "{\"Curves\": [{\"Id\": \"ParamAngleX\", \"Segments\": [\n";
    for (int i = 0; i < points; ++i)
        text += std::to_string(i * 0.25) + ",\n";
    return text + "0\n]}]}";
}

std::string manyMembers(int members)
{
    std::string text = "{";
    for (int i = 0; i < members; ++i)
        text += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + "\n,";
    return text + "}";
}

void parse(benchmark::State& state, const std::string& text)
{
    startFramework();
    for (auto _ : state) {
        Utils::MorvexJson* json = Utils::MorvexJson::Create(text.data(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(json);
        Utils::MorvexJson::Delete(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ParseCurves(benchmark::State& state)
{
    parse(state, curves(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseCurves)->Arg(1000)->Arg(100000);

void BM_ParseManyMembers(benchmark::State& state)
{
    parse(state, manyMembers(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseManyMembers)->Arg(100)->Arg(10000)->Arg(80000)->Complexity(benchmark::oN);

} // namespace
