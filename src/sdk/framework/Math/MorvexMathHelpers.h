#pragma once
#include "sdk/framework/Math/MorvexVec2.h"

namespace Vexalo::Morvex::Framework::MorvexMathHelpers {

// All in single precision.
inline constexpr float Pi = 3.1415927f;

int ClampInt(int value, int min, int max);
// A NaN value comes back unchanged.
float ClampFloat(float value, float min, float max);
float SquareRoot(float value);
float DegreesToRadians(float degrees);
float RadiansToDegrees(float radians);
// Signed angle from one direction to another, wrapped into [-pi, pi].
float AngleBetween(const MorvexVec2& from, const MorvexVec2& to);
float AngleBetweenDegrees(const MorvexVec2& from, const MorvexVec2& to);
// (sin, cos): x is the sine, y the cosine.
MorvexVec2 RadiansToDirection(float angle);
// Remainder with the sign of the dividend; NaN, with a warning, where there is none.
float ModF(float dividend, float divisor);
float SolveQuadratic(float a, float b, float c);
// A root of a*t^3 + b*t^2 + c*t + d in [0, 1], as the time of a cubic Bezier segment.
float SolveCubicUnit(float a, float b, float c, float d);

} // namespace Vexalo::Morvex::Framework::MorvexMathHelpers
