#pragma once
#include <QMatrix4x4>

#include "framework/transform/InterpolatedTransform2D.h"

namespace Vexalo::Orvena::Viza {

// Where an object stands in its scene view as plug-ins see it: the horizontal position without
// the view's aspect factor, the scale, and the rotation in degrees in [-180, 180).
struct Placement
{
    float positionX = 0.0f;
    float positionY = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
};

// The matrix from the object's animated transform to the view: renderer × local⁻¹. Identity
// when the local matrix cannot be inverted (a scale of 0), so the object keeps being reported
// and moved by its transform's own values instead of by NaN.
QMatrix4x4 viewFromTransform(const QMatrix4x4& localMatrix, const QMatrix4x4& mvpMatrix);

// The placement of an object with this animated transform, local and renderer matrices.
Placement placementOf(const Framework::InterpolatedTransform2D& transform, const QMatrix4x4& localMatrix,
                      const QMatrix4x4& mvpMatrix);

// An angle in radians brought into [-π, π).
float wrappedAngle(float radians);

} // namespace Vexalo::Orvena::Viza
