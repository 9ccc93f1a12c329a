#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include <QtGlobal>

namespace Vexalo::Orvena::Audio {

struct PitchResult
{
    float frequencyHz = 0.0f;
    // The normalised difference at the chosen lag, 0..1; 0 is perfectly periodic.
    float aperiodicity = 1.0f;
    float rms = 0.0f;
    // False when no whole window was queued; the other fields then mean nothing.
    bool valid = false;
};

struct PitchEstimate
{
    float frequencyHz = 0.0f;
    float aperiodicity = 1.0f;
};

// The fundamental frequency of a voice (YIN, limited to 50..800 Hz) and the loudness of a stream
// of float samples, one window at a time; windows do not overlap. The difference function is
// computed directly: for the window sizes used here that beats a transform and keeps each lag's
// sum exact. One detector is not shared between threads: its scratch arrays are reused by every
// call.
class PitchDetector
{
public:
    static constexpr float kMinFrequency = 50.0f;
    static constexpr float kMaxFrequency = 800.0f;
    static constexpr float kThreshold = 0.15f;

    PitchDetector(qint32 sampleRate, qint32 windowSize);

    qint32 sampleRate() const { return rate; }
    qint32 windowSize() const { return window; }
    std::size_t queuedSamples() const { return queue.size(); }

    void append(std::span<const float> samples);
    void clear();
    // Analyses and removes the oldest whole window; invalid when none is queued. A detector made
    // with a window below 2 samples or a rate below 1 can analyse nothing: it keeps no samples
    // and every result is invalid, so callers that process until an invalid result stop.
    PitchResult process();

    // The YIN estimate of one window; only the scratch arrays change.
    PitchEstimate detect(std::span<const float> samples, float sampleRate);

private:
    bool usable() const { return window >= 2 && rate >= 1; }

    qint32 rate;
    qint32 window;
    std::vector<float> queue;
    std::vector<float> difference;
    std::vector<float> normalized;
};

} // namespace Vexalo::Orvena::Audio
