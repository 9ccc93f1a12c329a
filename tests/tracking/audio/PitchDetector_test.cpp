#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tracking/audio/PitchDetector.h"
#include "vowels/VowelSynth.h"

namespace {

using Vexalo::Orvena::Audio::PitchDetector;
using Vexalo::Orvena::Audio::PitchEstimate;
using Vexalo::Orvena::Audio::PitchResult;

std::vector<float> sine(float hz, int rate, int count, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return out;
}

float semitones(float a, float b)
{
    return 12.0f * std::abs(std::log2(a / b));
}

viza::vowels::Wav fixture(const std::string& name)
{
    return viza::vowels::readWav(std::string(VOICE_FIXTURES) + "/" + name + ".wav");
}

// YIN as plainly as it can be written: one lag at a time, every sum in order.
PitchEstimate plainYin(const std::vector<float>& x, float sr)
{
    const auto n = std::ptrdiff_t(x.size());
    const std::ptrdiff_t minLag = std::max<std::ptrdiff_t>(std::ptrdiff_t(std::ceil(sr / 800.0f)), 2);
    const std::ptrdiff_t maxLag = std::min<std::ptrdiff_t>(std::ptrdiff_t(std::floor(sr / 50.0f)), n / 2 - 1);
    if (maxLag <= minLag)
        return {0.0f, 1.0f};
    std::vector<float> d(std::size_t(maxLag) + 1, 0.0f), dn(std::size_t(maxLag) + 1, 1.0f);
    for (std::ptrdiff_t tau = 1; tau <= maxLag; ++tau) {
        float sum = 0.0f;
        for (std::ptrdiff_t j = 0; j <= n - 1 - tau; ++j)
            sum += (x[std::size_t(j)] - x[std::size_t(j + tau)]) * (x[std::size_t(j)] - x[std::size_t(j + tau)]);
        d[std::size_t(tau)] = sum;
    }
    float r = 0.0f;
    for (std::ptrdiff_t tau = 1; tau <= maxLag; ++tau) {
        r += d[std::size_t(tau)];
        dn[std::size_t(tau)] = r > 0.0f ? float(tau) * d[std::size_t(tau)] / r : 1.0f;
    }
    std::ptrdiff_t tau = -1;
    for (std::ptrdiff_t t = minLag; t <= maxLag; ++t) {
        if (dn[std::size_t(t)] < 0.15f) {
            tau = t;
            while (tau + 1 <= maxLag && dn[std::size_t(tau + 1)] < dn[std::size_t(tau)])
                ++tau;
            break;
        }
    }
    if (tau < 0) {
        tau = minLag;
        for (std::ptrdiff_t t = minLag; t <= maxLag; ++t)
            if (dn[std::size_t(t)] < dn[std::size_t(tau)])
                tau = t;
    }
    float lag = float(tau);
    float b = dn[std::size_t(tau)];
    if (tau > minLag && tau < maxLag) {
        const float a = dn[std::size_t(tau - 1)], c = dn[std::size_t(tau + 1)];
        const float den = a - 2.0f * b + c;
        if (std::abs(den) > 1e-9f) {
            const float shift = 0.5f * (a - c) / den;
            if (std::abs(shift) <= 1.0f) {
                lag = float(tau) + shift;
                b = b - 0.25f * (a - c) * shift;
            }
        }
    }
    return {sr / lag, std::clamp(b, 0.0f, 1.0f)};
}

TEST(PitchDetector, SilenceGivesTheShortestLagFullyAperiodic)
{
    struct Case
    {
        int rate;
        int window;
        float hz; // sr ÷ minLag
    };
    for (const Case c : {Case{16000, 1600, 800.0f}, Case{48000, 2048, 800.0f}, Case{44100, 2048, 44100.0f / 56.0f}}) {
        SCOPED_TRACE(c.rate);
        PitchDetector detector(c.rate, c.window);
        detector.append(std::vector<float>(std::size_t(c.window), 0.0f));
        const PitchResult r = detector.process();
        ASSERT_TRUE(r.valid);
        EXPECT_FLOAT_EQ(r.frequencyHz, c.hz);
        EXPECT_EQ(r.aperiodicity, 1.0f);
        EXPECT_EQ(r.rms, 0.0f);
    }
}

TEST(PitchDetector, SineIsFoundWithinAFractionOfAHertz)
{
    struct Case
    {
        float hz;
        int rate;
        int window;
    };
    for (const Case c : {Case{200, 16000, 1600}, Case{200, 48000, 2048}, Case{97, 16000, 1600}, Case{613, 48000, 2048},
                         Case{440, 44100, 2048}}) {
        SCOPED_TRACE(c.hz);
        PitchDetector detector(c.rate, c.window);
        detector.append(sine(c.hz, c.rate, c.window));
        const PitchResult r = detector.process();
        ASSERT_TRUE(r.valid);
        EXPECT_NEAR(r.frequencyHz, c.hz, 0.5f);
        EXPECT_LT(r.aperiodicity, 0.02f);
        EXPECT_NEAR(r.rms, 0.5f / std::numbers::sqrt2_v<float>, 0.005f);
    }
}

// The lags run from ceil(sr / 800) to floor(sr / 50) (20..320 at 16000 Hz, 60..960 at
// 48000 Hz): a tone at the longest lag is read without refinement, and no tone is read outside
// 50..800 Hz.
TEST(PitchDetector, LagRangeBoundsTheFrequency)
{
    for (const auto& [rate, window] : {std::pair{16000, 1600}, std::pair{48000, 2048}}) {
        SCOPED_TRACE(rate);
        PitchDetector detector(rate, window);
        detector.append(sine(50.0f, rate, window));
        EXPECT_EQ(detector.process().frequencyHz, 50.0f);
        for (const float hz : {30.0f, 45.0f, 900.0f, 1000.0f, 1700.0f, 3000.0f}) {
            SCOPED_TRACE(hz);
            detector.append(sine(hz, rate, window));
            const float found = detector.process().frequencyHz;
            EXPECT_GE(found, 50.0f);
            EXPECT_LE(found, 800.0f);
        }
    }
}

TEST(PitchDetector, WindowTooShortForAnyLagGivesNothing)
{
    PitchDetector detector(16000, 40);
    detector.append(sine(200.0f, 16000, 40));
    const PitchResult r = detector.process();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.frequencyHz, 0.0f);
    EXPECT_EQ(r.aperiodicity, 1.0f);
    EXPECT_GT(r.rms, 0.0f);
}

