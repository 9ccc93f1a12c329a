#include "online/collaboration/CommonData.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vexalo::Orvena::Viza::Collaboration {

namespace {

qint16 quantizeOver(float value, float minimum, float range)
{
    float t = (value - minimum) / range;
    if (t > 1.0f)
        t = 1.0f;
    // A NaN (also 0/0 for an empty range) fails the comparison and becomes 0.
    if (!(t >= 0.0f))
        t = 0.0f;
    // Halves away from zero, as lround does, without its call: the fraction is exact here.
    const float step = t * 65535.0f - 32768.0f;
    int whole = static_cast<int>(step);
    const float fraction = step - static_cast<float>(whole);
    // Without branches: which way a fraction goes is as good as random, and a mispredicted jump
    // costs more than the rest of the step.
    whole += int(fraction >= 0.5f) - int(fraction <= -0.5f);
    return static_cast<qint16>(whole);
}

} // namespace

qint16 quantize(float value, float minimum, float maximum)
{
    return quantizeOver(value, minimum, maximum - minimum);
}

#if defined(__SSE2__)
namespace {

// How the third array gives each value's range: as the range itself, as the maximum (the range
// is then taken as maximum - minimum, as the single form does), or not at all for [0, 1].
enum class Over { Range, Maximum, Unit };

// Step for step as quantizeOver: the same division, clamps and rounding, eight at a time. Over
// the unit range the subtraction of 0 and the division by 1 change no value and are left out.
// Always inlined into the loops below: as a call, with its constants set up again each time, it
// cost about as much as its steps.
template <Over over>
[[gnu::always_inline]] inline void quantizeEight(const float* values, const float* minimum, const float* range,
                                                 qint16* out)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 steps = _mm_set1_ps(65535.0f);
    const __m128 offset = _mm_set1_ps(32768.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    __m128i wholes[2];
    for (int k = 0; k < 2; ++k) {
        const int at = 4 * k;
        __m128 t = _mm_loadu_ps(values + at);
        if constexpr (over != Over::Unit) {
            const __m128 low = _mm_loadu_ps(minimum + at);
            __m128 width = _mm_loadu_ps(range + at);
            if constexpr (over == Over::Maximum)
                width = _mm_sub_ps(width, low);
            t = _mm_div_ps(_mm_sub_ps(t, low), width);
        }
        // Above 1 becomes 1 and a NaN stays one; then anything not at least 0 (NaN too) is 0.
        t = _mm_min_ps(one, t);
        t = _mm_and_ps(_mm_cmpge_ps(t, zero), t);
        const __m128 step = _mm_sub_ps(_mm_mul_ps(t, steps), offset);
        __m128i whole = _mm_cvttps_epi32(step);
        const __m128 fraction = _mm_sub_ps(step, _mm_cvtepi32_ps(whole));
        // A true comparison is -1: subtracting it adds one, adding it takes one away.
        whole = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(fraction, half)));
        whole = _mm_add_epi32(whole, _mm_castps_si128(_mm_cmple_ps(fraction, minusHalf)));
        wholes[k] = whole;
    }
    // Every step lies within 16 bits, so the saturating pack changes none.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(wholes[0], wholes[1]));
}

template <Over over>
void quantizeAll(const float* values, const float* minimum, const float* range, qint16* out, qsizetype count)
{
    if (count >= 8) {
        qsizetype i = 0;
        for (; i + 8 <= count; i += 8)
            quantizeEight<over>(values + i, minimum + i, range + i, out + i);
        // The rest as a block ending at the last value: the few it takes again come out the same.
        if (i < count)
            quantizeEight<over>(values + count - 8, minimum + count - 8, range + count - 8, out + count - 8);
        return;
    }
    if (count <= 0)
        return;
    // Fewer than a block: padded with values of their own, as a division one at a time costs
    // more than the whole block.
    const auto n = static_cast<std::size_t>(count);
    float v[8] = {}, m[8] = {}, r[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    qint16 steps[8];
    std::copy_n(values, n, v);
    if constexpr (over != Over::Unit) {
        std::copy_n(minimum, n, m);
        std::copy_n(range, n, r);
    }
    quantizeEight<over>(v, m, r, steps);
    std::copy_n(steps, n, out);
}

} // namespace
#endif

void quantize(const float* values, const float* minimum, const float* range, qint16* out, qsizetype count)
{
#if defined(__SSE2__)
    quantizeAll<Over::Range>(values, minimum, range, out, count);
#else
    for (qsizetype i = 0; i < count; ++i)
        out[i] = quantizeOver(values[i], minimum[i], range[i]);
#endif
}

void quantizeBetween(const float* values, const float* minimum, const float* maximum, qint16* out, qsizetype count)
{
#if defined(__SSE2__)
    quantizeAll<Over::Maximum>(values, minimum, maximum, out, count);
#else
    for (qsizetype i = 0; i < count; ++i)
        out[i] = quantize(values[i], minimum[i], maximum[i]);
#endif
}

void quantizeUnit(const float* values, qint16* out, qsizetype count)
{
#if defined(__SSE2__)
    quantizeAll<Over::Unit>(values, nullptr, nullptr, out, count);
#else
    for (qsizetype i = 0; i < count; ++i)
        out[i] = quantizeOver(values[i], 0.0f, 1.0f);
#endif
}

float dequantize(qint16 step, float minimum, float maximum)
{
    return (static_cast<float>(step) + 32768.0f) / 65535.0f * (maximum - minimum) + minimum;
}

} // namespace Vexalo::Orvena::Viza::Collaboration
