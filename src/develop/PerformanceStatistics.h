#pragma once
#include <array>
#include <map>

#include <QObject>
#include <QPointer>

#include "core/profile/ProfileQueue.h"

namespace Vexalo::Orvena::Viza {

class PerformanceList;

// Turns the section timings that leave the profile queue into the performance table's rows:
// per category its rate over the recent runs and its latest, averaged and maximum durations.
// Each timing updates its category's row at once. GUI thread only.
class PerformanceStatistics : public QObject
{
    Q_OBJECT
public:
    // Follows the process's profile queue, feeding the list while it exists.
    explicit PerformanceStatistics(PerformanceList* list, QObject* parent = nullptr);

    void add(Framework::ProfileQueue::Category category, Framework::PerformanceTime time);

private:
    static constexpr std::size_t window = 100;
    struct Category
    {
        std::array<qint64, window> endsNs{};
        std::array<qint64, window> durationsNs{};
        std::size_t count = 0;
        std::size_t next = 0;
        qint64 maximumNs = 0;
    };

    QPointer<PerformanceList> list;
    std::map<int, Category> categories;
};

} // namespace Vexalo::Orvena::Viza