TEST(PitchDetector, ProcessTakesWholeWindowsOnly)
{
    PitchDetector detector(16000, 1600);
    detector.append(std::vector<float>(3199, 0.25f));
    EXPECT_TRUE(detector.process().valid);
    EXPECT_FALSE(detector.process().valid);
    EXPECT_EQ(detector.queuedSamples(), 1599u);
    detector.append(std::vector<float>(1, 0.25f));
    EXPECT_TRUE(detector.process().valid);
    EXPECT_EQ(detector.queuedSamples(), 0u);

    detector.append(std::vector<float>(2000, 0.25f));
    detector.clear();
    EXPECT_FALSE(detector.process().valid);
    EXPECT_EQ(detector.queuedSamples(), 0u);
}

// Windows are analysed in order and do not overlap: a tone change between two windows shows in
// exactly the second.
TEST(PitchDetector, WindowsFollowOneAnother)
{
    PitchDetector detector(16000, 1600);
    std::vector<float> samples = sine(150.0f, 16000, 1600);
    const std::vector<float> second = sine(300.0f, 16000, 1600);
    samples.insert(samples.end(), second.begin(), second.end());
    detector.append(samples);
    EXPECT_NEAR(detector.process().frequencyHz, 150.0f, 0.5f);
    EXPECT_NEAR(detector.process().frequencyHz, 300.0f, 0.5f);
    EXPECT_FALSE(detector.process().valid);
}

// A detector that can analyse no window (a window below 2 samples, a rate below 1) must still
// end the callers' loop of processing until an invalid result.
TEST(PitchDetector, UnusableDetectorOnlyYieldsInvalidResults)
{
    for (const auto& [rate, window] : {std::pair{16000, 0}, std::pair{16000, 1}, std::pair{0, 1600},
                                       std::pair{-48000, 2048}, std::pair{16000, -5}}) {
        SCOPED_TRACE(testing::Message() << rate << " " << window);
        PitchDetector detector(rate, window);
        detector.append(std::vector<float>(4000, 0.5f));
        EXPECT_EQ(detector.queuedSamples(), 0u);
        EXPECT_FALSE(detector.process().valid);
        EXPECT_FALSE(detector.process().valid);
    }
    PitchDetector detector(16000, 1600);
    EXPECT_EQ(detector.detect(sine(200.0f, 16000, 1600), 0.5f).frequencyHz, 0.0f);
    EXPECT_EQ(detector.detect(sine(200.0f, 16000, 1600), std::nanf("")).aperiodicity, 1.0f);
    EXPECT_EQ(detector.detect(sine(200.0f, 16000, 1600), INFINITY).frequencyHz, 0.0f);
    EXPECT_EQ(detector.detect({}, 16000.0f).frequencyHz, 0.0f);
    // A rate so high that no lag fits the window.
    EXPECT_EQ(detector.detect(sine(200.0f, 16000, 1600), 3.0e38f).frequencyHz, 0.0f);
}

