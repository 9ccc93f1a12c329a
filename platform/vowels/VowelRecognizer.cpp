#include "vowels/VowelRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vexalo::Orvena::Vowels {

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr float kTargetRate = 16000.0f;
constexpr float kLookBackSeconds = 0.030f;
constexpr float kEnvelopeTopHz = 4000.0f;
constexpr float kEnvelopeStepHz = 10.0f;
constexpr float kLowestFormantHz = 150.0f;
constexpr float kMaxSample = 1000.0f;
// The shortest stretch of the look-back that is fitted on its own.
constexpr float kSegmentSeconds = 0.008f;
// The prediction order follows the rule of one pole pair per kilohertz of band plus two, so a
// 16 kHz look-back gets 18: with fewer, the poles go to the energy above 4 kHz and the two low
// formants of "u" and "o" merge into one peak read as "e".
constexpr int kMinOrder = 10;
constexpr int kMaxOrder = 18;

// Where each vowel's first two formants lie for adult speakers (both the rounded and the
// spread "u"), and how far outside (in natural log units) a measured formant may stray before
// the vowel fades.
struct VowelRegion
{
    float f1Low, f1High, f2Low, f2High;
};
constexpr VowelRegion kRegions[VowelCount] = {
    {650.0f, 1000.0f, 1050.0f, 1550.0f}, // a
    {200.0f, 380.0f, 1900.0f, 2900.0f},  // i
    {230.0f, 400.0f, 650.0f, 1650.0f},   // u
    {380.0f, 620.0f, 1600.0f, 2400.0f},  // e
    {400.0f, 650.0f, 650.0f, 1100.0f},   // o
};
constexpr float kSpread = 0.15f;

// How far a formant lies outside [low, high], in spreads.
float outside(float f, float low, float high)
{
    if (f < low)
        return std::log(low / f) / kSpread;
    if (f > high)
        return std::log(f / high) / kSpread;
    return 0.0f;
}

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float toDb(double meanSquare)
{
    if (!(meanSquare > 1e-12))
        return kFloorDb;
    return std::max(kFloorDb, static_cast<float>(10.0 * std::log10(meanSquare)));
}

} // namespace

VowelRecognizer::VowelRecognizer(int sampleRate)
    : m_rate(std::clamp(sampleRate, kMinRate, kMaxRate)),
      m_decimation(std::max(1, static_cast<int>(std::ceil(static_cast<float>(m_rate) / kTargetRate)))),
      m_analysisRate(static_cast<float>(m_rate) / static_cast<float>(m_decimation)),
      m_order(std::clamp(static_cast<int>(m_analysisRate / 1000.0f) + 2, kMinOrder, kMaxOrder))
{
    // A fourth-order Butterworth low-pass below the new Nyquist frequency keeps the decimated
    // look-back free of aliases.
    if (m_decimation > 1) {
        const double w0 = 2.0 * std::numbers::pi * 0.42 * m_analysisRate / m_rate;
        const double qs[2] = {0.54119610, 1.30656296};
        for (int s = 0; s < 2; ++s) {
            const double alpha = std::sin(w0) / (2.0 * qs[s]);
            const double c = std::cos(w0);
            const double a0 = 1.0 + alpha;
            Biquad& f = m_lowPass[s];
            f.b0 = static_cast<float>((1.0 - c) / 2.0 / a0);
            f.b1 = static_cast<float>((1.0 - c) / a0);
            f.b2 = f.b0;
            f.a1 = static_cast<float>(-2.0 * c / a0);
            f.a2 = static_cast<float>((1.0 - alpha) / a0);
        }
    }

    const auto windowSize = static_cast<std::size_t>(std::lround(kLookBackSeconds * m_analysisRate));
    m_ring.assign(windowSize, 0.0f);
    m_window.assign(windowSize, 0.0f);
    // The periodicity search keeps a half-rate copy and its prefix energies beside the window.
    m_work.assign(windowSize * 2 + 2, 0.0f);
    m_hamming.resize(windowSize);
    for (std::size_t n = 0; n < windowSize; ++n)
        m_hamming[n] = static_cast<float>(
            0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(windowSize - 1)));

    const float top = std::min(kEnvelopeTopHz, 0.45f * m_analysisRate);
    m_envelopeBins = static_cast<std::size_t>(top / kEnvelopeStepHz) + 1;
    m_binHz = kEnvelopeStepHz;
    const auto taps = static_cast<std::size_t>(m_order + 1);
    m_cosTable.resize(m_envelopeBins * taps);
    m_sinTable.resize(m_envelopeBins * taps);
    for (std::size_t b = 0; b < m_envelopeBins; ++b) {
        const double w = 2.0 * std::numbers::pi * static_cast<double>(b) * m_binHz / m_analysisRate;
        for (std::size_t k = 0; k < taps; ++k) {
            m_cosTable[b * taps + k] = static_cast<float>(std::cos(w * static_cast<double>(k)));
            m_sinTable[b * taps + k] = static_cast<float>(std::sin(w * static_cast<double>(k)));
        }
    }
    m_envelope.assign(m_envelopeBins, 0.0f);
    m_segment = static_cast<std::size_t>(std::lround(kSegmentSeconds * m_analysisRate));
}

