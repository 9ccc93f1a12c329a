#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tracking/TrackingTestSupport.h"
#include "tracking/audio/PitchDetector.h"
#include "tracking/audio/VoiceAnalysis.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Orvena;
using Viza::NoiseFloorTracker;
using Viza::SpeechPauseBlinker;
using Viza::StereoYawEstimator;
using Viza::VoiceActivityMeter;
using Viza::VoicePitchNod;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NormalizedPitch, FourOctavesFromFiftyHertz)
{
    struct Case
    {
        float hz;
        float expected;
    };
    for (const Case c : {Case{50, 0}, Case{100, 0.25f}, Case{200, 0.5f}, Case{400, 0.75f}, Case{800, 1}, Case{1600, 1},
                         Case{30, 0}, Case{0, 0}, Case{-100, 0}, Case{kNaN, 0}, Case{kInf, 0}, Case{-kInf, 0}}) {
        SCOPED_TRACE(c.hz);
        EXPECT_FLOAT_EQ(Viza::normalizedPitch(c.hz), c.expected);
    }
    // A semitone is 1/48 of a unit.
    EXPECT_NEAR(Viza::normalizedPitch(100.0f * std::pow(2.0f, 1.0f / 12.0f)) - 0.25f, 1.0f / 48.0f, 1e-6f);
}

TEST(NoiseFloor, FollowsTheQuietLevelsUpSlowlyAndDownFaster)
{
    NoiseFloorTracker floor;
    EXPECT_FLOAT_EQ(floor.value(), 0.003f);
    // Loud input raises the floor by 1.5 % a window at most.
    EXPECT_FLOAT_EQ(floor.update(0.5f), 0.003f * 1.015f);
    EXPECT_FLOAT_EQ(floor.update(0.5f), 0.003f * 1.015f * 1.015f);
    // Quiet input lowers it by 3 % a window, not below the quiet level.
    NoiseFloorTracker quiet;
    EXPECT_FLOAT_EQ(quiet.update(0.0f), 0.003f * 0.97f);
    for (int i = 0; i < 300; ++i)
        quiet.update(0.0f);
    EXPECT_FLOAT_EQ(quiet.value(), 0.0005f); // the percentile's lower bound
    // The percentile ignores a few loud windows among quiet ones.
    NoiseFloorTracker mixed;
    for (int i = 0; i < 200; ++i)
        mixed.update(i % 30 == 0 ? 0.8f : 0.001f);
    EXPECT_NEAR(mixed.value(), 0.001f, 1e-6f);
    // Only the last 233 windows count: after them the old quiet is forgotten.
    for (int i = 0; i < 233; ++i)
        mixed.update(0.01f);
    const float before = mixed.value();
    mixed.update(0.01f);
    EXPECT_GT(mixed.value(), before);
    // A level that is no number is not kept.
    const float kept = mixed.value();
    EXPECT_EQ(mixed.update(kNaN), kept);
    EXPECT_EQ(mixed.update(kInf), kept);
    mixed.reset();
    EXPECT_FLOAT_EQ(mixed.value(), 0.003f);
}

// A nod whose floor has settled at 0.001: many quiet windows, so one more window of any level
// leaves the percentile (and the floor) there.
VoicePitchNod settledNod()
{
    VoicePitchNod nod;
    for (int i = 0; i < 120; ++i)
        nod.update(0.0f, 0.0f, 0.001f);
    EXPECT_NEAR(nod.noiseFloor().value(), 0.001f, 1e-9f);
    return nod;
}

