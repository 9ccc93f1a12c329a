#include "core/settings/DayFraction.h"

namespace Vexalo::Orvena::Viza {

float dayFraction(qint64 seconds, int hourOffset)
{
    constexpr qint64 day = 86400;
    qint64 s = (seconds + static_cast<qint64>(hourOffset) * 3600) % day;
    if (s < 0)
        s += day;
    return static_cast<float>(static_cast<double>(s) / 86400.0);
}

} // namespace Vexalo::Orvena::Viza
