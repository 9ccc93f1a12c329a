#include "sdk/framework/Math/MorvexVec2.h"

#include <cmath>

#include "sdk/framework/Math/MorvexMathHelpers.h"

namespace Vexalo::Morvex::Framework {

MorvexVec2& MorvexVec2::operator*=(const MorvexVec2& b)
{
    x *= b.x;
    y *= b.y;
    return *this;
}

MorvexVec2& MorvexVec2::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

MorvexVec2& MorvexVec2::operator+=(const MorvexVec2& b)
{
    x += b.x;
    y += b.y;
    return *this;
}

MorvexVec2& MorvexVec2::operator-=(const MorvexVec2& b)
{
    x -= b.x;
    y -= b.y;
    return *this;
}

MorvexVec2& MorvexVec2::operator/=(const MorvexVec2& b)
{
    x /= b.x;
    y /= b.y;
    return *this;
}

MorvexVec2& MorvexVec2::operator/=(float s)
{
    x /= s;
    y /= s;
    return *this;
}

float MorvexVec2::DotProduct(const MorvexVec2& b) const
{
    return y * b.y + x * b.x;
}

float MorvexVec2::DistanceTo(const MorvexVec2& b) const
{
    const float dy = y - b.y;
    const float dx = x - b.x;
    return MorvexMathHelpers::SquareRoot(dy * dy + dx * dx);
}

float MorvexVec2::Length() const
{
    return MorvexMathHelpers::SquareRoot(y * y + x * x);
}

void MorvexVec2::ScaleToUnit()
{
    const float length = std::pow(y * y + x * x, 0.5f);
    x = x / length;
    y = y / length;
}

bool operator==(const MorvexVec2& a, const MorvexVec2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator!=(const MorvexVec2& a, const MorvexVec2& b)
{
    return !(a == b);
}

MorvexVec2 operator*(const MorvexVec2& a, float s)
{
    return {a.x * s, a.y * s};
}

MorvexVec2 operator*(float s, const MorvexVec2& a)
{
    return {a.x * s, a.y * s};
}

MorvexVec2 operator+(const MorvexVec2& a, const MorvexVec2& b)
{
    return {a.x + b.x, a.y + b.y};
}

MorvexVec2 operator-(const MorvexVec2& a, const MorvexVec2& b)
{
    return {a.x - b.x, a.y - b.y};
}

MorvexVec2 operator/(const MorvexVec2& a, float s)
{
    return {a.x / s, a.y / s};
}

} // namespace Vexalo::Morvex::Framework
