#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedRecognizer.h"
#include "VexaloMorvexRizadeZizaEngine.h"

namespace EngineTest {

inline std::vector<std::string>& logged()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void capture(const char* message)
{
    logged().push_back(message);
}

inline std::vector<std::string>& consoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The six visemes with three parameters each: the first has values everywhere, the second none
// for Silence, the third none at all.
struct Mappings
{
    static constexpr int kCount = 3;
    const float nan = NAN;
    std::vector<std::vector<float>> values = {
        {0.0f, nan, nan},   // Silence
        {1.0f, 0.5f, nan},  // A
        {0.2f, 1.0f, nan},  // I
        {0.3f, -1.0f, nan}, // U
        {0.5f, 0.8f, nan},  // E
        {0.8f, -0.5f, nan}, // O
    };
    std::vector<std::string> ids = {"Silence", "A", "I", "U", "E", "O"};
    std::vector<mvxRizadeZizaMappingInformation> records;

    Mappings() { rebuild(); }
    void rebuild()
    {
        records.clear();
        for (std::size_t i = 0; i < ids.size(); ++i)
            records.push_back({ids[i].c_str(), nullptr, values[i % values.size()].data(),
                               static_cast<std::uint32_t>(kCount), 1.0f, 1});
    }
    mvxRizadeZizaMappingInformation& of(const char* id)
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return records[i];
        return records[0];
    }
};

// An initialised engine (the scripted test build) with its log captured.
class Engine : public testing::Test
{
protected:
    void SetUp() override
    {
        logged().clear();
        consoleLines().clear();
        mvxRizadeZiza_SetLogFunction(capture);
        rizadezizaScript_ConsoleSink([](const char* text) { consoleLines().push_back(text); });
        rizadezizaScript_Creatable(1);
        answer({}, -120.0f);
        ASSERT_EQ(mvxRizadeZiza_InitializeEngine(nullptr), 1);
        logged().clear();
        consoleLines().clear();
    }
    void TearDown() override
    {
        for (mvxRizadeZizaContext* c : contexts)
            mvxRizadeZiza_DeleteContext(c);
        mvxRizadeZiza_DisposeEngine();
        mvxRizadeZiza_SetLogFunction(nullptr);
        rizadezizaScript_ConsoleSink(nullptr);
    }

    void answer(std::vector<float> vowels, float levelDb, bool available = true)
    {
        vowels.resize(5, 0.0f);
        rizadezizaScript_Answer(vowels.data(), levelDb, available ? 1 : 0);
    }

    mvxRizadeZizaContext* create(int rate = 48000, int depth = 32)
    {
        const mvxRizadeZizaContextConfiguration configuration{rate, depth};
        mvxRizadeZizaContext* c = mvxRizadeZiza_CreateContext(&configuration, mappings.records.data(),
                                                              static_cast<std::int32_t>(mappings.records.size()));
        if (c)
            contexts.push_back(c);
        return c;
    }

    void forget(mvxRizadeZizaContext* context) { std::erase(contexts, context); }

    // One analysis of `samples` constant samples of `value`; the result's values land in values.
    int analyse(mvxRizadeZizaContext* context, float value = 0.0f, mvxRizadeZizaAnalysisConfiguration configuration = {1.0f, 1, 0.0f},
                std::uint32_t sampleCount = 480)
    {
        samples.assign(sampleCount, value);
        result = {values.data(), Mappings::kCount, 12345};
        return mvxRizadeZiza_Analyze(context, samples.data(), sampleCount, &result, &configuration);
    }

    Mappings mappings;
    std::vector<mvxRizadeZizaContext*> contexts;
    std::vector<float> samples;
    std::vector<float> values = std::vector<float>(Mappings::kCount, -7.0f);
    mvxRizadeZizaAnalysisResult result{};
};

inline ::testing::AssertionResult sameValue(float actual, float expected)
{
    if (std::isnan(expected) ? std::isnan(actual) : std::abs(actual - expected) <= 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " instead of " << expected;
}

} // namespace EngineTest
