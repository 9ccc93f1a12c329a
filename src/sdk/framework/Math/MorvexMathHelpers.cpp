#include "sdk/framework/Math/MorvexMathHelpers.h"

#include <cmath>
#include <limits>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::MorvexMathHelpers {

namespace {
constexpr float kEpsilon = 1e-5f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

float clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// Cardano candidates within 0.51 of 0.5 are taken, so roots slightly outside [0, 1] pass.
bool nearUnit(float candidate)
{
    return std::fabs(candidate - 0.5f) < 0.51f;
}
} // namespace

int ClampInt(int value, int min, int max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float ClampFloat(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float SquareRoot(float value)
{
    return std::sqrt(value);
}

float DegreesToRadians(float degrees)
{
    return degrees / 180.0f * Pi;
}

float RadiansToDegrees(float radians)
{
    return radians * 180.0f / Pi;
}

float AngleBetween(const MorvexVec2& from, const MorvexVec2& to)
{
    float angle = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    while (angle < -Pi)
        angle += kTwoPi;
    while (angle > Pi)
        angle -= kTwoPi;
    return angle;
}

float AngleBetweenDegrees(const MorvexVec2& from, const MorvexVec2& to)
{
    const float degrees = RadiansToDegrees(AngleBetween(from, to));
    return to.x - from.x > 0.0f ? -degrees : degrees;
}

MorvexVec2 RadiansToDirection(float angle)
{
    return {std::sin(angle), std::cos(angle)};
}

float ModF(float dividend, float divisor)
{
    // An infinite divisor would also give NaN below; it is reported like the other cases.
    if (!std::isfinite(dividend) || divisor == 0.0f || std::isnan(divisor) || std::isinf(divisor)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]dividend: %f, divisor: %f ModF() returns 'NaN'.\n",
                                  static_cast<double>(dividend), static_cast<double>(divisor));
        return std::numeric_limits<float>::quiet_NaN();
    }
    const float a = std::fabs(dividend);
    const float b = std::fabs(divisor);
    return std::copysign(a - std::floor(a / b) * b, dividend);
}

float SolveQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < kEpsilon) {
        if (std::fabs(b) < kEpsilon)
            return -c;
        return -c / b;
    }
    return -(std::sqrt(b * b - 4.0f * a * c) + b) / (2.0f * a);
}

float SolveCubicUnit(float a, float b, float c, float d)
{
    if (std::fabs(a) < kEpsilon)
        return clamp01(SolveQuadratic(b, c, d));

    const float B = b / a;
    const float C = c / a;
    const float D = d / a;
    const float p = (3.0f * C - B * B) / 3.0f;
    const float q = (2.0f * B * B * B - 9.0f * B * C + 27.0f * D) / 27.0f;
    const float h = q / 2.0f;
    const float p3 = p / 3.0f;
    const float disc = p3 * p3 * p3 + h * h;
    const float s = B / 3.0f;

    if (disc < 0.0f) {
        const float mp3 = -p / 3.0f;
        const float m = mp3 * mp3 * mp3;
        const float r = std::sqrt(m);
        float cosine = -q / (2.0f * r);
        cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
        const float phi = std::acos(cosine);
        const float k = 2.0f * std::cbrt(r);
        const float first = k * std::cos(phi / 3.0f) - s;
        if (nearUnit(first))
            return clamp01(first);
        const float second = k * std::cos((phi + kTwoPi) / 3.0f) - s;
        if (nearUnit(second))
            return clamp01(second);
        return clamp01(k * std::cos((phi + kFourPi) / 3.0f) - s);
    }
    if (disc == 0.0f) {
        const float u = h < 0.0f ? std::cbrt(-h) : -std::cbrt(h);
        const float candidate = 2.0f * u - s;
        if (nearUnit(candidate))
            return clamp01(candidate);
        return clamp01(-u - s);
    }
    const float w = std::sqrt(disc);
    return clamp01(std::cbrt(w - h) - std::cbrt(w + h) - s);
}

} // namespace Vexalo::Morvex::Framework::MorvexMathHelpers
