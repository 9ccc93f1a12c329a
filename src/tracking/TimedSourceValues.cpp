#include "tracking/TimedSourceValues.h"

#include <algorithm>
#include <cmath>

#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Framework {

TimedSourceValues::TimedSourceValues(std::int32_t capacity, std::int32_t maxAgeMs)
    : capacity(std::max(capacity, 1))
    , maxAgeMs(maxAgeMs)
{
}

void TimedSourceValues::push(const SourceParameters& values, std::int64_t ticks)
{
    for (auto it = values.data().cbegin(); it != values.data().cend(); ++it) {
        QList<TimedValue>& list = entries[it.key()];
        if (!list.isEmpty() && list.last().time >= ticks)
            continue;
        list.append({ticks, it.value()});
        if (list.size() > capacity)
            list.remove(0, list.size() - capacity);
    }
}

void TimedSourceValues::prune(std::int64_t ticks)
{
    // Iterating an empty table for writing would allocate one.
    if (maxAgeMs <= 0 || entries.isEmpty())
        return;
    const auto ageMs = [ticks](const TimedValue& v) { return (ticks - v.time) / 10000; };
    for (auto it = entries.begin(); it != entries.end();) {
        QList<TimedValue>& list = it.value();
        if (list.isEmpty() || ageMs(list.last()) > maxAgeMs) {
            it = entries.erase(it);
            continue;
        }
        qsizetype old = 0;
        while (old < list.size() && ageMs(list[old]) > maxAgeMs)
            ++old;
        list.remove(0, old);
        ++it;
    }
}

SourceParameters TimedSourceValues::current()
{
    if (entries.isEmpty())
        return {};
    prune(TrackingClock::nowTicks());
    SourceParameters values;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (!it.value().isEmpty())
            values.insert(it.key(), it.value().last().value);
    return values;
}

SourceParameters TimedSourceValues::valueAt(std::int64_t ticks)
{
    prune(ticks);
    SourceParameters values;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QList<TimedValue>& list = it.value();
        if (list.isEmpty())
            continue;
        const auto next = std::find_if(list.cbegin(), list.cend(), [ticks](const TimedValue& v) { return v.time >= ticks; });
        if (next == list.cbegin() || next == list.cend() || next->time == ticks) {
            values.insert(it.key(), next == list.cend() ? list.last().value : next->value);
            continue;
        }
        const TimedValue& previous = *(next - 1);
        const float o = float(ticks - previous.time) / float(next->time - previous.time);
        const float m = previous.value;
        const float l = next->value;
        const SourceAttributes::Attribute attribute = SourceAttributes::attribute(it.key());
        const float range = attribute.max - attribute.min;
        float u;
        if (attribute.repeat && range / 2.0f < std::abs(l - m)) {
            // The short way round passes the wrap point.
            u = l > m ? std::lerp(m + range, l, o) : std::lerp(m, l + range, o);
            if (u > attribute.max)
                u -= range;
        } else {
            u = std::lerp(m, l, o);
        }
        values.insert(it.key(), u);
    }
    return values;
}

} // namespace Vexalo::Orvena::Framework
