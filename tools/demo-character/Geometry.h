#pragma once
// Small value types in model units: the generator authors every shape and deformation in
// canvas space (x to the right, y downwards, origin at the canvas centre).
#include <algorithm>
#include <cmath>

namespace demo {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float v)
{
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Axis-aligned rectangle [x0, x1] x [y0, y1].
struct Rect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    // Point at fractions (u, v) of the rectangle.
    Vec2 at(float u, float v) const { return {x0 + u * width(), y0 + v * height()}; }
    // Fractions of a point within the rectangle (the inverse of at()).
    Vec2 fractionOf(Vec2 p) const { return {(p.x - x0) / width(), (p.y - y0) / height()}; }
    Rect grown(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};

inline Rect unite(const Rect& a, const Rect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline Rect intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline constexpr float kPi = 3.14159265f;

}  // namespace demo