void VowelRecognizer::reset()
{
    for (Biquad& f : m_lowPass)
        f.z1 = f.z2 = 0.0f;
    m_phase = 0;
    std::fill(m_ring.begin(), m_ring.end(), 0.0f);
    m_ringPos = 0;
    m_filled = 0;
    m_blockCount = 0;
    m_lastVoicedDb = kFloorDb;
    m_previousVoiced = false;
    m_closureMs = -1.0f;
    m_frame = VowelFrame{};
}

void VowelRecognizer::push(float sample)
{
    if (m_decimation > 1) {
        sample = m_lowPass[1].run(m_lowPass[0].run(sample));
        if (++m_phase < m_decimation)
            return;
        m_phase = 0;
    }
    m_ring[m_ringPos] = sample;
    m_ringPos = (m_ringPos + 1) % m_ring.size();
    m_filled = std::min(m_filled + 1, m_ring.size());
    ++m_blockPushed;
}

void VowelRecognizer::noteBlock(std::size_t length)
{
    if (length == 0)
        return;
    length = std::min(length, m_window.size());
    if (m_blockCount > 0 && m_blockLengths[m_blockCount - 1] < m_segment) {
        std::size_t& newest = m_blockLengths[m_blockCount - 1];
        newest = std::min(newest + length, m_window.size());
        return;
    }
    if (m_blockCount == kBlockSlots) {
        std::copy(m_blockLengths + 1, m_blockLengths + kBlockSlots, m_blockLengths);
        --m_blockCount;
    }
    m_blockLengths[m_blockCount++] = length;
}

const VowelFrame& VowelRecognizer::process(const float* samples, std::size_t frames, int channels)
{
    channels = std::max(1, channels);
    m_blockPushed = 0;
    double sum = 0.0;
    if (samples) {
        const float share = 1.0f / static_cast<float>(channels);
        for (std::size_t i = 0; i < frames; ++i) {
            float mono = 0.0f;
            for (int c = 0; c < channels; ++c)
                mono += samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            mono *= share;
            // Far beyond full scale is taken as that far, so the filters stay finite.
            mono = std::isfinite(mono) ? std::clamp(mono, -kMaxSample, kMaxSample) : 0.0f;
            sum += static_cast<double>(mono) * mono;
            push(mono);
        }
    } else {
        frames = 0;
    }
    noteBlock(m_blockPushed);
    const float levelDb = frames > 0 ? toDb(sum / static_cast<double>(frames)) : kFloorDb;
    analyse(levelDb, 1000.0f * static_cast<float>(frames) / static_cast<float>(m_rate));
    return m_frame;
}

