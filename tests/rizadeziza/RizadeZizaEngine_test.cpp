// The exports' checks in their order and with their texts, the engine's life, and the table of
// contexts that refuses stale and foreign pointers; over the test build's scripted recogniser.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"

using namespace EngineTest;

namespace {

const std::string kE = "[MVX RIZADEZIZA] [E]";

struct CountingHeap
{
    static inline int allocations = 0;
    static inline int frees = 0;
    static void* allocate(std::size_t size)
    {
        ++allocations;
        return std::malloc(size);
    }
    static void release(void* memory)
    {
        ++frees;
        std::free(memory);
    }
};

TEST(EngineIdentity, VersionNameAndLogFunctionWorkWithoutInitialisation)
{
    EXPECT_EQ(mvxRizadeZiza_GetEngineVersion(), 83886084u);
    EXPECT_STREQ(mvxRizadeZiza_GetEngineName(), "VexaloMorvexRizadeZizaEngine_CRI");
    mvxRizadeZiza_SetLogFunction(capture);
    EXPECT_EQ(mvxRizadeZiza_GetLogFunction(), &capture);
    logged().clear();
    mvxRizadeZiza_DisposeEngine();
    const mvxRizadeZizaContextConfiguration configuration{48000, 32};
    EXPECT_EQ(mvxRizadeZiza_CreateContext(&configuration, nullptr, 0), nullptr);
    EXPECT_EQ(mvxRizadeZiza_GetRequireSampleCount(nullptr), 0u);
    float sample = 0.0f;
    EXPECT_EQ(mvxRizadeZiza_Analyze(nullptr, &sample, 1, nullptr, nullptr), 0);
    mvxRizadeZiza_ClearContext(nullptr);
    mvxRizadeZiza_DeleteContext(nullptr);
    const std::vector<std::string> expected = {
        kE + "mvxRizadeZiza_DisposeEngine: Engine is not initialized.\n",
        kE + "mvxRizadeZiza_CreateContext: Engine is not initialized.\n",
        kE + "mvxRizadeZiza_GetRequireSampleCount: Engine is not initialized or Invalid context.\n",
        kE + "mvxRizadeZiza_Analyze: Engine is not initialized.\n",
        kE + "mvxRizadeZiza_ClearContext: Engine is not initialized or Invalid context.\n",
        kE + "mvxRizadeZiza_DeleteContext: Engine is not initialized or Invalid context.\n",
    };
    EXPECT_EQ(logged(), expected);
    mvxRizadeZiza_SetLogFunction(nullptr);
    EXPECT_EQ(mvxRizadeZiza_GetLogFunction(), nullptr);
    mvxRizadeZiza_DisposeEngine(); // without a log function nothing is said, and nothing breaks
}

TEST(EngineLife, InitialisingTwicePrintsTheBannerTwiceWarnsAndKeepsTheFirstAllocator)
{
    logged().clear();
    consoleLines().clear();
    mvxRizadeZiza_SetLogFunction(capture);
    rizadezizaScript_ConsoleSink([](const char* text) { consoleLines().push_back(text); });
    const mvxRizadeZizaAllocator counting{CountingHeap::allocate, CountingHeap::release};
    CountingHeap::allocations = CountingHeap::frees = 0;
    EXPECT_EQ(mvxRizadeZiza_InitializeEngine(&counting), 1);
    EXPECT_EQ(mvxRizadeZiza_InitializeEngine(nullptr), 1);
    const std::vector<std::string> banner(2, "Vexalo Morvex SDK VedoveRazo Core [CRI] Version 5.0.4\n");
    EXPECT_EQ(consoleLines(), banner);
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0], "[MVX RIZADEZIZA] [W]mvxRizadeZiza_InitializeEngine: Engine is already initialized.\n");

    Mappings mappings;
    const mvxRizadeZizaContextConfiguration configuration{48000, 32};
    mvxRizadeZizaContext* context = mvxRizadeZiza_CreateContext(&configuration, mappings.records.data(), 6);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(CountingHeap::allocations, 2); // the context and its previous frame
    std::vector<float> samples(480, 0.0f), values(3);
    mvxRizadeZizaAnalysisResult result{values.data(), 3, 0};
    const mvxRizadeZizaAnalysisConfiguration analysis{1.0f, 1, 0.0f};
    EXPECT_EQ(mvxRizadeZiza_Analyze(context, samples.data(), 480, &result, &analysis), 1);
    EXPECT_EQ(CountingHeap::allocations, 3); // the parameter buffer, once
    EXPECT_EQ(mvxRizadeZiza_Analyze(context, samples.data(), 480, &result, &analysis), 1);
    EXPECT_EQ(CountingHeap::allocations, 3);
    mvxRizadeZiza_DeleteContext(context);
    EXPECT_EQ(CountingHeap::frees, 3);
    mvxRizadeZiza_DisposeEngine();
    mvxRizadeZiza_SetLogFunction(nullptr);
    rizadezizaScript_ConsoleSink(nullptr);
}

