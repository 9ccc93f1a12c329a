#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "VowelFixtures.h"
#include "vowels/VowelRecognizer.h"

using namespace Vexalo::Orvena::Vowels;

namespace {

int vowelIndex(char letter)
{
    return static_cast<int>(std::string("aiueo").find(letter));
}

int dominantVowel(const VowelFrame& frame)
{
    return static_cast<int>(std::max_element(frame.vowels, frame.vowels + VowelCount) - frame.vowels);
}

struct Tally
{
    int blocks = 0;
    int voiced = 0;
    int right = 0;
    double share() const { return voiced ? static_cast<double>(right) / voiced : 0.0; }
};

Tally tally(const viza::vowels::Wav& wav, char letter)
{
    VowelRecognizer recognizer(wav.rate);
    Tally t;
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) {
        const VowelFrame& frame = recognizer.process(samples, frames, wav.channels);
        ++t.blocks;
        if (frame.voicing >= 0.5f) {
            ++t.voiced;
            t.right += dominantVowel(frame) == vowelIndex(letter);
        }
    });
    return t;
}

// A caller that keeps only the newest 10 ms of each longer block (as a microphone's 40 to
// 60 ms blocks are trimmed) hands over stretches that do not follow on from each other. The
// amounts of each vowel over the whole sound, as a calibration gathers them.
std::vector<double> amountsOfNewest(const viza::vowels::Wav& wav, int blockMs)
{
    VowelRecognizer recognizer(wav.rate);
    const auto chunk = static_cast<std::size_t>(wav.rate / 100);
    const std::size_t block = chunk * static_cast<std::size_t>(blockMs) / 10;
    std::vector<double> amounts(VowelCount, 0.0);
    for (std::size_t at = 0; at + block <= wav.samples.size(); at += block) {
        const VowelFrame& frame = recognizer.process(wav.samples.data() + at + block - chunk, chunk);
        for (int k = 0; k < VowelCount; ++k)
            amounts[static_cast<std::size_t>(k)] += frame.vowels[k];
    }
    return amounts;
}

// The vowel's amount leads every other vowel's by a fifth at least.
void expectLeads(const std::vector<double>& amounts, char letter, int blockMs)
{
    const auto own = static_cast<std::size_t>(vowelIndex(letter));
    EXPECT_GT(amounts[own], 0.5) << blockMs << " ms";
    for (std::size_t k = 0; k < amounts.size(); ++k)
        if (k != own) {
            EXPECT_GT(amounts[own], 1.2 * amounts[k]) << blockMs << " ms: " << letter << " against " << "aiueo"[k];
        }
}

struct VowelCase
{
    const char* fixture;
    char vowel;
};

class SynthesisedVowel : public testing::TestWithParam<VowelCase>
{
};

TEST_P(SynthesisedVowel, IsDominantInNineOfTenVoicedBlocks)
{
    const viza::vowels::Wav wav = vowels_test::fixture(GetParam().fixture);
    ASSERT_GT(wav.rate, 0) << GetParam().fixture;
    const Tally t = tally(wav, GetParam().vowel);
    EXPECT_GE(t.voiced, t.blocks / 2) << "voiced " << t.voiced << " of " << t.blocks;
    EXPECT_GE(t.share(), 0.9) << t.right << " of " << t.voiced;
}

TEST_P(SynthesisedVowel, LeadsInTheNewestTenMillisecondsOfLongerBlocks)
{
    const viza::vowels::Wav wav = vowels_test::fixture(GetParam().fixture);
    ASSERT_GT(wav.rate, 0) << GetParam().fixture;
    for (int blockMs : {20, 40, 60})
        expectLeads(amountsOfNewest(wav, blockMs), GetParam().vowel, blockMs);
}

std::vector<VowelCase> synthesisedCases()
{
    static std::vector<std::string> names;
    std::vector<VowelCase> cases;
    for (const char* variant : {"48000_120", "44100_200", "16000_150"})
        for (char v : std::string("aiueo"))
            names.push_back(std::string("synth_") + v + "_" + variant);
    std::size_t i = 0;
    for (int variant = 0; variant < 3; ++variant)
        for (char v : std::string("aiueo"))
            cases.push_back({names[i++].c_str(), v});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SynthesisedVowel, testing::ValuesIn(synthesisedCases()),
                         [](const auto& info) { return std::string(info.param.fixture); });

// The same sound at another rate, linearly interpolated as a sound server may do.
viza::vowels::Wav resampled(const viza::vowels::Wav& wav, int rate)
{
    viza::vowels::Wav out{rate, 1, {}};
    const double step = static_cast<double>(wav.rate) / rate;
    for (double at = 0.0; at + 1.0 < static_cast<double>(wav.samples.size()); at += step) {
        const auto i = static_cast<std::size_t>(at);
        const auto f = static_cast<float>(at - static_cast<double>(i));
        out.samples.push_back(wav.samples[i] + (wav.samples[i + 1] - wav.samples[i]) * f);
    }
    return out;
}

