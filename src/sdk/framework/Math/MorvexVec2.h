#pragma once

namespace Vexalo::Morvex::Framework {

// Plain pair of floats; arrays of it have the layout of float pairs, so the core's vertex
// and texture-coordinate arrays can be read as arrays of it. Sums are formed y term first,
// which fixes the single-precision results.
struct MorvexVec2
{
    float x = 0.0f;
    float y = 0.0f;

    MorvexVec2() = default;
    MorvexVec2(float x_, float y_) : x(x_), y(y_) {}

    MorvexVec2& operator*=(const MorvexVec2& b);
    MorvexVec2& operator*=(float s);
    MorvexVec2& operator+=(const MorvexVec2& b);
    MorvexVec2& operator-=(const MorvexVec2& b);
    MorvexVec2& operator/=(const MorvexVec2& b);
    MorvexVec2& operator/=(float s);

    float DotProduct(const MorvexVec2& b) const;
    float DistanceTo(const MorvexVec2& b) const;
    float Length() const;
    // No guard: the zero vector becomes (NaN, NaN).
    void ScaleToUnit();
};

bool operator==(const MorvexVec2& a, const MorvexVec2& b);
bool operator!=(const MorvexVec2& a, const MorvexVec2& b);
MorvexVec2 operator*(const MorvexVec2& a, float s);
MorvexVec2 operator*(float s, const MorvexVec2& a);
MorvexVec2 operator+(const MorvexVec2& a, const MorvexVec2& b);
MorvexVec2 operator-(const MorvexVec2& a, const MorvexVec2& b);
MorvexVec2 operator/(const MorvexVec2& a, float s);

} // namespace Vexalo::Morvex::Framework