TEST(EngineLife, DisposingFreesTheContextsLeftWithAWarningAndRefusesThemAfterwards)
{
    logged().clear();
    mvxRizadeZiza_SetLogFunction(capture);
    const mvxRizadeZizaAllocator counting{CountingHeap::allocate, CountingHeap::release};
    CountingHeap::allocations = CountingHeap::frees = 0;
    ASSERT_EQ(mvxRizadeZiza_InitializeEngine(&counting), 1);
    Mappings mappings;
    const mvxRizadeZizaContextConfiguration configuration{16000, 16};
    mvxRizadeZizaContext* a = mvxRizadeZiza_CreateContext(&configuration, mappings.records.data(), 6);
    mvxRizadeZizaContext* b = mvxRizadeZiza_CreateContext(&configuration, mappings.records.data(), 6);
    ASSERT_TRUE(a && b);
    mvxRizadeZiza_DisposeEngine();
    EXPECT_EQ(CountingHeap::frees, CountingHeap::allocations);
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0], "[MVX RIZADEZIZA] [W]mvxRizadeZiza_DisposeEngine: 2 context(s) still alive were deleted.\n");
    // Stale pointers, before and after the engine is initialised again.
    logged().clear();
    mvxRizadeZiza_DeleteContext(a);
    ASSERT_EQ(mvxRizadeZiza_InitializeEngine(nullptr), 1);
    mvxRizadeZiza_DeleteContext(b);
    EXPECT_EQ(mvxRizadeZiza_GetRequireSampleCount(a), 0u);
    EXPECT_EQ(logged().size(), 3u);
    mvxRizadeZiza_DisposeEngine();
    mvxRizadeZiza_SetLogFunction(nullptr);
}

TEST_F(Engine, CreateContextChecksInOrder)
{
    const mvxRizadeZizaContextConfiguration configuration{48000, 32};
    mvxRizadeZizaMappingInformation* records = mappings.records.data();
    const std::string invalid = kE + "mvxRizadeZiza_CreateContext: Invalid `mappingInformations` address or "
                                     "`mappingInformationCount` indicates 0.\n";
    EXPECT_EQ(mvxRizadeZiza_CreateContext(&configuration, nullptr, 6), nullptr);
    EXPECT_EQ(mvxRizadeZiza_CreateContext(&configuration, records, 0), nullptr);
    EXPECT_EQ(mvxRizadeZiza_CreateContext(&configuration, records, -3), nullptr);
    EXPECT_EQ(logged(), std::vector<std::string>(3, invalid));

    struct Broken
    {
        int index;
        bool id;
    };
    for (const Broken broken : {Broken{0, true}, Broken{4, false}, Broken{5, true}}) {
        logged().clear();
        Mappings m;
        if (broken.id)
            m.records[broken.index].AudioParameterId = nullptr;
        else
            m.records[broken.index].ModelParameterValues = nullptr;
        // The element check comes before the configuration's.
        EXPECT_EQ(mvxRizadeZiza_CreateContext(nullptr, m.records.data(), 6), nullptr);
        ASSERT_EQ(logged().size(), 1u);
        EXPECT_EQ(logged()[0], kE + "mvxRizadeZiza_CreateContext: `mappingInformations[" +
                                   std::to_string(broken.index) + "].AudioParameterId` or `.ModelParameterValues` is "
                                                                  "invalid.\n");
    }
    logged().clear();
    EXPECT_EQ(mvxRizadeZiza_CreateContext(nullptr, records, 6), nullptr);
    EXPECT_EQ(logged(), std::vector<std::string>{kE + "mvxRizadeZiza_CreateContext: Invalid `contextConfiguration` address.\n"});

    // The viseme check comes before the format's.
    logged().clear();
    Mappings withoutO;
    withoutO.ids[5] = "o";
    withoutO.rebuild();
    const mvxRizadeZizaContextConfiguration wrongRate{8000, 24};
    EXPECT_EQ(mvxRizadeZiza_CreateContext(&wrongRate, withoutO.records.data(), 6), nullptr);
    EXPECT_EQ(logged(), std::vector<std::string>{kE + "mvxRizadeZiza_CreateContext: Missing viseme setting: O.\n"});

    logged().clear();
    rizadezizaScript_Creatable(0);
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(logged(), std::vector<std::string>{kE + "mvxRizadeZiza_CreateContext: Cannot create the analyzer.\n"});
}