void VowelRecognizer::analyse(float blockLevelDb, float blockMs)
{
    const std::size_t n = m_window.size();
    // The look-back in time order, without its mean.
    const std::size_t missing = n - m_filled;
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = i < missing ? 0.0f : m_ring[(m_ringPos + i) % n];
        m_window[i] = x;
        mean += x;
    }
    mean /= static_cast<double>(n);
    double energy = 0.0, lowBand = 0.0, highBand = 0.0;
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < n; ++i) {
        m_window[i] -= static_cast<float>(mean);
        energy += static_cast<double>(m_window[i]) * m_window[i];
        if (i > 0) {
            const double s = m_window[i] + m_window[i - 1];
            const double d = m_window[i] - m_window[i - 1];
            lowBand += s * s;
            highBand += d * d;
            if ((m_window[i] >= 0.0f) != (m_window[i - 1] >= 0.0f))
                ++crossings;
        }
    }
    const float windowDb = toDb(energy / static_cast<double>(n));

    VowelFrame frame;
    frame.levelDb = blockLevelDb;
    // Quiet blocks, and blocks far quieter than the look-back they end, carry no vowel.
    const float levelFactor = clamp01((blockLevelDb + 55.0f) / 15.0f);
    const float freshness = clamp01((blockLevelDb - windowDb + 15.0f) / 10.0f);
    const float periodic = clamp01((periodicity() - 0.4f) / 0.3f);
    frame.voicing = periodic * levelFactor * freshness;

    const double bands = lowBand + highBand;
    const float highShare = bands > 0.0 ? static_cast<float>(highBand / bands) : 0.0f;
    const float crossingRate = n > 1 ? static_cast<float>(crossings) / static_cast<float>(n - 1) : 0.0f;
    frame.fricative = clamp01((highShare - 0.2f) / 0.2f) * clamp01((crossingRate - 0.12f) / 0.13f) * levelFactor *
                      freshness * (1.0f - periodic);

    if (frame.voicing > 0.0f) {
        float f1 = 0.0f, f2 = 0.0f;
        if (formants(f1, f2)) {
            frame.f1 = f1;
            frame.f2 = f2;
            float weights[VowelCount];
            float total = 0.0f;
            int nearest = 0;
            for (int k = 0; k < VowelCount; ++k) {
                const float d1 = outside(f1, kRegions[k].f1Low, kRegions[k].f1High);
                // Without a second formant only the first one tells the vowels apart.
                const float d2 = f2 > 0.0f ? outside(f2, kRegions[k].f2Low, kRegions[k].f2High) : 0.0f;
                const float d = d1 * d1 + d2 * d2;
                weights[k] = std::exp(-0.5f * d);
                total += weights[k];
                if (weights[k] > weights[nearest])
                    nearest = k;
            }
            for (int k = 0; k < VowelCount; ++k) {
                const float share = total > 1e-30f ? weights[k] / total : (k == nearest ? 1.0f : 0.0f);
                frame.vowels[k] = frame.voicing * share;
            }
        }
    }

    // Lips that close after voice drop the level within one block and keep it low; a burst or
    // new voice, or more than 150 ms, ends the closure.
    const bool voiced = frame.voicing >= 0.5f;
    if (voiced) {
        m_lastVoicedDb = blockLevelDb;
        m_closureMs = -1.0f;
    } else {
        if (m_closureMs < 0.0f) {
            if (m_previousVoiced && blockLevelDb <= m_lastVoicedDb - 18.0f)
                m_closureMs = 0.0f;
        } else {
            m_closureMs += blockMs;
        }
        if (m_closureMs >= 0.0f && (m_closureMs > 150.0f || blockLevelDb > m_lastVoicedDb - 12.0f))
            m_closureMs = -1.0f;
    }
    frame.closure = m_closureMs >= 0.0f ? 1.0f : 0.0f;
    m_previousVoiced = voiced;
    m_frame = frame;
}

// The strongest normalised autocorrelation at a pitch period (70 to 500 Hz) of the look-back,
// searched only past the first dip so that a merely smooth signal does not count as periodic.
float VowelRecognizer::periodicity()
{
    const std::size_t n = m_window.size();
    float* y = m_work.data();
    float* prefix = m_work.data() + n + 1;
    std::size_t m = n;
    float rate = m_analysisRate;
    if (rate > 11000.0f) {
        m = n / 2;
        rate *= 0.5f;
        for (std::size_t i = 0; i < m; ++i)
            y[i] = 0.5f * (m_window[2 * i] + m_window[2 * i + 1]);
    } else {
        std::copy(m_window.begin(), m_window.end(), y);
    }
    prefix[0] = 0.0f;
    for (std::size_t i = 0; i < m; ++i)
        prefix[i + 1] = prefix[i] + y[i] * y[i];
    if (!(prefix[m] > 1e-10f))
        return 0.0f;

    const auto minLag = static_cast<std::size_t>(rate / 500.0f);
    const auto maxLag = std::min(static_cast<std::size_t>(rate / 70.0f), m / 2);
    bool dipped = false;
    float best = 0.0f;
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        float cross = 0.0f;
        for (std::size_t i = 0; i + lag < m; ++i)
            cross += y[i] * y[i + lag];
        const float e1 = prefix[m - lag];
        const float e2 = prefix[m] - prefix[lag];
        const float denominator = std::sqrt(e1 * e2);
        const float rho = denominator > 0.0f ? cross / denominator : 0.0f;
        if (!dipped) {
            dipped = rho < 0.2f;
            continue;
        }
        if (lag >= minLag)
            best = std::max(best, rho);
    }
    return best;
}

