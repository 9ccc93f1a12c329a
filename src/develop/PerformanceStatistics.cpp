#include "develop/PerformanceStatistics.h"

#include <algorithm>

#include <QMetaEnum>

#include "develop/PerformanceList.h"

namespace Vexalo::Orvena::Viza {

using Framework::PerformanceTime;
using Framework::ProfileQueue;

PerformanceStatistics::PerformanceStatistics(PerformanceList* performanceList, QObject* parent)
    : QObject(parent)
    , list(performanceList)
{
    connect(ProfileQueue::instance(), &ProfileQueue::pop, this, &PerformanceStatistics::add);
}

void PerformanceStatistics::add(ProfileQueue::Category category, PerformanceTime time)
{
    if (!list)
        return;
    Category& stats = categories[int(category)];
    stats.endsNs[stats.next] = time.endNs;
    stats.durationsNs[stats.next] = time.durationNs;
    stats.next = (stats.next + 1) % window;
    stats.count = std::min(stats.count + 1, window);
    stats.maximumNs = std::max(stats.maximumNs, time.durationNs);

    // The k newest samples, newest first.
    const auto at = [&stats](std::size_t back) { return (stats.next + window - 1 - back) % window; };
    const auto averageMs = [&](std::size_t k) {
        k = std::min(k, stats.count);
        qint64 sum = 0;
        for (std::size_t i = 0; i < k; ++i)
            sum += stats.durationsNs[at(i)];
        return k ? float(double(sum) / double(k) / 1e6) : 0.0f;
    };
    qint64 maximum100 = 0;
    for (std::size_t i = 0; i < stats.count; ++i)
        maximum100 = std::max(maximum100, stats.durationsNs[at(i)]);

    PerformanceList::Row row;
    const char* key = QMetaEnum::fromType<ProfileQueue::Category>().valueToKey(int(category));
    row.name = key ? QString::fromLatin1(key) : QString::number(int(category));
    // Runs per second over the span of the runs kept: the gaps between their ends.
    const qint64 span = time.endNs - stats.endsNs[at(stats.count - 1)];
    row.frequency = stats.count > 1 && span > 0 ? float(double(stats.count - 1) * 1e9 / double(span)) : 0.0f;
    row.lastDuration = float(double(time.durationNs) / 1e6);
    row.average10Duration = averageMs(10);
    row.average100Duration = averageMs(window);
    row.maximum100Duration = float(double(maximum100) / 1e6);
    row.maximumDuration = float(double(stats.maximumNs) / 1e6);
    list->update(row);
}

} // namespace Vexalo::Orvena::Viza
