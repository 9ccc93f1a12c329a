#include "online/collaboration/CommonData.h"

#include <cmath>

namespace Vexalo::Orvena::Viza::Collaboration {

qint16 quantize(float value, float minimum, float maximum)
{
    float t = (value - minimum) / (maximum - minimum);
    if (t > 1.0f)
        t = 1.0f;
    // A NaN (also 0/0 for an empty range) fails the comparison and becomes 0.
    if (!(t >= 0.0f))
        t = 0.0f;
    // Halves away from zero, as lround does, without its call: the fraction is exact here.
    const float step = t * 65535.0f - 32768.0f;
    int whole = static_cast<int>(step);
    const float fraction = step - static_cast<float>(whole);
    if (fraction >= 0.5f)
        ++whole;
    else if (fraction <= -0.5f)
        --whole;
    return static_cast<qint16>(whole);
}

float dequantize(qint16 step, float minimum, float maximum)
{
    return (static_cast<float>(step) + 32768.0f) / 65535.0f * (maximum - minimum) + minimum;
}

} // namespace Vexalo::Orvena::Viza::Collaboration
