#include "online/collaboration/CommonData.h"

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

void quantize(const float* values, const float* minimum, const float* range, qint16* out, qsizetype count)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Step for step as quantizeOver: the same division, clamps and rounding, four at a time.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 steps = _mm_set1_ps(65535.0f);
    const __m128 offset = _mm_set1_ps(32768.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    for (; i + 8 <= count; i += 8) {
        __m128i wholes[2];
        for (int k = 0; k < 2; ++k) {
            const qsizetype at = i + 4 * k;
            __m128 t = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(values + at), _mm_loadu_ps(minimum + at)),
                                  _mm_loadu_ps(range + at));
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(wholes[0], wholes[1]));
    }
#endif
    for (; i < count; ++i)
        out[i] = quantizeOver(values[i], minimum[i], range[i]);
}

float dequantize(qint16 step, float minimum, float maximum)
{
    return (static_cast<float>(step) + 32768.0f) / 65535.0f * (maximum - minimum) + minimum;
}

} // namespace Vexalo::Orvena::Viza::Collaboration