// espeak-ng speaks at 22050 Hz; a microphone at 48 kHz hears it through the sound server,
// whose look-back then keeps 16 kHz, where the low formants of "u" and "o" need more poles.
class SpokenVowel : public testing::TestWithParam<std::tuple<char, int>>
{
};

TEST_P(SpokenVowel, IsDominantInSixOfTenVoicedBlocks)
{
    const auto [vowel, rate] = GetParam();
    viza::vowels::Wav wav = vowels_test::fixture(std::string("espeak_") + vowel);
    if (wav.rate == 0)
        GTEST_SKIP() << "espeak-ng's fixture was not generated";
    ASSERT_EQ(wav.channels, 1);
    if (rate != 0)
        wav = resampled(wav, rate);
    const Tally t = tally(wav, vowel);
    EXPECT_GE(t.voiced, 10);
    EXPECT_GE(t.share(), 0.6) << t.right << " of " << t.voiced;
}

TEST_P(SpokenVowel, LeadsInTheNewestTenMillisecondsOfLongerBlocks)
{
    const auto [vowel, rate] = GetParam();
    viza::vowels::Wav wav = vowels_test::fixture(std::string("espeak_") + vowel);
    if (wav.rate == 0)
        GTEST_SKIP() << "espeak-ng's fixture was not generated";
    if (rate != 0)
        wav = resampled(wav, rate);
    for (int blockMs : {20, 40, 60})
        expectLeads(amountsOfNewest(wav, blockMs), vowel, blockMs);
}

INSTANTIATE_TEST_SUITE_P(Espeak, SpokenVowel,
                         testing::Combine(testing::Values('a', 'i', 'u', 'e', 'o'), testing::Values(0, 16000, 48000)),
                         [](const auto& info) {
                             const int rate = std::get<1>(info.param);
                             return std::string(1, std::get<0>(info.param)) + "_" +
                                    (rate ? std::to_string(rate) : std::string("espeak"));
                         });

TEST(VowelRecognizer, SilenceHasTheFloorLevelAndNoCue)
{
    const viza::vowels::Wav wav = vowels_test::fixture("synth_silence_48000");
    VowelRecognizer recognizer(wav.rate);
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) {
        const VowelFrame& frame = recognizer.process(samples, frames);
        EXPECT_EQ(frame.levelDb, kFloorDb);
        EXPECT_EQ(frame.voicing, 0.0f);
        EXPECT_EQ(frame.fricative, 0.0f);
        EXPECT_EQ(frame.closure, 0.0f);
    });
}

TEST(VowelRecognizer, WhiteNoiseIsFricativeNotVoiced)
{
    for (const char* name : {"synth_noise_48000", "sox_noise"}) {
        const viza::vowels::Wav wav = vowels_test::fixture(name);
        if (wav.rate == 0)
            continue;
        VowelRecognizer recognizer(wav.rate);
        int fricative = 0, blocks = 0;
        vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t index) {
            const VowelFrame& frame = recognizer.process(samples, frames, wav.channels);
            if (index < 3)
                return; // the look-back fills
            ++blocks;
            EXPECT_LT(frame.voicing, 0.5f) << name << " block " << index;
            fricative += frame.fricative >= 0.5f;
        });
        EXPECT_GE(fricative, blocks * 9 / 10) << name;
    }
}

TEST(VowelRecognizer, LipsClosingAfterAVowelGiveAClosure)
{
    const viza::vowels::Wav wav = vowels_test::fixture("synth_pa_48000");
    const viza::vowels::Voice voice{.rate = 48000, .pitch = 120.0f, .seconds = 0.6f};
    const auto closureBlock = static_cast<std::size_t>(std::lround(viza::vowels::paClosureStart(voice) * 100.0f));
    VowelRecognizer recognizer(wav.rate);
    std::vector<float> closure;
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) {
        closure.push_back(recognizer.process(samples, frames).closure);
    });
    ASSERT_GT(closure.size(), closureBlock + 8);
    // Voice before the closure, lips shut over the 80 ms gap, none once the vowel is back.
    for (std::size_t b = 5; b + 1 < closureBlock; ++b)
        EXPECT_EQ(closure[b], 0.0f) << "block " << b;
    for (std::size_t b = closureBlock + 1; b < closureBlock + 8; ++b)
        EXPECT_EQ(closure[b], 1.0f) << "block " << b;
    for (std::size_t b = closureBlock + 15; b < closure.size(); ++b)
        EXPECT_EQ(closure[b], 0.0f) << "block " << b;
}

