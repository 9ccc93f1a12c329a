// The arithmetic from the recogniser's answer to the parameter values: the level, the silence
// amount, smoothing, the dominant viseme with its hysteresis, rounding, the blend and the mix.
#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "RizadeZizaAnalysis.h"

using namespace EngineTest;

namespace {

using rizadeziza::kVisemes;

TEST(BlockLevel, ScalesTheRootMeanSquareBySixAndCutsAtBothEnds)
{
    struct Case
    {
        std::vector<float> samples;
        float level;
    };
    const Case cases[] = {
        {{}, 0.0f},          {{0.5f}, 0.0f},       {std::vector<float>(160, 0.001f), 0.0f},
        {std::vector<float>(160, 0.2f), 1.0f}, {std::vector<float>(160, 0.1f), 0.6f},
        {{0.1f, -0.1f}, 0.6f}, {{NAN, 0.1f}, 0.0f}, {{INFINITY, 0.1f}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rizadeziza::blockLevel(c.samples.data(), std::uint32_t(c.samples.size())), c.level, 1e-6f)
            << c.samples.size();
}

struct Step
{
    std::vector<float> amounts;
    float levelDb;
    float sample; // every sample of the block
};

// postProcess over a sequence of blocks, keeping the context's state between them.
struct Blocks
{
    float previousFrame[kVisemes] = {1, 0, 0, 0, 0, 0};
    std::int32_t previousDominant = 0;
    rizadeziza::VisemeSetting visemes[kVisemes] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    mvxRizadeZizaAnalysisConfiguration configuration{1.0f, 1, 0.0f};
    float u[kVisemes] = {};
    float total = 0.0f;

    bool step(const Step& s)
    {
        float amounts[5] = {};
        for (std::size_t i = 0; i < s.amounts.size() && i < 5; ++i)
            amounts[i] = s.amounts[i];
        const std::vector<float> samples(160, s.sample);
        return rizadeziza::postProcess(samples.data(), 160, amounts, s.levelDb, visemes, configuration, previousFrame,
                                       previousDominant, u, total);
    }
};

TEST(PostProcess, AFreshSilentBlockIsPureSilence)
{
    for (float db : {-120.0f, -50.0f}) { // -50 dB gives S = 0.2, which normalises to 1 all the same
        Blocks run;
        ASSERT_TRUE(run.step({{}, db, 0.0f}));
        const float expected[kVisemes] = {1, 0, 0, 0, 0, 0};
        for (int i = 0; i < kVisemes; ++i) {
            EXPECT_FLOAT_EQ(run.u[i], expected[i]) << db << " " << i;
            EXPECT_FLOAT_EQ(run.previousFrame[i], expected[i]);
        }
        EXPECT_FLOAT_EQ(run.total, 1.0f);
        EXPECT_EQ(run.previousDominant, 0);
    }
}

TEST(PostProcess, SmoothingOneHundredMovesHalfWay)
{
    Blocks run;
    run.configuration.Smoothing = 100;
    ASSERT_TRUE(run.step({{1.0f}, -20.0f, 0.0f}));
    EXPECT_NEAR(run.previousFrame[0], 0.495f, 1e-6f);
    EXPECT_NEAR(run.previousFrame[1], 0.505f, 1e-6f);
    ASSERT_TRUE(run.step({{1.0f}, -20.0f, 0.0f}));
    EXPECT_NEAR(run.previousFrame[1], 0.505f + 0.495f * 0.505f, 1e-6f);
}

TEST(PostProcess, WeakVowelsLeaveRoomForSilence)
{
    Blocks run;
    ASSERT_TRUE(run.step({{0.05f}, -30.0f, 0.0f})); // S = 0.15
    EXPECT_NEAR(run.previousFrame[0], 0.75f, 1e-6f);
    EXPECT_NEAR(run.previousFrame[1], 0.25f, 1e-6f);
}

TEST(PostProcess, RoundsTheOthersToHundredthsAndGivesTheDominantTheRest)
{
    for (const std::vector<float>& amounts : std::vector<std::vector<float>>{
             {0.333f, 0.333f, 0.334f}, {0.1234f, 0.4567f, 0.0089f, 0.2222f, 0.1888f}, {0.7f, 0.0049f, 0.0051f}}) {
        Blocks run;
        ASSERT_TRUE(run.step({amounts, -20.0f, 0.0f}));
        float sum = 0.0f;
        for (int i = 0; i < kVisemes; ++i) {
            sum += run.u[i];
            if (i != run.previousDominant) {
                EXPECT_NEAR(run.u[i] * 100.0f, std::round(run.u[i] * 100.0f), 1e-4f) << i;
            }
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
}

TEST(PostProcess, TiesKeepThePreviousDominantElseTheEarlierWins)
{
    Blocks run;
    ASSERT_TRUE(run.step({{0.0f, 1.0f}, -20.0f, 0.0f}));
    EXPECT_EQ(run.previousDominant, 2); // I
    ASSERT_TRUE(run.step({{0.5f, 0.5f}, -20.0f, 0.0f}));
    EXPECT_EQ(run.previousDominant, 2);
    ASSERT_TRUE(run.step({{0.0f, 0.0f, 0.5f, 0.5f}, -20.0f, 0.0f}));
    EXPECT_EQ(run.previousDominant, 3); // U before E
}

TEST(PostProcess, ALoudBlockIsNeverPureSilenceUnlessSilenceLed)
{
    Blocks run;
    ASSERT_TRUE(run.step({{}, -120.0f, 0.1f})); // silence led before: stays silence
    EXPECT_EQ(run.previousDominant, 0);
    EXPECT_FLOAT_EQ(run.u[0], 1.0f);
    ASSERT_TRUE(run.step({{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, -20.0f, 0.0f}));
    EXPECT_EQ(run.previousDominant, 5); // O
    ASSERT_TRUE(run.step({{}, -120.0f, 0.1f}));
    EXPECT_EQ(run.previousDominant, 5);
    EXPECT_FLOAT_EQ(run.u[0], 0.0f);
    EXPECT_FLOAT_EQ(run.u[5], 1.0f);
    ASSERT_TRUE(run.step({{}, -120.0f, 0.0f})); // no level: silence may win
    EXPECT_EQ(run.previousDominant, 0);
}

TEST(PostProcess, TheLevelSuppressesSilenceAndRaisesTheVowels)
{
    Blocks quiet, loud;
    quiet.configuration.AudioLevelEffectRatio = loud.configuration.AudioLevelEffectRatio = 1.0f;
    ASSERT_TRUE(quiet.step({{0.1f}, -30.0f, 0.0f}));
    ASSERT_TRUE(loud.step({{0.1f}, -30.0f, 0.5f}));
    EXPECT_EQ(quiet.previousDominant, 0);
    EXPECT_EQ(loud.previousDominant, 1);
}

TEST(PostProcess, EveryVisemeDisabledIsOneHotOnThePreviousDominant)
{
    Blocks run;
    ASSERT_TRUE(run.step({{0.0f, 0.0f, 1.0f}, -20.0f, 0.0f}));
    ASSERT_EQ(run.previousDominant, 3);
    for (auto& v : run.visemes)
        v.enabled = 0;
    ASSERT_TRUE(run.step({{1.0f}, -20.0f, 0.2f}));
    EXPECT_EQ(run.previousDominant, 3);
    for (int i = 0; i < kVisemes; ++i)
        EXPECT_FLOAT_EQ(run.u[i], i == 3 ? 1.0f : 0.0f);
}

TEST(PostProcess, TheBlendRatioPullsTheOtherVowelsIntoTheDominant)
{
    struct Case
    {
        float blend;
        std::vector<float> amounts;
        std::vector<float> u;
    };
    const Case cases[] = {
        {1.0f, {0.6f, 0.4f}, {0, 0.6f, 0.4f, 0, 0, 0}},
        {0.0f, {0.6f, 0.4f}, {0, 1.0f, 0, 0, 0, 0}},
        {0.5f, {0.6f, 0.4f}, {0, 0.8f, 0.2f, 0, 0, 0}},
        // Silence leads: the vowels only shrink.
        {0.0f, {0.05f}, {0.75f, 0, 0, 0, 0, 0}},
        {0.5f, {0.05f}, {0.75f, 0.125f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Blocks run;
        run.configuration.BlendRatio = c.blend;
        ASSERT_TRUE(run.step({c.amounts, -20.0f, 0.0f}));
        float total = 0.0f;
        for (int i = 0; i < kVisemes; ++i) {
            EXPECT_NEAR(run.u[i], c.u[i], 1e-6f) << c.blend << " " << i;
            total += c.u[i];
        }
        EXPECT_NEAR(run.total, total, 1e-6f);
    }
}

TEST(MixValues, SharesByWeightSkippingNaN)
{
    const Mappings m;
    const float* values[kVisemes];
    for (int i = 0; i < kVisemes; ++i)
        values[i] = m.values[std::size_t(i)].data();
    std::vector<float> buffer(5, 3.0f);
    const float u[kVisemes] = {0.5f, 0.25f, 0, 0, 0.25f, 0};
    rizadeziza::mixValues(u, 1.0f, values, 3, buffer.data(), 5);
    EXPECT_TRUE(sameValue(buffer[0], 0.25f + 0.125f));
    EXPECT_TRUE(sameValue(buffer[1], 0.125f + 0.2f));
    for (int j = 2; j < 5; ++j)
        EXPECT_TRUE(std::isnan(buffer[std::size_t(j)])) << j; // no viseme's value, and past the count
    // Only silence: parameters it leaves NaN but a vowel defines get 0.
    const float silence[kVisemes] = {0.75f, 0, 0, 0, 0, 0};
    rizadeziza::mixValues(silence, 0.75f, values, 3, buffer.data(), 3);
    EXPECT_TRUE(sameValue(buffer[0], 0.0f));
    EXPECT_TRUE(sameValue(buffer[1], 0.0f));
    EXPECT_TRUE(std::isnan(buffer[2]));
    for (float total : {0.0f, INFINITY, NAN}) {
        rizadeziza::mixValues(u, total, values, 3, buffer.data(), 3);
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::isnan(buffer[std::size_t(j)])) << total;
    }
    const float huge[kVisemes] = {0, 3e38f, 3e38f, 0, 0, 0};
    rizadeziza::mixValues(huge, 1.0f, values, 3, buffer.data(), 3);
    EXPECT_TRUE(std::isnan(buffer[0])); // an overflow is no value
}

// Through the exports: what the add-on reads back.
TEST_F(Engine, ValuesOfAFreshSilentBlockComeFromTheSilenceMapping)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(analyse(c), 1);
    EXPECT_TRUE(sameValue(values[0], 0.0f));
    EXPECT_TRUE(sameValue(values[1], 0.0f));
    EXPECT_TRUE(std::isnan(values[2]));
}

TEST_F(Engine, DisabledVisemesStillWriteThePreviousDominantsValues)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    answer({0.0f, 0.0f, 0.0f, 1.0f}, -20.0f);
    ASSERT_EQ(analyse(c), 1); // E
    for (auto& record : mappings.records)
        record.Enabled = 0;
    answer({1.0f}, -20.0f);
    ASSERT_EQ(analyse(c, 0.1f), 1);
    EXPECT_TRUE(sameValue(values[0], 0.5f));
    EXPECT_TRUE(sameValue(values[1], 0.8f));
    EXPECT_TRUE(std::isnan(values[2]));
}

TEST_F(Engine, BlendRatioZeroWritesTheDominantsValuesOnly)
{
    mvxRizadeZizaContext* c = create();
    ASSERT_NE(c, nullptr);
    answer({0.6f, 0.4f}, -20.0f);
    ASSERT_EQ(analyse(c, 0.1f, {0.0f, 1, 0.0f}), 1);
    EXPECT_TRUE(sameValue(values[0], 1.0f));
    EXPECT_TRUE(sameValue(values[1], 0.5f));
    ASSERT_EQ(analyse(c, 0.1f, {1.0f, 1, 0.0f}), 1);
    EXPECT_TRUE(sameValue(values[0], 0.6f * 1.0f + 0.4f * 0.2f));
    EXPECT_TRUE(sameValue(values[1], 0.6f * 0.5f + 0.4f * 1.0f));
}

} // namespace