TEST(PitchDetector, NonFiniteSamplesGiveNonFiniteLevelWithoutHarm)
{
    PitchDetector detector(16000, 1600);
    std::vector<float> samples = sine(200.0f, 16000, 1600);
    samples[700] = std::nanf("");
    detector.append(samples);
    samples[700] = INFINITY;
    detector.append(samples);
    const PitchResult nan = detector.process();
    const PitchResult inf = detector.process();
    ASSERT_TRUE(nan.valid && inf.valid);
    EXPECT_FALSE(std::isfinite(nan.rms));
    EXPECT_FALSE(std::isfinite(inf.rms));
    EXPECT_GE(nan.frequencyHz, 20.0f);
    EXPECT_LE(nan.frequencyHz, 800.0f);
    detector.append(sine(200.0f, 16000, 1600));
    EXPECT_NEAR(detector.process().frequencyHz, 200.0f, 0.5f);
}

// The summing of many lags at once must give exactly what one lag at a time gives, for every
// window length (the lag blocks and the tail lags) and every kind of signal.
TEST(PitchDetector, DetectEqualsThePlainMethod)
{
    std::mt19937 random(61);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    PitchDetector detector(48000, 2048);
    for (const int n : {2048, 1600, 1999, 1001, 333, 130}) {
        for (const float rate : {48000.0f, 16000.0f, 22050.0f}) {
            std::vector<float> x = sine(173.0f, int(rate), n, 0.3f);
            for (int kind = 0; kind < 3; ++kind) {
                if (kind == 1)
                    for (float& v : x)
                        v += noise(random);
                if (kind == 2)
                    for (float& v : x)
                        v = noise(random);
                SCOPED_TRACE(testing::Message() << n << " " << rate << " " << kind);
                const PitchEstimate fast = detector.detect(x, rate);
                const PitchEstimate plain = plainYin(x, rate);
                EXPECT_EQ(fast.frequencyHz, plain.frequencyHz);
                EXPECT_EQ(fast.aperiodicity, plain.aperiodicity);
            }
        }
    }
}

// A sweep of 60..700 Hz (sox, exponential) is followed window by window within a semitone of
// the frequency at the window's middle, in both configurations of the program.
TEST(PitchDetector, SweepIsTrackedWithinASemitone)
{
    for (const auto& [name, window] : {std::pair{"sweep_16000", 1600}, std::pair{"sweep_48000", 2048}}) {
        SCOPED_TRACE(name);
        const viza::vowels::Wav wav = fixture(name);
        ASSERT_GT(wav.rate, 0) << "fixture missing";
        ASSERT_EQ(wav.channels, 1);
        const double seconds = double(wav.samples.size()) / wav.rate;
        PitchDetector detector(wav.rate, window);
        detector.append(wav.samples);
        int index = 0;
        int checked = 0;
        for (PitchResult r = detector.process(); r.valid; r = detector.process(), ++index) {
            const double middle = (index + 0.5) * window / wav.rate;
            const auto expected = float(60.0 * std::pow(700.0 / 60.0, middle / seconds));
            SCOPED_TRACE(testing::Message() << "window " << index << " expected " << expected);
            EXPECT_LT(semitones(r.frequencyHz, expected), 1.0f) << r.frequencyHz;
            EXPECT_LT(r.aperiodicity, 0.2f);
            ++checked;
        }
        EXPECT_GT(checked, 70);
    }
}

// espeak-ng's voice at pitch 30 and 70: speech is read as voice frequencies, and the higher
// voice higher.
TEST(PitchDetector, SpeechPitchFollowsTheSpeaker)
{
    auto medianPitch = [](const viza::vowels::Wav& wav) {
        PitchDetector detector(wav.rate, 2048);
        detector.append(wav.samples);
        std::vector<float> voiced;
        for (PitchResult r = detector.process(); r.valid; r = detector.process())
            if (r.aperiodicity < 0.3f && r.rms > 0.01f)
                voiced.push_back(r.frequencyHz);
        if (voiced.empty())
            return 0.0f;
        std::nth_element(voiced.begin(), voiced.begin() + std::ptrdiff_t(voiced.size() / 2), voiced.end());
        return voiced[voiced.size() / 2];
    };
    const viza::vowels::Wav low = fixture("espeak_pitch30");
    const viza::vowels::Wav high = fixture("espeak_pitch70");
    ASSERT_GT(low.rate, 0) << "fixture missing";
    ASSERT_GT(high.rate, 0) << "fixture missing";
    const float lowHz = medianPitch(low);
    const float highHz = medianPitch(high);
    EXPECT_GT(lowHz, 60.0f);
    EXPECT_LT(highHz, 400.0f);
    EXPECT_GT(semitones(highHz, lowHz), 2.0f) << lowHz << " " << highHz;
    EXPECT_GT(highHz, lowHz);
}

} // namespace
