#include "tracking/AutoBlink.h"

#include <algorithm>
#include <cmath>

#include "tracking/TrackingClock.h"
#include "tracking/TrackingTuning.h"

namespace Vexalo::Orvena::Framework {

namespace {

const QString eyeLeft = QStringLiteral("EyeOpenLeft");
const QString eyeRight = QStringLiteral("EyeOpenRight");

} // namespace

void setEyesOpen(SourceParameters& values, float open)
{
    values.insert(eyeLeft, open);
    values.insert(eyeRight, open);
}

AutoBlink::AutoBlink(QRandomGenerator* random)
    : random(random ? random : QRandomGenerator64::global())
{
}

bool AutoBlink::isBlinking(std::int64_t elapsed, std::int64_t interval, bool doubleBlink)
{
    if (elapsed < interval)
        return false;
    const float p = float(elapsed - interval) / 150.0f;
    return doubleBlink ? p < 3.0f : p < 2.0f;
}

bool AutoBlink::requestBlink(bool doubleRequest)
{
    if (isBlinking(TrackingClock::nowMs() - cycleStart, interval, doubleBlink))
        return true;
    requestedDouble = doubleRequest;
    requested = true;
    return false;
}

void AutoBlink::update(SourceParameters& values, std::int64_t now, bool voiceDriven)
{
    const float frequency = std::max(TrackingTuning::autoBlinkFrequency, voiceDriven ? 0.5f : 0.0f);

    bool turning = false;
    if (values.contains(QStringLiteral("Yaw"))) {
        const float yaw = values.value(QStringLiteral("Yaw"));
        const std::int64_t since = now - lastYawTime;
        turning = lastYawTime != 0 && since > 0 && std::abs(yaw - lastYaw) * 1000.0f / float(since) >= 90.0f;
        lastYaw = yaw;
        lastYawTime = now;
    }

    // Written so that a NaN frequency blinks nothing.
    if (!(frequency > 0.0f)) {
        cycleStart = 0;
        return;
    }
    const bool tracked = values.contains(eyeLeft) || values.contains(eyeRight);
    if (TrackingTuning::autoBlinkIfNoTracking && tracked) {
        cycleStart = 0;
        return;
    }
    if (!TrackingTuning::autoBlinkIfNoTracking && tracked && values.value(eyeLeft) < 0.8f
        && values.value(eyeRight) < 0.8f) {
        // The eye direction of half-closed eyes is not trusted.
        values.remove(QStringLiteral("EyeLookX"));
        values.remove(QStringLiteral("EyeLookY"));
    }

    std::int64_t elapsed = now - cycleStart;
    if (elapsed < 0)
        cycleStart = now;
    // Every cycle starts with 300 ms of open eyes, requests included.
    if (elapsed < 300) {
        setEyesOpen(values, 1.0f);
        return;
    }
    if (elapsed < interval) {
        if (requested) {
            cycleStart = now - interval;
            doubleBlink = requestedDouble;
            requested = false;
            elapsed = interval;
        } else if (turning) {
            cycleStart = now - interval;
            doubleBlink = false;
            elapsed = interval;
        } else {
            setEyesOpen(values, 1.0f);
            return;
        }
    }

    const float p = float(elapsed - interval) / 150.0f;
    if (!doubleBlink && p < 2.0f) {
        const float r = p < 1.0f ? (p - 0.75f) / -0.75f : (p - 1.25f) / 0.75f;
        setEyesOpen(values, std::clamp(r, 0.0f, 1.0f));
        return;
    }
    if (doubleBlink && p < 3.0f) {
        float r;
        if (p < 1.0f)
            r = (p - 0.75f) / -0.75f;
        else if (p < 1.5f)
            r = (p - 1.0f) * 2.0f;
        else if (p < 2.0f)
            r = (p - 2.0f) * -2.0f;
        else
            r = (p - 2.25f) / 0.75f;
        setEyesOpen(values, std::clamp(r, 0.0f, 1.0f));
        return;
    }

    // The blink is over: a new cycle.
    cycleStart = now;
    const std::uint64_t n = std::uint64_t(random->generate()) * 2000 >> 32;
    interval = std::int64_t(std::min((1000.0f + float(n)) / frequency, 10000.0f));
    if (doubleBlink)
        doubleBlink = false;
    else
        doubleBlink = (std::uint64_t(random->generate()) * 50 >> 32) == 0;
    setEyesOpen(values, 1.0f);
}

} // namespace Vexalo::Orvena::Framework
