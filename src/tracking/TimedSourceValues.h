#pragma once
#include <cstdint>

#include <QHash>
#include <QList>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// Occasional values (from scripts, plug-ins, single setters) held per attribute for a while, so
// that a sender that stops sending stops influencing the model.
class TimedSourceValues
{
public:
    struct TimedValue
    {
        std::int64_t time = 0; // tracking-clock 100-ns ticks
        float value = 0.0f;
    };

    // maxAgeMs 0 or less: values never expire.
    TimedSourceValues(std::int32_t capacity = 1, std::int32_t maxAgeMs = 500);

    // A value is never stored before or at the time of one already held.
    void push(const SourceParameters& values, std::int64_t ticks);
    // The newest value of every id, after forgetting what is too old now.
    SourceParameters current();
    // The values at a time, interpolated between the samples around it.
    SourceParameters valueAt(std::int64_t ticks);
    void prune(std::int64_t ticks);

    std::int32_t capacity;
    std::int32_t maxAgeMs;
    QHash<QString, QList<TimedValue>> entries;
};

} // namespace Vexalo::Orvena::Framework
