#pragma once
#include <cstdint>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Framework {

// What the blink simplification of a face source remembers between frames; all zero when the
// source (re)starts its input.
struct NonFrontalBlinkState
{
    bool initialized = false;
    std::int64_t lastTime = 0;   // ns, of the previous frame
    std::int64_t blinkStart = 0; // ns
    float previousClosedLeft = 0.0f;
    float previousClosedRight = 0.0f;
    bool blinking = false;
};

// While the head is turned, holds the eyes open and plays a blink only when the measured eyelids
// close fast. Raw tracker values; the time is the tracking clock's, in ns.
void simplifyNonFrontalBlink(SourceParameters& values, NonFrontalBlinkState& state,
                             std::int64_t nowNs = TrackingClock::nowNs());
void simplifyNonFrontalBlink(SourceRow& row, NonFrontalBlinkState& state, std::int64_t nowNs = TrackingClock::nowNs());
// While the head is turned, gives both eyes and both brows the values of one side.
void syncNonFrontalBlink(SourceParameters& values);
void syncNonFrontalBlink(SourceRow& row);

} // namespace Vexalo::Orvena::Framework
