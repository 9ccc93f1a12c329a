#pragma once
#include <QVector3D>

namespace Vexalo::Orvena::Mocopi {

// The angle helpers of the body mapping, in radians and in float.

// The angle between two directions. The cosine is held to [-1, 1], so two parallel unit
// vectors that rounding pushed just past 1 give 0 instead of NaN; a zero vector gives π/2.
float angleBetween(const QVector3D& a, const QVector3D& b);
// The angle of v from ref, seen in the plane of ref and toward: positive on toward's side.
float signedPlaneAngle(const QVector3D& ref, const QVector3D& v, const QVector3D& toward);
// The angle of the 2D direction (x, y) from the x axis, negative unless y > 0; (0, 0) gives -π/2.
float planarAngle(float x, float y);
// How dir turns about axis.
float twist(const QVector3D& axis, const QVector3D& dir);
// Degrees into (-180, 180].
float wrapDegrees(float degrees);

} // namespace Vexalo::Orvena::Mocopi