TEST(VoicePitchNod, VoiceStartsEightDecibelsAboveTheFloorAndEndsBelowFour)
{
    struct Entry
    {
        float level;
        float voicing;
        bool voiced;
    };
    for (const Entry e : {Entry{0.002512f * 1.001f, 0.31f, true}, Entry{0.002512f * 0.999f, 0.99f, false},
                          Entry{0.01f, 0.3f, false}, Entry{0.01f, 0.29f, false}, Entry{0.01f, 0.301f, true}}) {
        SCOPED_TRACE(testing::Message() << e.level << " " << e.voicing);
        VoicePitchNod nod = settledNod();
        nod.update(0.3f, e.voicing, e.level);
        EXPECT_EQ(nod.voiced(), e.voiced);
    }
    struct Exit
    {
        float level;
        bool voiced;
    };
    for (const Exit e : {Exit{0.001585f * 1.001f, true}, Exit{0.001585f * 0.999f, false}}) {
        SCOPED_TRACE(e.level);
        VoicePitchNod nod = settledNod();
        nod.update(0.3f, 0.9f, 0.01f);
        ASSERT_TRUE(nod.voiced());
        // Once in, the voicing no longer matters.
        nod.update(0.3f, 0.0f, e.level);
        EXPECT_EQ(nod.voiced(), e.voiced);
    }
}