TEST(VowelRecognizer, AGradualFadeIsNoClosure)
{
    viza::vowels::Voice voice{.rate = 48000, .pitch = 120.0f, .seconds = 0.5f};
    std::vector<float> samples = viza::vowels::vowel('a', voice);
    // 200 ms of fade, then silence.
    const std::size_t fade = 9600;
    for (std::size_t i = 0; i < fade; ++i)
        samples[samples.size() - fade + i] *= 1.0f - static_cast<float>(i) / fade;
    samples.resize(samples.size() + 9600, 0.0f);
    VowelRecognizer recognizer(voice.rate);
    for (std::size_t at = 0; at + 480 <= samples.size(); at += 480)
        EXPECT_EQ(recognizer.process(samples.data() + at, 480).closure, 0.0f) << "block " << at / 480;
}

TEST(VowelRecognizer, ResetForgetsTheLookBack)
{
    const viza::vowels::Wav wav = vowels_test::fixture("synth_a_48000_120");
    VowelRecognizer fresh(wav.rate), used(wav.rate);
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) { used.process(samples, frames); });
    used.reset();
    std::vector<float> zeros(480, 0.0f);
    const VowelFrame& a = fresh.process(zeros.data(), zeros.size());
    const VowelFrame& b = used.process(zeros.data(), zeros.size());
    EXPECT_EQ(a.voicing, b.voicing);
    EXPECT_EQ(a.closure, b.closure);
    EXPECT_EQ(b.vowels[VowelA], 0.0f);
}

TEST(VowelRecognizer, SameInputGivesTheSameFrames)
{
    const viza::vowels::Wav wav = vowels_test::fixture("synth_e_44100_200");
    VowelRecognizer one(wav.rate), two(wav.rate);
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) {
        const VowelFrame a = one.process(samples, frames);
        const VowelFrame b = two.process(samples, frames);
        EXPECT_EQ(a.levelDb, b.levelDb);
        EXPECT_EQ(a.f1, b.f1);
        EXPECT_EQ(a.f2, b.f2);
        for (int k = 0; k < VowelCount; ++k)
            EXPECT_EQ(a.vowels[k], b.vowels[k]);
    });
}

TEST(VowelRecognizer, LevelIsTheBlocksRmsInDecibels)
{
    VowelRecognizer recognizer(48000);
    std::vector<float> block(480, 0.5f);
    EXPECT_NEAR(recognizer.process(block.data(), block.size()).levelDb, 20.0f * std::log10(0.5f), 1e-3f);
    // Stereo channels are averaged: opposite channels cancel.
    std::vector<float> stereo(960);
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = i % 2 ? 0.25f : -0.25f;
    EXPECT_EQ(recognizer.process(stereo.data(), 480, 2).levelDb, kFloorDb);
}

TEST(VowelRecognizer, NonFiniteSamplesCountAsZeroAndLeaveNoTrace)
{
    const viza::vowels::Wav wav = vowels_test::fixture("synth_o_48000_120");
    VowelRecognizer recognizer(wav.rate);
    std::vector<float> poisoned(480, std::nanf(""));
    poisoned[1] = INFINITY;
    poisoned[2] = -INFINITY;
    const VowelFrame& bad = recognizer.process(poisoned.data(), poisoned.size());
    EXPECT_EQ(bad.levelDb, kFloorDb);
    Tally t;
    vowels_test::inBlocks(wav, [&](const float* samples, std::size_t frames, std::size_t) {
        const VowelFrame& frame = recognizer.process(samples, frames);
        EXPECT_TRUE(std::isfinite(frame.levelDb));
        for (float v : frame.vowels)
            EXPECT_TRUE(std::isfinite(v));
        if (frame.voicing >= 0.5f) {
            ++t.voiced;
            t.right += dominantVowel(frame) == VowelO;
        }
    });
    EXPECT_GE(t.share(), 0.9);
}

TEST(VowelRecognizer, AnyBlockLengthAndRateWorks)
{
    for (int rate : {1, 8000, 11025, 96000, 192000, 500000}) {
        VowelRecognizer recognizer(rate);
        EXPECT_GE(recognizer.sampleRate(), 8000);
        EXPECT_LE(recognizer.sampleRate(), 192000);
        viza::vowels::Voice voice{.rate = recognizer.sampleRate(), .pitch = 130.0f, .seconds = 0.3f};
        const std::vector<float> samples = viza::vowels::vowel('i', voice);
        std::size_t at = 0;
        for (std::size_t length : {0u, 1u, 7u, 333u, 4096u, 100000u}) {
            const std::size_t n = std::min(length, samples.size() - at);
            const VowelFrame& frame = recognizer.process(samples.data() + at, n);
            at += n;
            float sum = 0.0f;
            for (float v : frame.vowels) {
                EXPECT_GE(v, 0.0f);
                sum += v;
            }
            EXPECT_LE(sum, 1.0001f);
        }
        EXPECT_EQ(recognizer.process(nullptr, 100).levelDb, kFloorDb);
    }
}

} // namespace
