#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VowelFixtures.h"
#include "ovrlipsync/api/OVRLipSync.h"

namespace {

enum { sil = 0, PP = 1, SS = 7, aa = 10, E = 11, ih = 12, oh = 13, ou = 14 };

class Library : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ovrLipSyncDll_Initialize(48000, 1920), 0); }
    void TearDown() override { ovrLipSyncDll_Shutdown(); }

    int process(ovrLipSyncContext context, const float* samples, int count, int type, float* visemes)
    {
        int number = -1, delay = -1;
        float laughter = -1.0f;
        return ovrLipSyncDll_ProcessFrameEx(context, samples, count, type, &number, &delay, visemes, 15, &laughter,
                                            nullptr, 0);
    }

    // The share of 10 ms blocks of a fixture whose strongest viseme is `expected`, from the
    // block `from` on.
    double dominantShare(const std::string& name, int expected, std::size_t from = 3, std::size_t to = 1000)
    {
        const viza::vowels::Wav wav = vowels_test::fixture(name);
        EXPECT_GT(wav.rate, 0) << name;
        ovrLipSyncContext context = 0;
        EXPECT_EQ(ovrLipSyncDll_CreateContextEx(&context, 1, wav.rate, 0), 0);
        int right = 0, counted = 0;
        vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t index) {
            float visemes[15];
            ASSERT_EQ(process(context, samples, int(frames), wav.channels == 2 ? 3 : 2, visemes), 0);
            float sum = 0.0f;
            for (float w : visemes) {
                ASSERT_TRUE(std::isfinite(w));
                ASSERT_GE(w, 0.0f);
                sum += w;
            }
            ASSERT_NEAR(sum, 1.0f, 1e-5f);
            if (index < from || index >= to)
                return;
            ++counted;
            right += std::max_element(visemes, visemes + 15) - visemes == expected;
        });
        ovrLipSyncDll_DestroyContext(context);
        return counted ? double(right) / counted : 0.0;
    }
};

TEST_F(Library, RecognisesSilenceNoiseClosureAndVowels)
{
    EXPECT_EQ(dominantShare("synth_silence_48000", sil, 0), 1.0);
    EXPECT_GE(dominantShare("synth_noise_48000", SS), 0.9);
    if (vowels_test::fixture("sox_noise").rate > 0) {
        EXPECT_GE(dominantShare("sox_noise", SS), 0.9);
    }
    // The pa fixture: 240 ms of "a", then 80 ms of closed lips.
    EXPECT_GE(dominantShare("synth_pa_48000", aa, 5, 23), 0.9);
    EXPECT_EQ(dominantShare("synth_pa_48000", PP, 25, 32), 1.0);
    const std::pair<char, int> vowels[] = {{'a', aa}, {'i', ih}, {'u', ou}, {'e', E}, {'o', oh}};
    for (const auto& [letter, viseme] : vowels)
        EXPECT_GE(dominantShare(std::string("synth_") + letter + "_48000_120", viseme, 5, 55), 0.9) << letter;
}

TEST_F(Library, StereoIsAnalysedAsItsMix)
{
    const viza::vowels::Wav tone = vowels_test::fixture("sox_tone");
    if (tone.rate == 0)
        GTEST_SKIP() << "sox's fixture was not generated";
    EXPECT_EQ(tone.channels, 2);
    dominantShare("sox_tone", sil); // every block's weights are checked
}

TEST_F(Library, InitialiseRefusesRatesOutsideTheRange)
{
    for (auto [rate, result] : std::initializer_list<std::pair<int, int>>{
             {7999, -2203}, {8000, 0}, {192000, 0}, {192001, -2203}, {0, -2203}, {-48000, -2203}})
        EXPECT_EQ(ovrLipSyncDll_Initialize(rate, 160), result) << rate;
    EXPECT_EQ(ovrLipSyncDll_Initialize(48000, -1), -2202);
}

