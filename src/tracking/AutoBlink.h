#pragma once
#include <cstdint>

#include <QRandomGenerator>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// Writes a natural blink into a live model's merged values every frame: random cycles whose
// length follows the blink frequency, an occasional double blink, a blink on fast head turns and
// blinks that voice sources request at pauses.
class AutoBlink
{
public:
    // The random source is the process-wide one unless a test gives its own.
    explicit AutoBlink(QRandomGenerator* random = nullptr);

    // Times are tracking-clock ms; voiceDriven: the model is driven by the microphone or AI voice.
    void update(SourceParameters& values, std::int64_t now, bool voiceDriven);
    // Arms a blink unless one is running; true when the request was ignored.
    bool requestBlink(bool doubleBlink);
    static bool isBlinking(std::int64_t elapsed, std::int64_t interval, bool doubleBlink);

    std::int64_t cycleStart = 0; // 0 = no cycle
    std::int64_t interval = 0;   // from the cycle start to the blink start, ms
    bool doubleBlink = false;
    float lastYaw = 0.0f;
    std::int64_t lastYawTime = 0;
    bool requestedDouble = false;
    bool requested = false;

private:
    QRandomGenerator* random;
};

void setEyesOpen(SourceParameters& values, float open);

} // namespace Vexalo::Orvena::Framework