// Adds the correlations at lags 0 to the order of one stretch of the look-back, pre-emphasised
// and under a Hamming window of its own length. A stretch too short for the order adds nothing.
void VowelRecognizer::correlate(std::size_t start, std::size_t end, double* r)
{
    const std::size_t length = end - start;
    const auto taps = static_cast<std::size_t>(m_order + 1);
    if (length <= taps)
        return;
    float* x = m_work.data();
    const bool whole = length == m_window.size();
    const double step = 2.0 * std::numbers::pi / static_cast<double>(length - 1);
    for (std::size_t i = start; i < end; ++i) {
        const float w = whole ? m_hamming[i - start]
                              : static_cast<float>(0.54 - 0.46 * std::cos(step * static_cast<double>(i - start)));
        const float emphasised = i > start ? m_window[i] - 0.94f * m_window[i - 1] : m_window[i];
        x[i] = emphasised * w;
    }
    for (std::size_t k = 0; k < taps; ++k) {
        double s = 0.0;
        for (std::size_t i = start + k; i < end; ++i)
            s += static_cast<double>(x[i]) * x[i - k];
        r[k] += s;
    }
}

// The first two peaks of the look-back's linear-prediction envelope.
bool VowelRecognizer::formants(float& f1, float& f2)
{
    // The correlations of the look-back's blocks, newest first, summed: a join of two blocks
    // that were never next to each other would otherwise read as a click spread over the band.
    // What no block covers (the start of a look-back still filling) is fitted as one stretch.
    const int p = m_order;
    double r[kMaxOrder + 1] = {};
    std::size_t end = m_window.size();
    std::size_t block = m_blockCount;
    while (end > 0) {
        std::size_t length = end;
        if (block > 0)
            length = std::min(m_blockLengths[--block], end);
        correlate(end - length, end, r);
        end -= length;
    }
    if (!(r[0] > 1e-12))
        return false;
    r[0] *= 1.0001; // a little white noise keeps the recursion stable

    double a[kMaxOrder + 1] = {1.0};
    double previous[kMaxOrder + 1];
    double error = r[0];
    for (int i = 1; i <= p; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j)
            acc += a[j] * r[i - j];
        const double k = -acc / error;
        std::copy(a, a + i, previous);
        for (int j = 1; j < i; ++j)
            a[j] = previous[j] + k * previous[i - j];
        a[i] = k;
        error *= 1.0 - k * k;
        if (!(error > 0.0))
            return false;
    }

    // |A(e^jw)|^2 on the grid; the envelope's peaks are its minima.
    const auto taps = static_cast<std::size_t>(p + 1);
    float coefficients[kMaxOrder + 1];
    for (std::size_t k = 0; k < taps; ++k)
        coefficients[k] = static_cast<float>(a[k]);
    for (std::size_t b = 0; b < m_envelopeBins; ++b) {
        const float* c = &m_cosTable[b * taps];
        const float* s = &m_sinTable[b * taps];
        float re = 0.0f, im = 0.0f;
        for (std::size_t k = 0; k < taps; ++k) {
            re += coefficients[k] * c[k];
            im += coefficients[k] * s[k];
        }
        m_envelope[b] = re * re + im * im;
    }

    float peaks[2];
    int found = 0;
    const auto first = std::max<std::size_t>(1, static_cast<std::size_t>(kLowestFormantHz / m_binHz));
    for (std::size_t b = first; b + 1 < m_envelopeBins && found < 2; ++b) {
        const float here = m_envelope[b];
        if (here < m_envelope[b - 1] && here <= m_envelope[b + 1]) {
            // A parabola through the three bins places the peak between them.
            const float left = m_envelope[b - 1], right = m_envelope[b + 1];
            const float curvature = left - 2.0f * here + right;
            const float offset = curvature > 0.0f ? 0.5f * (left - right) / curvature : 0.0f;
            peaks[found++] = (static_cast<float>(b) + std::clamp(offset, -0.5f, 0.5f)) * m_binHz;
        }
    }
    if (found == 0)
        return false;
    f1 = peaks[0];
    f2 = found > 1 ? peaks[1] : 0.0f;
    return true;
}

} // namespace Vexalo::Orvena::Vowels
