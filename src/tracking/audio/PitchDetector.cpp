#include "tracking/audio/PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace Vexalo::Orvena::Audio {

namespace {

// Lags summed side by side: every sample is loaded once for the whole block and the sums form
// independent chains, while each lag still adds its terms in the order of a plain loop.
constexpr std::ptrdiff_t kLagBlock = 8;

void differenceFunction(const float* x, std::ptrdiff_t n, std::ptrdiff_t maxLag, float* d)
{
    std::ptrdiff_t tau = 1;
    for (; tau + kLagBlock - 1 <= maxLag; tau += kLagBlock) {
        float sums[kLagBlock] = {};
        const std::ptrdiff_t common = n - (tau + kLagBlock - 1);
        const float* shifted = x + tau;
        for (std::ptrdiff_t j = 0; j < common; ++j) {
            const float xj = x[j];
            for (std::ptrdiff_t k = 0; k < kLagBlock; ++k) {
                const float e = xj - shifted[j + k];
                sums[k] += e * e;
            }
        }
        for (std::ptrdiff_t k = 0; k < kLagBlock; ++k) {
            for (std::ptrdiff_t j = common; j < n - tau - k; ++j) {
                const float e = x[j] - x[j + tau + k];
                sums[k] += e * e;
            }
            d[tau + k] = sums[k];
        }
    }
    for (; tau <= maxLag; ++tau) {
        float sum = 0.0f;
        for (std::ptrdiff_t j = 0; j < n - tau; ++j) {
            const float e = x[j] - x[j + tau];
            sum += e * e;
        }
        d[tau] = sum;
    }
}

} // namespace

PitchDetector::PitchDetector(qint32 sampleRate, qint32 windowSize)
    : rate(sampleRate)
    , window(windowSize)
{
    if (usable())
        queue.reserve(std::size_t(window));
}

void PitchDetector::append(std::span<const float> samples)
{
    if (usable())
        queue.insert(queue.end(), samples.begin(), samples.end());
}

void PitchDetector::clear()
{
    queue.clear();
}

PitchResult PitchDetector::process()
{
    PitchResult result;
    if (!usable() || queue.size() < std::size_t(window))
        return result;
    const std::span<const float> samples(queue.data(), std::size_t(window));
    const PitchEstimate estimate = detect(samples, float(rate));
    float squares = 0.0f;
    for (const float x : samples)
        squares += x * x;
    result.frequencyHz = estimate.frequencyHz;
    result.aperiodicity = estimate.aperiodicity;
    result.rms = std::sqrt(squares / float(window));
    result.valid = true;
    queue.erase(queue.begin(), queue.begin() + window);
    return result;
}

PitchEstimate PitchDetector::detect(std::span<const float> samples, float sampleRate)
{
    const PitchEstimate none{0.0f, 1.0f};
    // A rate that is no number would make lags no integer can hold.
    if (!std::isfinite(sampleRate) || sampleRate < 1.0f)
        return none;
    const auto n = std::ptrdiff_t(samples.size());
    // Bounded as floating-point numbers first: a huge rate gives lags no integer holds.
    const double lowest = std::max(std::ceil(double(sampleRate / kMaxFrequency)), 2.0);
    const double highest = std::min(std::floor(double(sampleRate / kMinFrequency)), double(n / 2 - 1));
    if (highest <= lowest)
        return none;
    const auto minLag = std::ptrdiff_t(lowest);
    const auto maxLag = std::ptrdiff_t(highest);

    difference.resize(std::size_t(maxLag) + 1);
    normalized.resize(std::size_t(maxLag) + 1);
    float* d = difference.data();
    float* dn = normalized.data();
    differenceFunction(samples.data(), n, maxLag, d);

    dn[0] = 1.0f;
    float running = 0.0f;
    for (std::ptrdiff_t tau = 1; tau <= maxLag; ++tau) {
        running += d[tau];
        dn[tau] = running > 0.0f ? float(tau) * d[tau] / running : 1.0f;
    }

    std::ptrdiff_t tau = minLag;
    while (tau <= maxLag && !(dn[tau] < kThreshold))
        ++tau;
    if (tau <= maxLag) {
        while (tau + 1 <= maxLag && dn[tau + 1] < dn[tau])
            ++tau;
    } else {
        tau = minLag;
        for (std::ptrdiff_t t = minLag + 1; t <= maxLag; ++t)
            if (dn[t] < dn[tau])
                tau = t;
    }

    float lag = float(tau);
    float value = dn[tau];
    if (tau > minLag && tau < maxLag) {
        const float a = dn[tau - 1];
        const float b = dn[tau];
        const float c = dn[tau + 1];
        const float den = a - 2.0f * b + c;
        if (std::abs(den) > 1e-9f) {
            const float shift = 0.5f * (a - c) / den;
            if (std::abs(shift) <= 1.0f) {
                lag = float(tau) + shift;
                value = b - 0.25f * (a - c) * shift;
            }
        }
    }
    return {sampleRate / lag, std::clamp(value, 0.0f, 1.0f)};
}

} // namespace Vexalo::Orvena::Audio
