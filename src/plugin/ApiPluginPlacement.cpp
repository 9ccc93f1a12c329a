#include "plugin/ApiPluginPlacement.h"

#include <cmath>
#include <numbers>

namespace Vexalo::Orvena::Viza {

QMatrix4x4 viewFromTransform(const QMatrix4x4& localMatrix, const QMatrix4x4& mvpMatrix)
{
    bool invertible = false;
    const QMatrix4x4 localInverse = localMatrix.inverted(&invertible);
    if (!invertible)
        return {};
    const QMatrix4x4 view = mvpMatrix * localInverse;
    view.inverted(&invertible);
    return invertible ? view : QMatrix4x4();
}

float wrappedAngle(float radians)
{
    constexpr double turn = 2.0 * std::numbers::pi;
    const double wrapped = radians - std::floor((radians + std::numbers::pi) / turn) * turn;
    // Rounding can land exactly on +π; that is -π.
    return wrapped >= std::numbers::pi ? float(wrapped - turn) : float(wrapped);
}

Placement placementOf(const Framework::InterpolatedTransform2D& transform, const QMatrix4x4& localMatrix,
                      const QMatrix4x4& mvpMatrix)
{
    const QMatrix4x4 m = viewFromTransform(localMatrix, mvpMatrix) * transform.matrix();
    const Framework::TransformWithAspect decomposed = Framework::Transform2D::fromMatrixWithAspect(m);
    const Framework::Transform2D& t = decomposed.transform;
    Placement at;
    at.positionX = decomposed.aspect != 0.0f ? t.x / decomposed.aspect : t.x;
    at.positionY = t.y;
    at.scale = t.scale;
    at.rotation = float(wrappedAngle(t.angle) * 180.0 / std::numbers::pi);
    if (!std::isfinite(at.positionX) || !std::isfinite(at.positionY) || !std::isfinite(at.scale) ||
        !std::isfinite(at.rotation)) {
        // What the transform itself holds, rather than NaN in an answer.
        const Framework::Transform2D own = transform.currentTransform();
        at = {own.x, own.y, own.scale, float(wrappedAngle(own.angle) * 180.0 / std::numbers::pi)};
    }
    return at;
}

} // namespace Vexalo::Orvena::Viza
