#pragma once
#include <cstdint>

#include "VexaloMorvexRizadeZizaEngine.h"

// The arithmetic between the recogniser's answer and the parameter values, in 32-bit floats and
// in this order. Viseme order everywhere: Silence, A, I, U, E, O.
namespace rizadeziza {

inline constexpr int kVisemes = 6;

struct VisemeSetting
{
    float scale;
    std::int32_t enabled;
};

// The level of the first n samples, 0 to 1.
float blockLevel(const float* samples, std::uint32_t n);

// From the vowel amounts (a, i, u, e, o) and the level in decibels to the six blended weights
// u and their sum C, updating the previous frame and the previous dominant viseme. False, with
// nothing changed, when the amounts cannot be normalised (their sum is not above 0 or not finite).
bool postProcess(const float* samples, std::uint32_t n, const float (&amounts)[5], float levelDb,
                 const VisemeSetting (&visemes)[kVisemes], const mvxRizadeZizaAnalysisConfiguration& configuration,
                 float* previousFrame, std::int32_t& previousDominant, float (&u)[kVisemes], float& total);

// Mixes the six mappings' values by u / C into the buffer's first `count` entries; the rest of
// the capacity becomes NaN. A C of 0 or not finite, or any value that is not finite, gives NaN.
void mixValues(const float (&u)[kVisemes], float total, const float* const (&values)[kVisemes], std::int32_t count,
               float* buffer, std::int32_t capacity);

} // namespace rizadeziza