TEST(VoicePitchNod, HigherPitchThanTheBaselineLiftsTheHead)
{
    VoicePitchNod nod = settledNod();
    // The first voiced window sets the baseline; a steady voice rests slightly below level.
    for (int i = 0; i < 200; ++i)
        nod.update(0.3f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(nod.baseline(), 0.3f);
    EXPECT_NEAR(nod.output(), -3.0f, 0.05f); // loud: gain 1
    // Four semitones up, then down.
    for (int i = 0; i < 12; ++i)
        nod.update(0.3f + 4.0f / 48.0f, 1.0f, 0.5f);
    EXPECT_GT(nod.output(), 5.0f);
    EXPECT_LE(nod.output(), 30.0f);
    for (int i = 0; i < 12; ++i)
        nod.update(0.3f - 4.0f / 48.0f, 1.0f, 0.5f);
    EXPECT_LT(nod.output(), -8.0f);
    EXPECT_GE(nod.output(), -30.0f);
    // The baseline moves towards the voice by 8 % of the difference a window.
    const float base = nod.baseline();
    nod.update(0.6f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(nod.baseline(), base + 0.08f * (0.6f - base));
}

TEST(VoicePitchNod, QuietVoiceNodsAQuarterAsMuch)
{
    // Loudness 8 dB above the floor or less gives the gain 0.25, so a steady voice rests at
    // -0.75 instead of -3.
    VoicePitchNod nod = settledNod();
    nod.update(0.3f, 1.0f, 0.003f); // in at 8 dB and more
    for (int i = 0; i < 200; ++i)
        nod.update(0.3f, 1.0f, 0.0025f); // then just under 8 dB
    ASSERT_TRUE(nod.voiced());
    EXPECT_NEAR(nod.output(), -0.75f, 0.02f);
}

TEST(VoicePitchNod, SilenceDecaysFivePercentAWindow)
{
    VoicePitchNod nod = settledNod();
    for (int i = 0; i < 6; ++i)
        nod.update(0.3f, 1.0f, 0.5f);
    for (int i = 0; i < 10; ++i)
        nod.update(0.6f, 1.0f, 0.5f);
    ASSERT_GT(std::abs(nod.value()), 1.0f);
    float expected = nod.value();
    for (int i = 0; i < 20; ++i) {
        nod.update(0.6f, 1.0f, 0.0f);
        ASSERT_FALSE(nod.voiced());
        expected *= 0.95f;
        EXPECT_FLOAT_EQ(nod.output(), expected);
        EXPECT_EQ(nod.velocity(), 0.0f);
    }
}

TEST(VoicePitchNod, WindowThatIsNoNumberIsSkipped)
{
    VoicePitchNod nod = settledNod();
    for (int i = 0; i < 10; ++i)
        nod.update(0.4f, 1.0f, 0.5f);
    const float output = nod.output();
    const float velocity = nod.velocity();
    for (const auto& [p, v, r] : {std::tuple{0.4f, 1.0f, kNaN}, std::tuple{0.4f, 1.0f, kInf},
                                  std::tuple{0.4f, kNaN, 0.5f}, std::tuple{kNaN, 1.0f, 0.5f}}) {
        EXPECT_EQ(nod.update(p, v, r), output);
        EXPECT_EQ(nod.velocity(), velocity);
        EXPECT_TRUE(nod.voiced());
    }
    nod.update(0.4f, 1.0f, 0.5f);
    EXPECT_TRUE(std::isfinite(nod.output()));
    EXPECT_TRUE(std::isfinite(nod.baseline()));
    // An absurd but finite level still leaves the state finite.
    nod.update(0.4f, 1.0f, std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(nod.output()));
    EXPECT_TRUE(std::isfinite(nod.velocity()));
}

// ---- pause blinks ----

struct Blinks
{
    TrackingTest::FakeClock clock;
    std::deque<int> draws;
    int drawn = 0;
    SpeechPauseBlinker blinker{[this] {
        ++drawn;
        const int n = draws.empty() ? 50 : draws.front();
        if (!draws.empty())
            draws.pop_front();
        return n;
    }};
    std::vector<std::int64_t> blinkTimes; // relative to the first window
    std::vector<bool> doubles;
    std::int64_t start = clock.now();

    // Windows every 40 ms: voiced for the first ms, then unvoiced for the rest.
    void stretch(int voicedMs, int pauseMs)
    {
        for (int t = 0; t < voicedMs + pauseMs; t += 40) {
            const SpeechPauseBlinker::Decision d = blinker.update(t < voicedMs);
            if (d.blink) {
                blinkTimes.push_back(clock.now() - start);
                doubles.push_back(d.doubleBlink);
            }
            clock.advance(40);
        }
    }
};

TEST(SpeechPauseBlinker, BlinksOncePerPauseAfterEnoughSpeech)
{
    {
        Blinks b;
        b.stretch(200, 1000); // 200 ms of voice: no blink
        EXPECT_TRUE(b.blinkTimes.empty());
        EXPECT_EQ(b.drawn, 0);
    }
    {
        Blinks b;
        // Voiced windows at 0..280, the pause starts with the window at 320; the first window at
        // least 160 ms later is the one at 480.
        b.stretch(320, 1000);
        EXPECT_EQ(b.blinkTimes, std::vector<std::int64_t>{480});
        EXPECT_EQ(b.drawn, 1);
    }
    {
        Blinks b;
        b.stretch(240, 1000); // 240 ms < 250 ms
        EXPECT_TRUE(b.blinkTimes.empty());
    }
}

TEST(SpeechPauseBlinker, NoSecondBlinkWithinASecond)
{
    Blinks b;
    b.stretch(320, 280);  // blink at 480, pause ends at 600
    b.stretch(320, 280);  // pause from 920: check at 1080, 600 ms after the blink: nothing
    b.stretch(320, 1000); // pause from 1520: blink at 1680, 1200 ms after the first
    EXPECT_EQ(b.blinkTimes, (std::vector<std::int64_t>{480, 1680}));
    EXPECT_EQ(b.drawn, 2);
}

TEST(SpeechPauseBlinker, OneDrawInTenIsADoubleBlink)
{
    Blinks b;
    b.draws = {9, 10, 0, 99};
    for (int i = 0; i < 4; ++i)
        b.stretch(320, 1000);
    EXPECT_EQ(b.doubles, (std::vector<bool>{true, false, true, false}));
}

TEST(SpeechPauseBlinker, GlobalGeneratorByDefaultAndResetForgetsEverything)
{
    TrackingTest::FakeClock clock;
    SpeechPauseBlinker blinker;
    int blinks = 0;
    auto run = [&](int voicedMs) {
        for (int t = 0; t < voicedMs + 400; t += 40) {
            blinks += blinker.update(t < voicedMs).blink;
            clock.advance(40);
        }
    };
    run(320);
    EXPECT_EQ(blinks, 1);
    // Within a second of that blink, but a reset forgets it.
    blinker.reset();
    run(320);
    EXPECT_EQ(blinks, 2);
}

// ---- activity ----

TEST(VoiceActivityMeter, SmoothsTheVoicedShareOfTheLastTwoAndAHalfSeconds)
{
    TrackingTest::FakeClock clock;
    VoiceActivityMeter meter;
    float expected = 0.0f;
    for (int i = 0; i < 10; ++i) {
        expected += 0.2f * (1.0f - expected);
        EXPECT_FLOAT_EQ(meter.update(true), expected);
        clock.advance(100);
    }
    // Ten voiced windows in the history, then unvoiced ones: the share falls as they join.
    for (int i = 1; i <= 5; ++i) {
        expected += 0.2f * (10.0f / float(10 + i) - expected);
        EXPECT_FLOAT_EQ(meter.update(false), expected);
        clock.advance(100);
    }
    // After 2.5 s only unvoiced windows are left: activity decays by 20 % a window.
    clock.advance(2500);
    meter.update(false);
    for (int i = 0; i < 5; ++i) {
        const float before = meter.activity();
        EXPECT_FLOAT_EQ(meter.update(false), 0.8f * before);
        clock.advance(100);
    }
    meter.reset();
    EXPECT_EQ(meter.activity(), 0.0f);
    EXPECT_FLOAT_EQ(meter.update(true), 0.2f);
}

// ---- stereo yaw ----

TEST(StereoYaw, RightChannelSixDecibelsLouder)
{
    const viza::vowels::Wav wav = viza::vowels::readWav(std::string(VOICE_FIXTURES) + "/stereo_right_48000.wav");
    ASSERT_EQ(wav.channels, 2) << "fixture missing";
    std::vector<float> left, right;
    for (std::size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
        left.push_back(wav.samples[i]);
        right.push_back(wav.samples[i + 1]);
    }
    EXPECT_NEAR(Viza::levelDifferenceDb(left, right), 6.02f, 0.01f);
    EXPECT_NEAR(Viza::levelDifferenceDb(right, left), -6.02f, 0.01f);
    EXPECT_NEAR(Viza::levelDifferenceDb(left, left), 0.0f, 1e-6f);
    // Silence on both sides is balanced; silence on one side is far off, not infinite.
    const std::vector<float> silent(left.size(), 0.0f);
    EXPECT_EQ(Viza::levelDifferenceDb(silent, silent), 0.0f);
    EXPECT_TRUE(std::isfinite(Viza::levelDifferenceDb(silent, right)));
    EXPECT_GT(Viza::levelDifferenceDb(silent, right), 100.0f);
}

TEST(StereoYaw, TurnsOnlyWhenTheBalanceMovesFromItsAverage)
{
    StereoYawEstimator yaw;
    EXPECT_EQ(yaw.update(6.02f), 0.0f); // the first block sets the baseline
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(yaw.update(6.02f), 0.0f);
    // 0.19 dB off the average moves nothing (the average follows by 1 %).
    EXPECT_EQ(yaw.update(6.21f), 0.0f);
    StereoYawEstimator moved;
    moved.update(6.02f);
    const float base = moved.baselineDb();
    const float e = 6.27f - (base + 0.01f * (6.27f - base));
    ASSERT_GE(e, 0.2f);
    EXPECT_FLOAT_EQ(moved.update(6.27f), 0.06f * std::tanh(0.6f * e) * 12.0f);
    // Louder on the left turns the other way.
    StereoYawEstimator left;
    left.update(0.0f);
    EXPECT_LT(left.update(-3.0f), 0.0f);
}

TEST(StereoYaw, StepsAreLimitedAndTheTurnStaysWithinTwelveDegrees)
{
    StereoYawEstimator yaw;
    yaw.update(0.0f);
    float last = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const float now = yaw.update(20.0f);
        EXPECT_LE(now - last, 0.8f + 1e-6f);
        last = now;
    }
    EXPECT_GT(last, 9.0f);
    EXPECT_LE(last, 12.0f);
    // A sudden swing to the other side moves by the step limit.
    EXPECT_FLOAT_EQ(yaw.update(-60.0f), last - 0.8f);
}

TEST(StereoYaw, DifferenceThatIsNoNumberResetsTheTurnOnly)
{
    StereoYawEstimator yaw;
    yaw.update(0.0f);
    for (int i = 0; i < 5; ++i)
        yaw.update(3.0f);
    ASSERT_GT(yaw.yaw(), 0.0f);
    const float base = yaw.baselineDb();
    EXPECT_EQ(yaw.update(kNaN), 0.0f);
    EXPECT_EQ(yaw.update(kInf), 0.0f);
    EXPECT_EQ(yaw.update(-kInf), 0.0f);
    EXPECT_EQ(yaw.baselineDb(), base);
    // The next real difference turns the head again.
    EXPECT_GT(yaw.update(3.0f), 0.0f);
    yaw.reset();
    EXPECT_EQ(yaw.yaw(), 0.0f);
    EXPECT_EQ(yaw.update(5.0f), 0.0f);
}

// ---- the chain over speech ----

// espeak-ng's sentence with a pause of 200 or 600 ms after its first words, analysed as the
// source does (2048-sample windows, the clock advancing by each window's duration).
struct SpeechRun
{
    int blinks = 0;
    std::vector<double> blinkSeconds;
    float maxActivity = 0.0f;
    float minPitch = 0.0f;
    float maxPitch = 0.0f;
};

SpeechRun runSpeech(const std::string& name)
{
    SpeechRun run;
    const viza::vowels::Wav wav = viza::vowels::readWav(std::string(VOICE_FIXTURES) + "/" + name + ".wav");
    EXPECT_GT(wav.rate, 0) << "fixture missing";
    if (wav.rate <= 0)
        return run;
    TrackingTest::FakeClock clock;
    Audio::PitchDetector detector(wav.rate, 2048);
    VoicePitchNod nod;
    SpeechPauseBlinker blinker([] { return 50; });
    VoiceActivityMeter meter;
    // Half a second of room noise first, so the floor knows the room.
    std::vector<float> samples(std::size_t(wav.rate / 2), 0.0f);
    std::uint32_t seed = 1;
    for (float& x : samples) {
        seed = seed * 1664525u + 1013904223u;
        x = 0.0005f * (float(seed >> 8) / float(1u << 24) - 0.5f);
    }
    samples.insert(samples.end(), wav.samples.begin(), wav.samples.end());
    samples.resize(samples.size() + std::size_t(wav.rate), 0.0f);
    detector.append(samples);
    const std::int64_t windowMs = 2048 * 1000 / wav.rate;
    int index = 0;
    for (Audio::PitchResult r = detector.process(); r.valid; r = detector.process(), ++index) {
        nod.update(Viza::normalizedPitch(r.frequencyHz), 1.0f - r.aperiodicity, r.rms);
        if (blinker.update(nod.voiced()).blink) {
            ++run.blinks;
            run.blinkSeconds.push_back(double(index) * 2048 / wav.rate - 0.5);
        }
        run.maxActivity = std::max(run.maxActivity, meter.update(nod.voiced()));
        run.minPitch = std::min(run.minPitch, nod.output());
        run.maxPitch = std::max(run.maxPitch, nod.output());
        clock.advance(windowMs);
    }
    return run;
}

TEST(VoiceChain, SpeechNodsAndBlinksAtItsPauses)
{
    const SpeechRun shortPause = runSpeech("espeak_pause200");
    const SpeechRun longPause = runSpeech("espeak_pause600");
    for (const SpeechRun* run : {&shortPause, &longPause}) {
        EXPECT_GT(run->maxActivity, 0.5f);
        EXPECT_GT(run->maxPitch - run->minPitch, 2.0f);
        EXPECT_GE(run->minPitch, -30.0f);
        EXPECT_LE(run->maxPitch, 30.0f);
    }
    // A pause of 200 ms is over before 160 ms of it are seen (windows of 93 ms): only the end
    // of speech blinks. A pause of 600 ms earns a blink of its own, well before the end's.
    EXPECT_EQ(shortPause.blinks, 1) << testing::PrintToString(shortPause.blinkSeconds);
    ASSERT_EQ(longPause.blinks, 2) << testing::PrintToString(longPause.blinkSeconds);
    EXPECT_GT(longPause.blinkSeconds[1] - longPause.blinkSeconds[0], 1.0);
    EXPECT_GT(longPause.blinkSeconds[1], 3.0);
}

} // namespace
