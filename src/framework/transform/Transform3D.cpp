#include "framework/transform/Transform3D.h"

#include <cmath>

#include <QGenericMatrix>
#include <QQuaternion>

namespace Vexalo::Orvena::Framework {

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTolerance = 1e-5f;

float determinant(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return QVector3D::dotProduct(a, QVector3D::crossProduct(b, c));
}
} // namespace

void Transform3D::setFromMatrix(const QMatrix4x4& m)
{
    const QVector3D c1(m(0, 0), m(1, 0), m(2, 0));
    const QVector3D c2(m(0, 1), m(1, 1), m(2, 1));
    const QVector3D c3(m(0, 2), m(1, 2), m(2, 2));

    QVector3D q1 = c1;
    QVector3D q2 = c2;
    QVector3D q3 = c3;
    const bool isRotation = std::abs(determinant(c1, c2, c3) - 1.0f) <= kTolerance &&
                            std::abs(c1.lengthSquared() - 1.0f) <= kTolerance &&
                            std::abs(c2.lengthSquared() - 1.0f) <= kTolerance &&
                            std::abs(c3.lengthSquared() - 1.0f) <= kTolerance;
    if (isRotation) {
        scale = QVector3D(1.0f, 1.0f, 1.0f);
    } else {
        q1 = c1.normalized();
        q2 = (c2 - QVector3D::dotProduct(q1, c2) * q1).normalized();
        q3 = (c3 - QVector3D::dotProduct(q1, c3) * q1 - QVector3D::dotProduct(q2, c3) * q2).normalized();
        if (determinant(q1, q2, q3) < 0.0f) {
            q1 = -q1;
            q2 = -q2;
            q3 = -q3;
        }
        scale = QVector3D(QVector3D::dotProduct(q1, c1), QVector3D::dotProduct(q2, c2), QVector3D::dotProduct(q3, c3));
    }

    const float values[9] = {q1.x(), q2.x(), q3.x(), q1.y(), q2.y(), q3.y(), q1.z(), q2.z(), q3.z()};
    const QMatrix3x3 rotationMatrix(values);
    rotation = QQuaternion::fromRotationMatrix(rotationMatrix).toEulerAngles() * kRadiansPerDegree;
    translation = QVector3D(m(0, 3), m(1, 3), m(2, 3));
}

QMatrix4x4 Transform3D::toMatrix() const
{
    constexpr float degreesPerRadian = 57.29578f;
    QMatrix4x4 m;
    m.translate(translation);
    m.rotate(QQuaternion::fromEulerAngles(rotation * degreesPerRadian));
    m.scale(scale);
    return m;
}

} // namespace Vexalo::Orvena::Framework
