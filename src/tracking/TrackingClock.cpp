#include "tracking/TrackingClock.h"

#include <chrono>

namespace Vexalo::Orvena::Framework {

namespace {

TrackingClock::Source& installed()
{
    static TrackingClock::Source source;
    return source;
}

std::int64_t ownTicks()
{
    using namespace std::chrono;
    static const std::int64_t startTicks =
        duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point start = steady_clock::now();
    return startTicks + duration_cast<nanoseconds>(steady_clock::now() - start).count() / 100;
}

} // namespace

std::int64_t TrackingClock::nowTicks()
{
    const Source& source = installed();
    return source ? source() : ownTicks();
}

TrackingClock::Source TrackingClock::setSource(Source source)
{
    Source previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

} // namespace Vexalo::Orvena::Framework
