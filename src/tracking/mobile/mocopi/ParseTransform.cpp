#include "tracking/mobile/mocopi/ParseTransform.h"

#include <cmath>

#include <QQuaternion>

#include "tracking/mobile/mocopi/Box.h"

namespace Vexalo::Orvena::Mocopi {

std::optional<QMatrix4x4> parseTransform(QByteArrayView content)
{
    constexpr int count = 7;
    if (content.size() < count * 4)
        return std::nullopt;
    float v[count];
    for (int i = 0; i < count; ++i) {
        v[i] = *readField<float>(content.sliced(i * 4));
        if (!std::isfinite(v[i]))
            return std::nullopt;
    }
    QMatrix4x4 m;
    m.translate(v[4], v[5], v[6]);
    m.rotate(QQuaternion(v[3], v[0], v[1], v[2]));
    // A quaternion far from unit length can overflow the product even from finite floats.
    const float* data = m.constData();
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(data[i]))
            return std::nullopt;
    }
    return m;
}

} // namespace Vexalo::Orvena::Mocopi
