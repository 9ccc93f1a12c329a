#pragma once
#include <cstdint>
#include <functional>

namespace Vexalo::Orvena::Framework {

// The clock of the tracking path: 100-ns ticks counted like the system clock (since 1970), but
// monotonic. It is read from the system clock once and then advanced by the steady clock, so a
// change of the computer's time neither wipes nor freezes the sample buffers and holders. Tests
// and tools install their own source.
class TrackingClock
{
public:
    using Source = std::function<std::int64_t()>; // returns 100-ns ticks

    static std::int64_t nowTicks();
    static std::int64_t nowMs() { return nowTicks() / 10000; }
    static std::int64_t nowNs() { return nowTicks() * 100; }

    // Installs a tick source; an empty one restores the program's own clock. Returns the
    // previous source (empty for the program's own).
    static Source setSource(Source source);
};

} // namespace Vexalo::Orvena::Framework
