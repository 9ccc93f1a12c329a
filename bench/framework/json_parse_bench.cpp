// Parse time of the JSON scanner on document shapes the model files have, and on an
// object with very many members, which must stay linear in its size. The demo character's
// files and a 1.4 MB motion are parsed beside a well-kept parser (RapidJSON, used here only)
// on the same documents.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <sys/resource.h>

#include "demo-character/Generator.h"
#include "demo-character/Rig.h"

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

// --- the same documents beside RapidJSON ----------------------------------------------------

// Every JSON file the demo character's folder holds.
const std::vector<std::string>& demoDocuments()
{
    static const std::vector<std::string> documents = [] {
        std::vector<std::string> texts;
        startFramework();
        const auto folder = std::filesystem::temp_directory_path() / "viza-bench-json-demo";
        const auto rig = demo::buildRig(demo::demoCharacter());
        if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
            return texts;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return texts;
    }();
    return documents;
}

// A motion as authoring tools write it: many parameter curves of bezier segments, short
// decimals, about 1.4 MB.
const std::vector<std::string>& bigMotion()
{
    static const std::vector<std::string> documents = [] {
        std::string text = "{\n\"Version\": 3,\n\"Meta\": {\n\"Duration\": 60.0,\n\"Fps\": 30.0,\n\"Loop\": true,\n"
                           "\"AreBeziersRestricted\": true,\n\"CurveCount\": 40,\n\"TotalSegmentCount\": 24000,\n"
                           "\"TotalPointCount\": 72040,\n\"UserDataCount\": 0,\n\"TotalUserDataSize\": 0\n},\n"
                           "\"Curves\": [\n";
        char number[32];
        for (int c = 0; c < 40; ++c) {
            text += std::string(c ? ",\n" : "") + "{\n\"Target\": \"Parameter\",\n\"Id\": \"ParamCurve" +
                    std::to_string(c) + "\",\n\"Segments\": [\n0,\n0";
            for (int k = 0; k < 720; ++k) {
                const double t = k * 0.1;
                text += ",\n1";
                for (int p = 1; p <= 3; ++p) {
                    std::snprintf(number, sizeof number, ",\n%.3f,\n%.3f", t + p * 0.0333, ((k * 7 + c + p) % 61) * 0.5 - 15);
                    text += number;
                }
            }
            text += "\n]\n}";
        }
        text += "\n]\n}\n";
        return std::vector<std::string>{text};
    }();
    return documents;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Pages the process faulted in per document parsed: memory a parser takes afresh for every
// document instead of keeping it shows here.
void countFaults(benchmark::State& state, long faults, const std::vector<std::string>& documents)
{
    const double parses = static_cast<double>(state.iterations()) * static_cast<double>(documents.size());
    state.counters["page_faults_per_parse"] = parses > 0 ? static_cast<double>(faults) / parses : 0.0;
}

std::int64_t bytesOf(const std::vector<std::string>& documents)
{
    std::int64_t bytes = 0;
    for (const std::string& text : documents)
        bytes += static_cast<std::int64_t>(text.size());
    return bytes;
}

void parseAll(benchmark::State& state, const std::vector<std::string>& documents)
{
    startFramework();
    if (documents.empty()) {
        state.SkipWithError("no documents");
        return;
    }
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        for (const std::string& text : documents) {
            Utils::MorvexJson* json = Utils::MorvexJson::Create(text.data(), static_cast<int>(text.size()));
            benchmark::DoNotOptimize(json);
            Utils::MorvexJson::Delete(json);
        }
    }
    countFaults(state, minorFaults() - faultsBefore, documents);
    state.SetBytesProcessed(state.iterations() * bytesOf(documents));
}

void parseAllWithRapidJson(benchmark::State& state, const std::vector<std::string>& documents)
{
    if (documents.empty()) {
        state.SkipWithError("no documents");
        return;
    }
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        for (const std::string& text : documents) {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
        }
    }
    countFaults(state, minorFaults() - faultsBefore, documents);
    state.SetBytesProcessed(state.iterations() * bytesOf(documents));
}

// RapidJSON as a program that parses one file after another would keep it: its values and its
// parse stack in memory taken once and reused, so no parse faults pages in. This is the floor;
// the one above, which takes its memory afresh for every document, is kept beside it.
using KeptDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, rapidjson::MemoryPoolAllocator<>>;

void parseAllWithKeptRapidJson(benchmark::State& state, const std::vector<std::string>& documents)
{
    if (documents.empty()) {
        state.SkipWithError("no documents");
        return;
    }
    // Room enough for the largest document's values and parse stack.
    std::size_t largest = 0;
    for (const std::string& text : documents)
        largest = std::max(largest, text.size());
    std::vector<char> valueMemory(16 * largest + (1 << 20));
    std::vector<char> stackMemory(4 * largest + (1 << 16));
    rapidjson::MemoryPoolAllocator<> values(valueMemory.data(), valueMemory.size());
    rapidjson::MemoryPoolAllocator<> stack(stackMemory.data(), stackMemory.size());
    long faultsBefore = 0;
    bool warm = false;
    for (auto _ : state) {
        for (const std::string& text : documents) {
            {
                KeptDocument document(&values, 1024, &stack);
                document.Parse(text.data(), text.size());
                benchmark::DoNotOptimize(document.HasParseError());
            }
            values.Clear();
            stack.Clear();
        }
        // The first round touches the kept memory; pages are counted from the second.
        if (!warm) {
            warm = true;
            faultsBefore = minorFaults();
        }
    }
    countFaults(state, minorFaults() - faultsBefore, documents);
    state.SetBytesProcessed(state.iterations() * bytesOf(documents));
}

void BM_ParseDemoFiles(benchmark::State& state) { parseAll(state, demoDocuments()); }
void BM_ParseDemoFilesRapidJson(benchmark::State& state) { parseAllWithRapidJson(state, demoDocuments()); }
void BM_ParseBigMotion(benchmark::State& state) { parseAll(state, bigMotion()); }
void BM_ParseBigMotionRapidJson(benchmark::State& state) { parseAllWithRapidJson(state, bigMotion()); }
void BM_ParseDemoFilesRapidJsonKept(benchmark::State& state)
{
    parseAllWithKeptRapidJson(state, demoDocuments());
}
void BM_ParseBigMotionRapidJsonKept(benchmark::State& state)
{
    parseAllWithKeptRapidJson(state, bigMotion());
}
BENCHMARK(BM_ParseDemoFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDemoFilesRapidJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDemoFilesRapidJsonKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseBigMotion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBigMotionRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBigMotionRapidJsonKept)->Unit(benchmark::kMillisecond);

} // namespace
