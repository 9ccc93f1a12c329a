#pragma once
// A fake tracking clock and default tuning values for the duration of one test.
#include <cstdint>

#include "tracking/TrackingClock.h"
#include "tracking/TrackingTuning.h"

namespace TrackingTest {

class FakeClock
{
public:
    explicit FakeClock(std::int64_t startMs = 1'700'000'000'000)
        : ms(startMs)
    {
        previous = Vexalo::Orvena::Framework::TrackingClock::setSource([this] { return ms * 10000; });
        using Vexalo::Orvena::Framework::TrackingTuning;
        TrackingTuning::inputCorrectionLevel = 0;
        TrackingTuning::blinkSyncRange = 0;
        TrackingTuning::autoBlinkFrequency = 0;
        TrackingTuning::autoBlinkIfNoTracking = false;
        TrackingTuning::blendWithCamera = false;
    }
    ~FakeClock()
    {
        Vexalo::Orvena::Framework::TrackingClock::setSource(previous);
        using Vexalo::Orvena::Framework::TrackingTuning;
        TrackingTuning::inputCorrectionLevel = 0;
        TrackingTuning::blinkSyncRange = 0;
        TrackingTuning::autoBlinkFrequency = 0;
        TrackingTuning::autoBlinkIfNoTracking = false;
        TrackingTuning::blendWithCamera = false;
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t now() const { return ms; }
    void advance(std::int64_t deltaMs) { ms += deltaMs; }

    std::int64_t ms;

private:
    Vexalo::Orvena::Framework::TrackingClock::Source previous;
};

} // namespace TrackingTest
