#pragma once
#include <functional>

#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The computer's own clock, read anew at every call. The time of day that time connections
// follow and the gusts of the wind come from it, so a clock correction or a suspend moves them
// with the clock; the tracking clock, which keeps the sample buffers steady, deliberately does
// not follow such a jump. Tests install their own source.
class WallClock
{
public:
    using Source = std::function<qint64()>; // ms since 1970-01-01 UTC

    static qint64 nowMs();
    // Installs a source; an empty one restores the computer's clock. Returns the previous one.
    static Source setSource(Source source);
};

} // namespace Vexalo::Orvena::Viza