TEST_F(Engine, TheAudioFormatMustBeInRange)
{
    const std::string refused = kE + "mvxRizadeZiza_CreateContext: Invalid audio source format.\n";
    struct Format
    {
        int rate, depth;
        bool accepted;
        std::uint32_t required;
    };
    for (const Format f : {Format{15999, 32, false, 0}, Format{16000, 32, true, 160}, Format{128000, 16, true, 1280},
                           Format{128001, 32, false, 0}, Format{48000, 24, false, 0}, Format{44100, 16, true, 441},
                           Format{48000, 0, false, 0}}) {
        logged().clear();
        mvxRizadeZizaContext* c = create(f.rate, f.depth);
        EXPECT_EQ(c != nullptr, f.accepted) << f.rate << "/" << f.depth;
        if (c) {
            EXPECT_EQ(mvxRizadeZiza_GetRequireSampleCount(c), f.required);
        } else {
            EXPECT_EQ(logged(), std::vector<std::string>{refused});
        }
    }
}

TEST_F(Engine, ExtraAndDuplicateMappingsAreAcceptedAndTheFirstOfEachIdServes)
{
    mappings.ids.push_back("X");
    mappings.ids.push_back("Silence");
    mappings.values.push_back({9.0f, 9.0f, 9.0f});
    mappings.values.push_back({9.0f, 9.0f, 9.0f});
    mappings.rebuild();
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(analyse(c), 1);
    EXPECT_TRUE(sameValue(values[0], 0.0f)); // the first "Silence"
    EXPECT_TRUE(logged().empty());
}

