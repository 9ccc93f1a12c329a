#include "framework/transform/InterpolatedTransform2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vexalo::Orvena::Framework {

InterpolatedTransform2D::InterpolatedTransform2D(QObject* parent) : QObject(parent) {}

Transform2D InterpolatedTransform2D::currentTransform() const
{
    if (duration == 0.0f || elapsed >= duration)
        return target;
    if (elapsed <= 0.0f)
        return start;
    const float progress = std::clamp(elapsed / duration, 0.0f, 1.0f);
    const auto eased = static_cast<float>(QEasingCurve(easing).valueForProgress(progress));
    return absolute ? Transform2D::lerp(start, target, eased) : Transform2D::interpolate(start, target, eased);
}

QMatrix4x4 InterpolatedTransform2D::matrix() const
{
    return currentTransform().toMatrix();
}

bool InterpolatedTransform2D::isAnimating() const
{
    return duration > elapsed;
}

void InterpolatedTransform2D::begin(float durationMs, QEasingCurve::Type easingType)
{
    const Transform2D current = currentTransform();
    start = current;
    if (absolute)
        target = current;
    duration = durationMs;
    easing = easingType;
    elapsed = 0.0f;
}

void InterpolatedTransform2D::emitWhenImmediate()
{
    if (duration == 0.0f)
        emit matrixChanged(matrix());
}

Transform2D InterpolatedTransform2D::stepBase() const
{
    return absolute ? currentTransform() : target;
}

bool InterpolatedTransform2D::take(const Transform2D& goal, bool absoluteGoal, float durationMs,
                                   QEasingCurve::Type easingType)
{
    if (!isPlaceable(goal) || !std::isfinite(durationMs))
        return false;
    begin(durationMs, easingType);
    absolute = absoluteGoal;
    target = goal;
    emitWhenImmediate();
    return true;
}

bool InterpolatedTransform2D::setTransform(const Transform2D& transform, float durationMs,
                                           QEasingCurve::Type easingType)
{
    return take(transform, true, durationMs, easingType);
}

bool InterpolatedTransform2D::translate(const QVector2D& delta, float durationMs, QEasingCurve::Type easingType)
{
    return take(stepBase().translated(delta), false, durationMs, easingType);
}

bool InterpolatedTransform2D::rotate(float angle, const QVector2D& centre, float durationMs,
                                     QEasingCurve::Type easingType)
{
    return take(stepBase().rotated(angle, centre), false, durationMs, easingType);
}

bool InterpolatedTransform2D::zoom(float factor, const QVector2D& centre, float durationMs,
                                   QEasingCurve::Type easingType)
{
    return take(stepBase().scaled(factor, centre), false, durationMs, easingType);
}

void InterpolatedTransform2D::advance(float ms)
{
    if (ms == 0.0f || !isAnimating())
        return;
    elapsed += ms;
    emit matrixChanged(matrix());
}

float InterpolatedTransform2D::normalizeAngle()
{
    setTransform(currentTransform(), 0.0f, QEasingCurve::Linear);
    constexpr float pi = std::numbers::pi_v<float>;
    const float turns = std::floor((target.angle + pi) / (2.0f * pi)) * (2.0f * pi);
    target.angle -= turns;
    return turns;
}

} // namespace Vexalo::Orvena::Framework
