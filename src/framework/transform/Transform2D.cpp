#include "framework/transform/Transform2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vexalo::Orvena::Framework {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTwoPi = 6.2831855f;

float wrapAngle(float x)
{
    return x - std::floor(x / kTwoPi) * kTwoPi;
}
} // namespace

QMatrix4x4 Transform2D::toMatrix() const
{
    QMatrix4x4 m;
    m.translate(x, y, 0.0f);
    m.rotate(angle * kDegreesPerRadian, 0.0f, 0.0f, 1.0f);
    m.scale(scale, scale);
    return m;
}

void Transform2D::setFromMatrix(const QMatrix4x4& m)
{
    const float c = m(0, 0);
    const float s = m(1, 0);
    scale = std::sqrt(c * c + s * s);
    angle = scale != 0.0f ? std::atan2(s, c) : 0.0f;
    x = m(0, 3);
    y = m(1, 3);
}

Transform2D Transform2D::fromMatrix(const QMatrix4x4& m)
{
    Transform2D t;
    t.setFromMatrix(m);
    return t;
}

TransformWithAspect Transform2D::fromMatrixWithAspect(const QMatrix4x4& m)
{
    const float aspect = std::abs(m(0, 0)) > std::abs(m(0, 1)) ? m(1, 1) / m(0, 0) : -m(1, 0) / m(0, 1);
    QMatrix4x4 s;
    s.scale(aspect, 1.0f);
    return {fromMatrix(s * m), aspect};
}

QMatrix4x4 Transform2D::toMatrixWithAspect(const Transform2D& t, float aspect)
{
    QMatrix4x4 s;
    s.scale(1.0f / aspect, 1.0f);
    return s * t.toMatrix();
}

Transform2D Transform2D::translated(const QVector2D& delta) const
{
    Transform2D t = *this;
    t.x += delta.x();
    t.y += delta.y();
    return t;
}

Transform2D Transform2D::rotated(float delta, const QVector2D& centre) const
{
    const float vx = x - centre.x();
    const float vy = y - centre.y();
    const float r = std::sqrt(vx * vx + vy * vy);
    const float phi = std::atan2(vy, vx);
    Transform2D t = *this;
    t.angle += delta;
    t.x = centre.x() + r * std::cos(phi + delta);
    t.y = centre.y() + r * std::sin(phi + delta);
    return t;
}

Transform2D Transform2D::scaled(float factor, const QVector2D& centre) const
{
    Transform2D t = *this;
    t.scale *= factor;
    t.x = centre.x() + factor * (x - centre.x());
    t.y = centre.y() + factor * (y - centre.y());
    return t;
}

Transform2D Transform2D::lerp(const Transform2D& a, const Transform2D& b, float t)
{
    return {a.scale + (b.scale - a.scale) * t, a.angle + (b.angle - a.angle) * t, a.x + (b.x - a.x) * t,
            a.y + (b.y - a.y) * t};
}

Transform2D Transform2D::interpolate(const Transform2D& a, const Transform2D& b, float t)
{
    const bool sameAngle =
        std::abs(a.angle - b.angle) * 100000.0f <= std::min(std::abs(a.angle), std::abs(b.angle));
    if (sameAngle || qFuzzyCompare(QVector2D(a.x, a.y), QVector2D(b.x, b.y)))
        return lerp(a, b, t);

    const float delta = b.angle - a.angle;
    const QVector2D d(b.x - a.x, b.y - a.y);
    const float length = d.length();
    const QVector2D mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const QVector2D normal = QVector2D(-d.y(), d.x()).normalized();
    // The fixed point of the rotation by delta that carries a's translation onto b's.
    const QVector2D pivot =
        mid + normal * (length * 0.5f) * std::tan((std::numbers::pi_v<float> - delta) * 0.5f);
    Transform2D result = a.rotated(delta * t, pivot);
    result.scale = a.scale + (b.scale - a.scale) * t;
    return result;
}

float lerpAngle(float a, float b, float t)
{
    a = wrapAngle(a);
    b = wrapAngle(b);
    if (std::abs(b - a) * kDegreesPerRadian <= 180.0f)
        return a + (b - a) * t;
    if (a < b)
        a += kTwoPi;
    else
        b += kTwoPi;
    return wrapAngle(a + (b - a) * t);
}

bool isFinite(const Transform2D& t)
{
    return std::isfinite(t.scale) && std::isfinite(t.angle) && std::isfinite(t.x) && std::isfinite(t.y);
}

bool isFinite(const QMatrix4x4& m)
{
    const float* cells = m.constData();
    return std::all_of(cells, cells + 16, [](float cell) { return std::isfinite(cell); });
}

bool isFinite(const QVector2D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y());
}

bool isPlaceable(float value)
{
    return std::abs(value) <= maxPlacement;
}

bool isPlaceable(const QVector2D& v)
{
    return isPlaceable(v.x()) && isPlaceable(v.y());
}

bool isPlaceable(const QMatrix4x4& m)
{
    const float* cells = m.constData();
    return std::all_of(cells, cells + 16, [](float cell) { return isPlaceable(cell); });
}

bool isPlaceable(const Transform2D& t)
{
    return isPlaceable(t.scale) && std::isfinite(t.angle) && isPlaceable(t.x) && isPlaceable(t.y);
}

} // namespace Vexalo::Orvena::Framework
