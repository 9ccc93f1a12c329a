#pragma once
#include <cstdint>

// What the engine needs of a vowel recogniser: per block of float samples at the context's rate,
// five vowel amounts (a, i, u, e, o; each 0 or more) and the block's level in decibels, a fixed
// number of samples per analysis, and a reset. The shipped engine has our formant recogniser; a
// test build links a scripted one.
namespace rizadeziza {

struct RecognizerConfiguration
{
    std::int32_t samplingRate;
    std::int32_t inputFormat;     // 1: 32-bit float
    std::int32_t morphTargetType; // 0: the Japanese vowels a, i, u, e, o
    std::int32_t behaviorPreset;  // 0
    float silenceThresholdDb;     // -40
    std::int32_t reserved100;     // 100
    std::int32_t reserved1;       // 1
};

class Recognizer
{
public:
    virtual ~Recognizer() = default;
    virtual std::uint32_t requiredSampleCount() const = 0;
    // Consumes the required count of the samples (count is at least that) and returns it.
    virtual std::uint32_t feed(const float* samples, std::uint32_t count) = 0;
    // The last block's vowel amounts and level; false when there are none.
    virtual bool result(float (&vowels)[5], float& levelDb) const = 0;
    virtual void reset() = 0;
};

// Null when no recogniser can be made for the configuration. Never throws.
Recognizer* createRecognizer(const RecognizerConfiguration& configuration);
void destroyRecognizer(Recognizer* recognizer);

} // namespace rizadeziza
