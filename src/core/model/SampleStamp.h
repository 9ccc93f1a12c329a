#pragma once
#include <algorithm>
#include <limits>
#include <optional>

#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// What a producer passes with every pushed sample: when the values were measured (tracking-clock
// ticks of 100 ns), the source's weight where several give the same attribute, optionally the
// smoothing window in milliseconds that the source wants, and whether its values are to be read
// as pushed, at once and unsmoothed (Framework::SourceBuffer::prompt).
struct SampleStamp
{
    qint64 time = 0;
    float weight = 1.0f;
    std::optional<qint64> window;
    bool prompt = false;
};

// Milliseconds of a peer's or a plug-in's clock in tracking-clock ticks. Their time is outside
// input: one beyond what ticks can hold is taken as the farthest tick, never as an overflow.
inline qint64 ticksFromMilliseconds(qint64 milliseconds)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10000;
    return std::clamp(milliseconds, -limit, limit) * 10000;
}

} // namespace Vexalo::Orvena::Viza
