#include "core/scene/TimedFrameQueue.h"

#include <algorithm>

namespace Vexalo::Orvena::Viza {

bool TimedFrameQueue::push(const QList<float>& frame, qint64 ticks)
{
    if (!frames.isEmpty() && ticks < frames.last().ticks)
        return false;
    frames.append({ticks, frame});
    while (frames.size() > Capacity)
        frames.removeFirst();
    return true;
}

QList<float> TimedFrameQueue::current(qint64 nowTicks)
{
    if (frames.isEmpty())
        return {};
    if (frames.size() == 1)
        return frames.first().values;

    const qint64 newestMs = (frames.last().ticks - nowTicks) / 10000;
    const qint64 oldestMs = (frames.first().ticks - nowTicks) / 10000;
    offset = ((newestMs + oldestMs) / 2 + 9 * offset) / 10;
    const qint64 target = nowTicks + offset * 10000;

    if (target <= frames.first().ticks)
        return frames.first().values;
    if (target >= frames.last().ticks)
        return frames.last().values;
    for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
        const Frame& a = frames[i];
        const Frame& b = frames[i + 1];
        if (target < a.ticks || target >= b.ticks)
            continue;
        if (a.values.size() != b.values.size())
            return {};
        const double span = double(b.ticks - a.ticks);
        const float t = std::clamp(float(double(target - a.ticks) / span), 0.0f, 1.0f);
        QList<float> result(a.values.size());
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = a.values[k] + (b.values[k] - a.values[k]) * t;
        return result;
    }
    return frames.last().values;
}

} // namespace Vexalo::Orvena::Viza
