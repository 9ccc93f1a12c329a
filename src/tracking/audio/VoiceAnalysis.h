#pragma once
// The head and eye life a voice gives a model: the pitch nod against the speaker's own slowly
// adapting baseline, blinks at the pause after a stretch of speech, the voiced share of the last
// seconds and the head turn from the stereo balance. Each is a small value advanced once per
// analysis window (the yaw once per captured block); times come from the tracking clock.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Vexalo::Orvena::Viza {

// 0 at 50 Hz and below (and for 0 Hz or no number), 1 at 800 Hz and above; one unit spans four
// octaves, so 1/48 of a unit is a semitone.
float normalizedPitch(float frequencyHz);

// The right channel's level over the left's in decibels, 20·log10((rms(R) + 1e-6) / (rms(L) + 1e-6)).
float levelDifferenceDb(std::span<const float> left, std::span<const float> right);

// The quiet level of the room: a low percentile of the levels of the last windows, followed
// upwards slowly and downwards faster.
class NoiseFloorTracker
{
public:
    static constexpr std::size_t kCapacity = 233;
    static constexpr float kInitialFloor = 0.003f;

    float update(float level);
    void reset();
    float value() const { return floor; }

private:
    std::deque<float> levels;
    std::vector<float> scratch;
    float floor = kInitialFloor;
};

// Voice pitch to head pitch: a nod towards higher or lower pitch than the speaker's baseline,
// stronger the louder the voice is above the noise floor.
class VoicePitchNod
{
public:
    // One analysis window: normalized pitch, voicing (1 − aperiodicity) and RMS level. A window
    // with a value that is no finite number is skipped: it would poison the floor and the spring
    // for good.
    float update(float pitch, float voicing, float level);
    void reset();

    bool voiced() const { return isVoiced; }
    float output() const { return out; }
    float value() const { return current; }
    float velocity() const { return speed; }
    float baseline() const { return base; }
    const NoiseFloorTracker& noiseFloor() const { return floor; }

private:
    bool baselineSet = false;
    float base = 0.0f;
    float current = 0.0f;
    float speed = 0.0f;
    float out = 0.0f;
    NoiseFloorTracker floor;
    bool isVoiced = false;
};

// A blink (one in ten a double blink) and a sentence break at the pause after a stretch of
// speech of at least 250 ms, at the earliest 160 ms into the pause and never within 1000 ms of
// the previous blink.
class SpeechPauseBlinker
{
public:
    // Returns a uniformly drawn integer 0..99.
    using Draw = std::function<int()>;
    struct Decision
    {
        bool blink = false;
        bool doubleBlink = false;
    };

    // An empty draw takes the program's global random generator.
    explicit SpeechPauseBlinker(Draw draw = {});

    Decision update(bool voiced);
    void reset();

private:
    std::int64_t elapsedMs();

    Draw draw;
    std::optional<std::int64_t> startedMs;
    bool wasVoiced = false;
    std::int64_t voicedSince = 0;
    std::optional<std::int64_t> voicedEnd;
    bool pauseHandled = false;
    std::optional<std::int64_t> lastBlink;
};

// The voiced share of the windows of the last 2.5 s, smoothed; automatic blinking reads it.
class VoiceActivityMeter
{
public:
    float update(bool voiced);
    void reset();
    float activity() const { return value; }

private:
    std::optional<std::int64_t> startedMs;
    std::deque<std::pair<std::int64_t, bool>> history;
    int voicedCount = 0;
    float value = 0.0f;
};

// The head turn from the stereo balance, relative to its running average, so a microphone that
// is simply louder on one side does not keep the head turned.
class StereoYawEstimator
{
public:
    // One voiced block's level difference in dB. A difference that is no finite number gives
    // yaw 0 and leaves the average alone.
    float update(float differenceDb);
    void reset();
    float yaw() const { return value; }
    float baselineDb() const { return baseline; }

private:
    bool baselineSet = false;
    float baseline = 0.0f;
    float value = 0.0f;
};

} // namespace Vexalo::Orvena::Viza