TEST_F(Engine, AnalyzeChecksInOrder)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    const std::string invalid = kE + "mvxRizadeZiza_Analyze: Invalid argument. Make sure `context`, "
                                     "`analysisConfiguration`, `analysisResult`, `samples`, `sampleCount`.\n";
    std::vector<float> s(480, 0.0f);
    mvxRizadeZizaAnalysisConfiguration good{0.5f, 50, 0.5f};
    auto call = [&](mvxRizadeZizaContext* context, const float* samples, std::uint32_t count,
                    mvxRizadeZizaAnalysisResult* r, const mvxRizadeZizaAnalysisConfiguration* configuration) {
        logged().clear();
        const int feeds = rizadezizaScript_Feeds();
        const int ok = mvxRizadeZiza_Analyze(context, samples, count, r, configuration);
        EXPECT_EQ(rizadezizaScript_Feeds(), feeds + (ok ? 1 : 0)) << "a refused call consumed samples";
        return ok;
    };
    mvxRizadeZizaAnalysisResult r{values.data(), 3, 0};
    mvxRizadeZizaAnalysisResult noValues{nullptr, 3, 0};
    mvxRizadeZizaAnalysisResult zeroCount{values.data(), 0, 0};
    mvxRizadeZizaAnalysisResult negativeCount{values.data(), -1, 0};
    EXPECT_EQ(call(nullptr, s.data(), 480, &r, &good), 0);
    EXPECT_EQ(logged(), std::vector<std::string>{invalid});
    EXPECT_EQ(call(c, s.data(), 480, &r, nullptr), 0);
    EXPECT_EQ(call(c, s.data(), 480, nullptr, &good), 0);
    EXPECT_EQ(call(c, nullptr, 480, &r, &good), 0);
    EXPECT_EQ(call(c, s.data(), 0, &r, &good), 0);
    EXPECT_EQ(call(c, s.data(), 480, &noValues, &good), 0);
    EXPECT_EQ(call(c, s.data(), 480, &zeroCount, &good), 0);
    EXPECT_EQ(call(c, s.data(), 480, &negativeCount, &good), 0);
    EXPECT_EQ(logged(), std::vector<std::string>{invalid});
    EXPECT_EQ(call(c, s.data(), 479, &r, &good), 0);
    EXPECT_EQ(logged(), std::vector<std::string>{kE + "mvxRizadeZiza_Analyze: `sampleCount` less than "
                                                      "`mvxRizadeZiza_GetRequireSampleCount()`.\n"});

    struct Configuration
    {
        mvxRizadeZizaAnalysisConfiguration configuration;
        const char* refusal; // null: accepted
    };
    const Configuration configurations[] = {
        {{0.5f, 0, 0.5f}, "Invalid `Smoothing`."},          {{0.5f, 101, 0.5f}, "Invalid `Smoothing`."},
        {{0.5f, 1, 0.5f}, nullptr},                         {{0.5f, 100, 0.5f}, nullptr},
        {{-0.01f, 1, 2.0f}, "Invalid `BlendRatio`."},       {{1.01f, 1, 0.5f}, "Invalid `BlendRatio`."},
        {{NAN, 1, 0.5f}, "Invalid `BlendRatio`."},          {{0.0f, 1, 0.5f}, nullptr},
        {{1.0f, 1, 0.5f}, nullptr},                         {{0.5f, 1, -0.5f}, "Invalid `AudioLevelEffectRatio`."},
        {{0.5f, 1, 1.5f}, "Invalid `AudioLevelEffectRatio`."}, {{0.5f, 1, NAN}, "Invalid `AudioLevelEffectRatio`."},
        {{0.5f, 1, 0.0f}, nullptr},                         {{0.5f, 1, 1.0f}, nullptr},
    };
    for (const Configuration& row : configurations) {
        const int ok = call(c, s.data(), 480, &r, &row.configuration);
        EXPECT_EQ(ok, row.refusal ? 0 : 1) << row.configuration.BlendRatio << " " << row.configuration.Smoothing;
        if (row.refusal) {
            EXPECT_EQ(logged(), std::vector<std::string>{kE + "mvxRizadeZiza_Analyze: " + row.refusal + "\n"});
        } else {
            EXPECT_TRUE(logged().empty());
        }
    }
}

TEST_F(Engine, OneAnalysisConsumesTheRequiredCountOnly)
{
    mvxRizadeZizaContext* c = create(44100);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(analyse(c, 0.0f, {1.0f, 1, 0.0f}, 5000), 1);
    EXPECT_EQ(result.ProcessedSampleCount, 441u);
}

TEST_F(Engine, AValueCountOtherThanAMappingsFailsSilentlyAndLeavesTheValues)
{
    mappings.of("U").ModelParameterCount = 2;
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(analyse(c), 0);
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(values, std::vector<float>(3, -7.0f));
    EXPECT_EQ(result.ProcessedSampleCount, 480u); // consumed all the same
}

TEST_F(Engine, ARecogniserWithoutAnAnswerIsAnInternalError)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    const std::string internal = kE + "mvxRizadeZiza_Analyze: Invalid internal operation.\n";
    answer({}, -120.0f, false);
    EXPECT_EQ(analyse(c), 0);
    EXPECT_EQ(result.ProcessedSampleCount, 480u);
    EXPECT_EQ(logged(), std::vector<std::string>{internal});
}

