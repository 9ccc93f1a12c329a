#include "tracking/mobile/mocopi/BodyMath.h"

#include <algorithm>
#include <cmath>

#include <QMatrix4x4>
#include <QVector2D>

namespace Vexalo::Orvena::Mocopi {

float angleBetween(const QVector3D& a, const QVector3D& b)
{
    const float cosine = QVector3D::dotProduct(a.normalized(), b.normalized());
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

float signedPlaneAngle(const QVector3D& ref, const QVector3D& v, const QVector3D& toward)
{
    const QVector3D r = ref.normalized();
    const QVector3D t = toward - QVector3D::dotProduct(toward, r) * r;
    const QVector3D n = QVector3D::crossProduct(ref, t).normalized();
    const QVector3D w = v - QVector3D::dotProduct(v, n) * n;
    const float angle = angleBetween(ref, w);
    return QVector3D::dotProduct(w, t) < 0.0f ? -angle : angle;
}

float planarAngle(float x, float y)
{
    const QVector2D d = QVector2D(x, y).normalized();
    const float angle = std::acos(std::clamp(d.x(), -1.0f, 1.0f));
    return y > 0.0f ? angle : -angle;
}

float twist(const QVector3D& axis, const QVector3D& dir)
{
    QMatrix4x4 m;
    m.lookAt(QVector3D(0.0f, 0.0f, 0.0f), axis, QVector3D(0.0f, 0.0f, 1.0f));
    const QVector3D q = m.map(dir);
    return planarAngle(q.y(), q.x());
}

float wrapDegrees(float degrees)
{
    const float b = std::fmod(degrees, 360.0f);
    if (b > 180.0f)
        return b - 360.0f;
    if (b <= -180.0f)
        return b + 360.0f;
    return b;
}

} // namespace Vexalo::Orvena::Mocopi
