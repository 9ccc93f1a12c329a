#include "RizadeZizaAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rizadeziza {

float blockLevel(const float* samples, std::uint32_t n)
{
    if (n < 2)
        return 0.0f;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += samples[i] * samples[i];
    const float q = sum / static_cast<float>(n);
    if (std::isnan(q))
        return 0.0f;
    const float r = 6.0f * std::sqrt(q);
    return r < 0.01f ? 0.0f : std::min(r, 1.0f);
}

bool postProcess(const float* samples, std::uint32_t n, const float (&amounts)[5], float levelDb,
                 const VisemeSetting (&visemes)[kVisemes], const mvxRizadeZizaAnalysisConfiguration& configuration,
                 float* previousFrame, std::int32_t& previousDominant, float (&u)[kVisemes], float& total)
{
    const float level = blockLevel(samples, n);

    float loudest = amounts[0];
    for (float b : amounts)
        loudest = std::max(loudest, b);
    const float silence = levelDb < -50.0f && loudest == 0.0f ? 1.0f : std::max(0.2f - loudest, 0.0f);

    float v[kVisemes] = {silence, amounts[0], amounts[1], amounts[2], amounts[3], amounts[4]};
    float sum = 0.0f;
    for (float x : v)
        sum += x;
    // The division by the sum would carry a broken answer into every later frame.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return false;
    for (float x : amounts)
        if (!(x >= 0.0f))
            return false;

    const float k = static_cast<float>(configuration.Smoothing - 1) / 200.0f;
    for (int i = 0; i < kVisemes; ++i) {
        v[i] = (v[i] / sum) * (1.0f - k) + k * previousFrame[i];
        previousFrame[i] = v[i];
    }

    float w[kVisemes];
    float weightSum = 0.0f;
    const float exponent = 10.0f * configuration.AudioLevelEffectRatio;
    for (int i = 0; i < kVisemes; ++i) {
        if (visemes[i].enabled == 0) {
            w[i] = 0.0f;
        } else {
            const float base = i == 0 ? (1.0f - level) * (1.0f - level) * (1.0f - level) : (level + 0.5f) + (level + 0.5f);
            w[i] = v[i] * visemes[i].scale * std::pow(base, exponent);
        }
        weightSum += w[i];
    }

    int dominant = previousDominant >= 0 && previousDominant < kVisemes ? previousDominant : 0;
    float best = w[dominant];
    for (int i = 0; i < kVisemes; ++i) {
        if (w[i] > best) {
            dominant = i;
            best = w[i];
        }
    }

    const float rounded = std::round(weightSum * 100.0f) / 100.0f;
    float rest = 0.0f;
    if (rounded == 0.0f) {
        for (float& x : w)
            x = 0.0f;
        w[dominant] = 1.0f;
    } else {
        for (int i = 0; i < kVisemes; ++i) {
            if (i == dominant)
                continue;
            w[i] = std::round(w[i] / rounded * 100.0f) / 100.0f;
            rest += w[i];
        }
        w[dominant] = 1.0f - rest;
    }

    // A block with any level is never pure silence unless silence dominated before too.
    if (level > 0.0f && dominant == 0 && w[0] == 1.0f) {
        dominant = previousDominant >= 0 && previousDominant < kVisemes ? previousDominant : 0;
        w[0] = 0.0f;
        w[dominant] = 1.0f;
    }
    if (dominant != 0)
        rest -= w[0];

    const float blend = configuration.BlendRatio;
    u[0] = w[0];
    for (int i = 1; i < kVisemes; ++i)
        u[i] = i == dominant ? w[i] + (1.0f - blend) * rest : w[i] * blend;
    total = 0.0f;
    for (float x : u)
        total += x;
    previousDominant = dominant;
    return true;
}

void mixValues(const float (&u)[kVisemes], float total, const float* const (&values)[kVisemes], std::int32_t count,
               float* buffer, std::int32_t capacity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::int32_t j = 0; j < capacity; ++j)
        buffer[j] = nan;
    // A negative or infinite scale can leave nothing to divide by: every parameter is left alone.
    if (total == 0.0f || !std::isfinite(total))
        return;
    for (int i = 0; i < kVisemes; ++i) {
        const float share = u[i] / total;
        for (std::int32_t j = 0; j < count; ++j) {
            const float value = values[i][j];
            if (std::isnan(value))
                continue;
            buffer[j] = std::isnan(buffer[j]) ? share * value : buffer[j] + share * value;
        }
    }
    for (std::int32_t j = 0; j < count; ++j)
        if (!std::isfinite(buffer[j]))
            buffer[j] = nan;
}

} // namespace rizadeziza