TEST_F(Engine, AnAnswerThatCannotBeNormalisedLeavesTheStateAlone)
{
    // What a fresh context gives for "A" is what this one gives after the broken answers.
    mvxRizadeZizaContext* fresh = create();
    mvxRizadeZizaContext* c = create();
    ASSERT_TRUE(fresh && c);
    const std::string internal = kE + "mvxRizadeZiza_Analyze: Invalid internal operation.\n";
    const mvxRizadeZizaAnalysisConfiguration smooth{1.0f, 100, 0.0f};
    for (const std::vector<float>& broken : std::vector<std::vector<float>>{
             {NAN}, {INFINITY}, {0.5f, -0.1f}, {-1.0f}, {0.3f, NAN, 0.2f}}) {
        logged().clear();
        answer(broken, -20.0f);
        EXPECT_EQ(analyse(c, 0.0f, smooth), 0);
        EXPECT_EQ(logged(), std::vector<std::string>{internal});
    }
    answer({1.0f}, -20.0f);
    ASSERT_EQ(analyse(fresh, 0.0f, smooth), 1);
    const std::vector<float> expected = values;
    ASSERT_EQ(analyse(c, 0.0f, smooth), 1);
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(sameValue(values[j], expected[j])) << j;
}

TEST_F(Engine, StaleAndForeignContextsAreRefusedLikeNullOnes)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    mvxRizadeZiza_DeleteContext(c);
    forget(c);
    // Something that was never a context, filled with bytes that would point anywhere.
    alignas(16) unsigned char foreignBytes[512];
    std::memset(foreignBytes, 0xA5, sizeof foreignBytes);
    auto* foreign = reinterpret_cast<mvxRizadeZizaContext*>(foreignBytes);
    for (mvxRizadeZizaContext* bad : {c, foreign}) {
        logged().clear();
        EXPECT_EQ(mvxRizadeZiza_GetRequireSampleCount(bad), 0u);
        EXPECT_EQ(analyse(bad), 0);
        mvxRizadeZiza_ClearContext(bad);
        mvxRizadeZiza_DeleteContext(bad);
        const std::vector<std::string> expected = {
            kE + "mvxRizadeZiza_GetRequireSampleCount: Engine is not initialized or Invalid context.\n",
            kE + "mvxRizadeZiza_Analyze: Invalid argument. Make sure `context`, `analysisConfiguration`, "
                 "`analysisResult`, `samples`, `sampleCount`.\n",
            kE + "mvxRizadeZiza_ClearContext: Engine is not initialized or Invalid context.\n",
            kE + "mvxRizadeZiza_DeleteContext: Engine is not initialized or Invalid context.\n",
        };
        EXPECT_EQ(logged(), expected);
    }
}

TEST_F(Engine, ClearingResetsTheRecogniserOnly)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    answer({1.0f}, -20.0f);
    ASSERT_EQ(analyse(c, 0.0f, {0.0f, 1, 0.0f}), 1); // "A" dominates
    const int resets = rizadezizaScript_Resets();
    mvxRizadeZiza_ClearContext(c);
    EXPECT_EQ(rizadezizaScript_Resets(), resets + 1);
    // The previous dominant survives: a tie between A and I keeps A.
    answer({0.5f, 0.5f}, -20.0f);
    ASSERT_EQ(analyse(c, 0.0f, {0.0f, 1, 0.0f}), 1);
    EXPECT_TRUE(sameValue(values[0], 1.0f));
    EXPECT_TRUE(logged().empty());
}

TEST_F(Engine, ABlockWithoutAUsableScaleLeavesEveryParameterAlone)
{
    for (float scale : {INFINITY, NAN}) {
        Mappings m;
        for (auto& record : m.records)
            record.Scale = scale;
        const mvxRizadeZizaContextConfiguration configuration{48000, 32};
        mvxRizadeZizaContext* c = mvxRizadeZiza_CreateContext(&configuration, m.records.data(), 6);
        ASSERT_NE(c, nullptr);
        contexts.push_back(c);
        answer({0.3f, 0.2f}, -20.0f);
        samples.assign(480, 0.05f);
        mvxRizadeZizaAnalysisResult r{values.data(), 3, 0};
        const mvxRizadeZizaAnalysisConfiguration configurationOfAnalysis{0.5f, 1, 0.5f};
        EXPECT_EQ(mvxRizadeZiza_Analyze(c, samples.data(), 480, &r, &configurationOfAnalysis), 1) << scale;
        for (float v : values)
            EXPECT_TRUE(std::isnan(v)) << scale << ": " << v;
    }
}

} // namespace