TEST_F(Library, ContextsNeedProviderOneAndAnInitialisation)
{
    ovrLipSyncContext a = 0, b = 0;
    EXPECT_EQ(ovrLipSyncDll_CreateContext(&a, 0), -2202);
    EXPECT_EQ(ovrLipSyncDll_CreateContext(&a, 2), -2202);
    EXPECT_EQ(ovrLipSyncDll_CreateContext(nullptr, 1), -2202);
    EXPECT_EQ(a, 0u);
    ASSERT_EQ(ovrLipSyncDll_CreateContext(&a, 1), 0);
    ASSERT_EQ(ovrLipSyncDll_CreateContext(&b, 1), 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(ovrLipSyncDll_CreateContextEx(&b, 1, 4000, 0), -2203);
    EXPECT_EQ(ovrLipSyncDll_CreateContextWithModelFile(&b, 1, nullptr, 16000, 0), -2202);
    EXPECT_EQ(ovrLipSyncDll_ResetContext(a), 0);
    EXPECT_EQ(ovrLipSyncDll_SendSignal(a, 0, 0, 0), -2202);
    EXPECT_EQ(ovrLipSyncDll_DestroyContext(a), 0);
    EXPECT_EQ(ovrLipSyncDll_DestroyContext(a), -2202);
    EXPECT_EQ(ovrLipSyncDll_ResetContext(a), -2202);
    ovrLipSyncDll_Shutdown();
    float visemes[15];
    const float sample = 0.0f;
    EXPECT_EQ(process(b, &sample, 1, 2, visemes), -2202); // shut down with the library
    EXPECT_EQ(ovrLipSyncDll_CreateContext(&a, 1), -2201);
}

TEST_F(Library, ProcessChecksItsArguments)
{
    ovrLipSyncContext context = 0;
    ASSERT_EQ(ovrLipSyncDll_CreateContext(&context, 1), 0);
    std::vector<float> samples(480, 0.1f);
    float visemes[15];
    int number = 0, delay = 0;
    float laughter = 0.0f;
    const auto call = [&](const void* buffer, int count, int type, int* n, int* d, float* v, int vc, float* l) {
        return ovrLipSyncDll_ProcessFrameEx(context, buffer, count, type, n, d, v, vc, l, nullptr, 0);
    };
    EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, visemes, 15, &laughter), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(call(samples.data(), 240, 3, &number, &delay, visemes, 15, &laughter), 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(call(samples.data(), 0, 2, &number, &delay, visemes, 15, &laughter), 0);
    EXPECT_EQ(call(samples.data(), 1, 2, &number, &delay, visemes, 15, &laughter), 0);
    for (int type : {0, 1, 4, -1})
        EXPECT_EQ(call(samples.data(), 480, type, &number, &delay, visemes, 15, &laughter), -2202) << type;
    for (int length : {0, 14, 16})
        EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, visemes, length, &laughter), -2202) << length;
    EXPECT_EQ(call(nullptr, 480, 2, &number, &delay, visemes, 15, &laughter), -2202);
    EXPECT_EQ(call(samples.data(), 480, 2, nullptr, &delay, visemes, 15, &laughter), -2202);
    EXPECT_EQ(call(samples.data(), 480, 2, &number, nullptr, visemes, 15, &laughter), -2202);
    EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, nullptr, 15, &laughter), -2202);
    EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, visemes, 15, nullptr), -2202);
    EXPECT_EQ(call(samples.data(), -1, 2, &number, &delay, visemes, 15, &laughter), -2202);
    EXPECT_EQ(ovrLipSyncDll_ProcessFrameEx(context, samples.data(), 480, 2, &number, &delay, visemes, 15, &laughter,
                                           nullptr, 2),
              -2202);
    EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, visemes, 15, &laughter), 0);
    EXPECT_EQ(call(samples.data(), 480, 2, &number, &delay, visemes, 15, &laughter), 0);
    EXPECT_EQ(ovrLipSyncDll_ProcessFrameEx(context + 1000, samples.data(), 480, 2, &number, &delay, visemes, 15,
                                           &laughter, nullptr, 0),
              -2202);
}

TEST_F(Library, NonFiniteSamplesGiveFiniteWeights)
{
    ovrLipSyncContext context = 0;
    ASSERT_EQ(ovrLipSyncDll_CreateContext(&context, 1), 0);
    std::vector<float> samples(480, NAN);
    samples[3] = INFINITY;
    float visemes[15];
    ASSERT_EQ(process(context, samples.data(), 480, 2, visemes), 0);
    EXPECT_EQ(visemes[sil], 1.0f);
    for (float w : visemes)
        EXPECT_TRUE(std::isfinite(w));
}

TEST_F(Library, AsyncHandsTheFrameToTheCallbackAtOnce)
{
    ovrLipSyncContext context = 0;
    ASSERT_EQ(ovrLipSyncDll_CreateContext(&context, 1), 0);
    struct Seen
    {
        int calls = 0, result = 1, count = 0;
        float sil = 0.0f;
    } seen;
    std::vector<float> zeros(480, 0.0f);
    EXPECT_EQ(ovrLipSyncDll_ProcessFrameAsync(
                  context, zeros.data(), 480, 2,
                  [](void* opaque, const float* visemes, int count, int result) {
                      auto* s = static_cast<Seen*>(opaque);
                      ++s->calls;
                      s->result = result;
                      s->count = count;
                      s->sil = visemes[0];
                  },
                  &seen),
              0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.count, 15);
    EXPECT_EQ(seen.sil, 1.0f);
    EXPECT_EQ(ovrLipSyncDll_ProcessFrameAsync(context, zeros.data(), 480, 2, nullptr, nullptr), -2202);
}

TEST(LibraryVersion, NamesItself)
{
    int major = -1, minor = -1, patch = -1;
    EXPECT_NE(ovrLipSyncDll_GetVersion(&major, &minor, &patch), nullptr);
    EXPECT_EQ(major, 1);
    EXPECT_NE(ovrLipSyncDll_GetVersion(nullptr, nullptr, nullptr), nullptr);
}

} // namespace
