#pragma once
#include <optional>

#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// What a producer passes with every pushed sample: when the values were measured (tracking-clock
// ticks of 100 ns), the source's weight where several give the same attribute, and optionally
// the smoothing window in milliseconds that the source wants.
struct SampleStamp
{
    qint64 time = 0;
    float weight = 1.0f;
    std::optional<qint64> window;
};

} // namespace Vexalo::Orvena::Viza
