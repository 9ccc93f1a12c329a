#include "core/scene/TimedFrameQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vexalo::Orvena::Viza {

namespace {

// Stamps come from the network: the arithmetic on them is done wide enough never to overflow.
using Wide = __int128;

qint64 clampTicks(Wide value)
{
    constexpr Wide lowest = std::numeric_limits<qint64>::min();
    constexpr Wide highest = std::numeric_limits<qint64>::max();
    return qint64(std::clamp(value, lowest, highest));
}

} // namespace

bool TimedFrameQueue::push(const QList<float>& values, qint64 ticks)
{
    for (const float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    if (!frames.isEmpty()) {
        const Wide jump = Wide(ticks) - Wide(frames.last().ticks);
        if (jump > MaxJumpTicks || jump < -MaxJumpTicks) {
            frames.clear();
            delayMs = 0;
        } else if (jump < 0) {
            return false;
        }
    }
    frames.append({ticks, values});
    while (frames.size() > Capacity)
        frames.removeFirst();
    return true;
}

void TimedFrameQueue::clear()
{
    frames.clear();
    lastResult.clear();
    delayMs = 0;
}

QList<float> TimedFrameQueue::current(qint64 nowTicks)
{
    return read(nowTicks, true);
}

QList<float> TimedFrameQueue::nearest(qint64 nowTicks)
{
    return read(nowTicks, false);
}

QList<float> TimedFrameQueue::read(qint64 nowTicks, bool blend)
{
    if (frames.isEmpty())
        return {};
    if (frames.size() == 1)
        return frames.first().values;

    const Wide now = nowTicks;
    const Wide newestMs = (Wide(frames.last().ticks) - now) / 10000;
    const Wide oldestMs = (Wide(frames.first().ticks) - now) / 10000;
    const Wide offset = (newestMs + oldestMs) / 2;
    delayMs = clampTicks((Wide(delayMs) * 9 + offset) / 10);
    const qint64 target = clampTicks(now + Wide(delayMs) * 10000);

    if (frames.first().ticks > target) {
        lastResult = frames.first().values;
    } else if (frames.last().ticks < target) {
        lastResult = frames.last().values;
    } else {
        qsizetype i = 1;
        while (i < frames.size() && frames[i].ticks <= target)
            ++i;
        if (i < frames.size() && frames[i - 1].ticks != frames[i].ticks) {
            const Frame& a = frames[i - 1];
            const Frame& b = frames[i];
            const Wide span = Wide(b.ticks) - Wide(a.ticks);
            const Wide into = Wide(target) - Wide(a.ticks);
            if (blend) {
                const float x = std::clamp(float(double(into) / double(span)), 0.0f, 1.0f);
                if (a.values.size() == b.values.size()) {
                    lastResult.resize(a.values.size());
                    for (qsizetype k = 0; k < a.values.size(); ++k)
                        lastResult[k] = x * b.values[k] + (1.0f - x) * a.values[k];
                } else {
                    lastResult.clear();
                }
            } else {
                lastResult = 2 * into < span ? a.values : b.values;
            }
        }
    }
    return lastResult;
}

} // namespace Vexalo::Orvena::Viza
