#include "app/DisplayDelay.h"

#include <algorithm>

namespace Vexalo::Orvena::Viza {

namespace {

// Each frame's part in the running means: about the last second of frames at 30 a second.
constexpr double frameWeight = 0.1;
constexpr double maxNanoseconds = DisplayDelay::maxSeconds * 1e9;

} // namespace

void DisplayDelay::updated(std::int64_t ns)
{
    std::lock_guard guard(lock);
    lastUpdate = ns;
}

void DisplayDelay::synchronized()
{
    std::lock_guard guard(lock);
    frameUpdate = lastUpdate;
}

void DisplayDelay::swapped(std::int64_t ns)
{
    std::lock_guard guard(lock);
    if (shownSwap != 0 && shownUpdate != 0 && ns > shownSwap) {
        // The frame that was on the screen until now: its state was ageAtSwap old when it came
        // and aged on while it stayed. A stall counts as no more than the longest delay taken.
        const double stay = std::min(double(ns - shownSwap), maxNanoseconds);
        const double ageAtSwap = std::clamp(double(shownSwap - shownUpdate), 0.0, maxNanoseconds);
        const double integral = stay * (ageAtSwap + stay / 2);
        const double weight = shownTime == 0.0 ? 1.0 : frameWeight;
        ageTime += weight * (integral - ageTime);
        shownTime += weight * (stay - shownTime);
    }
    shownSwap = ns;
    shownUpdate = frameUpdate;
}

double DisplayDelay::seconds() const
{
    std::lock_guard guard(lock);
    if (shownTime <= 0.0)
        return 0.0;
    return std::clamp(ageTime / shownTime / 1e9, 0.0, maxSeconds);
}

} // namespace Vexalo::Orvena::Viza
