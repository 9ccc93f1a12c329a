#include "tracking/VoiceHeadMotion.h"

#include <algorithm>
#include <cmath>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

const QString rollId = QStringLiteral("Roll");
const QString yawId = QStringLiteral("Yaw");

QRandomGenerator* orGlobal(QRandomGenerator* random)
{
    return random ? random : QRandomGenerator64::global();
}

// A sign from a 32-bit draw read as a signed number: negative gives +1.
float signOf(QRandomGenerator& random)
{
    return std::int32_t(random.generate()) < 0 ? 1.0f : -1.0f;
}

float clampToAttribute(float value, const QString& id)
{
    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
    return std::clamp(value, attribute.min, attribute.max);
}

} // namespace

float FrameClock::delta(std::int64_t now)
{
    const float dt = valid ? std::clamp(float(now - last) / 1000.0f, 0.0f, 0.1f) : 0.0f;
    last = now;
    valid = true;
    return dt;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    return target + (change + temp) * k;
}

float smoothStep(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

double randomUnit(QRandomGenerator& random)
{
    return double(random.generate64() >> 11) * 0x1.0p-53;
}

// ---- yaw ----

HeadYawMotion::HeadYawMotion(QRandomGenerator* random)
    : random(orGlobal(random))
{
}

void HeadYawMotion::settle()
{
    settled = true;
    yawTarget = 0.0f;
    sinceLook = 0.0f;
    armLookTimer();
}

void HeadYawMotion::armLookTimer()
{
    lookTimer = float(4.0 + 12.0 * randomUnit(*random));
    lookTimerArmed = true;
}

float HeadYawMotion::randomSigned(float low, float high)
{
    side = side != 0.0f ? -side : signOf(*random);
    return float(low + (high - low) * randomUnit(*random)) * side;
}

void HeadYawMotion::startLook()
{
    // Small looks are likely; larger ones last longer.
    const double u = randomUnit(*random);
    const float a = float(u * u * u);
    lookDuration = 0.5f + 8.0f * a + 1.5f;
    yawTarget = randomSigned(8.0f + 6.0f * a, 12.0f + 8.0f * a);
    settled = false;
    sinceLook = 0.0f;
}

void HeadYawMotion::idleGlance(float dt)
{
    glanceTimer -= dt;
    if (glanceTimer > 0.0f)
        return;
    if (glancing) {
        yawTarget = 0.0f;
        glancing = false;
        glanceTimer = float(4.0 + 4.0 * randomUnit(*random));
        return;
    }
    if (randomUnit(*random) < 0.35) {
        glanceTimer = float(4.0 + 4.0 * randomUnit(*random));
        return;
    }
    yawTarget = randomSigned(8.0f, 15.0f);
    glancing = true;
    glanceTimer = float(1.5 + 2.5 * randomUnit(*random) + 1.2);
}

void HeadYawMotion::update(SourceParameters& values, std::int64_t now, float activity)
{
    const float dt = clock.delta(now);
    sinceLook += dt;
    if (activity < 0.1f) {
        silence += dt;
        if (silence >= 1.5f && !settled)
            settle();
        if (silence >= 5.0f)
            idleGlance(dt);
    } else {
        silence = 0.0f;
        if (glancing) {
            yawTarget = 0.0f;
            glancing = false;
            armLookTimer();
        }
        glanceTimer = 0.0f;
        if (settled) {
            if (!lookTimerArmed)
                armLookTimer();
            lookTimer -= dt;
            if (lookTimer <= 0.0f)
                startLook();
        }
    }
    if (!settled && sinceLook >= lookDuration)
        settle();
    const float smoothTime = silence >= 5.0f ? 0.4f : (settled ? 0.35f : 0.5f);
    yaw = smoothDamp(yaw, yawTarget, yawVelocity, smoothTime, dt);
    values.insert(yawId, clampToAttribute(values.value(yawId) + yaw, yawId));
    if (!values.contains(QStringLiteral("EyeLookX")))
        values.insert(QStringLiteral("EyeLookX"), 0.0f);
}

// ---- roll ----

VoiceHeadMotion::VoiceHeadMotion(QRandomGenerator* random)
    : yaw(orGlobal(random))
    , random(orGlobal(random))
{
}

void VoiceHeadMotion::reset()
{
    QRandomGenerator* const source = random;
    *this = VoiceHeadMotion(source);
}

float VoiceHeadMotion::randomSign()
{
    return signOf(*random);
}

void VoiceHeadMotion::settle()
{
    settled = true;
    rollTarget = 0.0f;
    sinceTilt = 0.0f;
}

void VoiceHeadMotion::startTilt(float activity)
{
    tiltSide = tiltSide != 0.0f ? -tiltSide : randomSign();
    const float most = 4.0f + 4.0f * std::clamp(activity, 0.0f, 1.0f);
    const float size = float(3.0 + (most - 3.0) * randomUnit(*random));
    settled = false;
    rollTarget = size * tiltSide;
    sinceTilt = 0.0f;
}

void VoiceHeadMotion::onSentenceBreak(float activity)
{
    // Written so that a NaN activity counts as silence.
    if (!(activity >= 0.1f))
        return;
    const double r = randomUnit(*random);
    if (settled) {
        if (speakingSettled >= 2.0f && r < 0.4)
            startTilt(activity);
    } else if (r < 0.2) {
        startTilt(activity);
    } else {
        settle();
    }
}

void VoiceHeadMotion::updateRoll(SourceParameters& values, std::int64_t now, float activity)
{
    const float dt = clock.delta(now);
    sinceTilt += dt;
    if (activity < 0.1f) {
        silence += dt;
        if (silence >= 2.0f && !settled)
            settle();
    } else {
        silence = 0.0f;
    }
    if (!settled && sinceTilt >= 4.5f)
        settle();
    roll = smoothDamp(roll, rollTarget, rollVelocity, settled ? 0.25f : 0.35f, dt);

    if (swayDuration <= 0.0f) {
        swayTo = float((2.0 * randomUnit(*random) - 1.0) * 2.0);
        swayDuration = float(2.5 + 2.5 * randomUnit(*random));
    }
    swayTime += dt;
    if (swayTime >= swayDuration) {
        swayTime = 0.0f;
        swayFrom = swayTo;
        swayTo = float((2.0 * randomUnit(*random) - 1.0) * 2.0);
        swayDuration = float(2.5 + 2.5 * randomUnit(*random));
    }
    const float sway = swayFrom + (swayTo - swayFrom) * smoothStep(swayTime / swayDuration);
    values.insert(rollId, clampToAttribute(values.value(rollId) + roll + sway, rollId));
}

void VoiceHeadMotion::update(SourceParameters& values, std::int64_t now, float activity)
{
    const float dt = outerClock.delta(now);
    updateRoll(values, now, activity);
    yaw.update(values, now, activity);
    if (activity >= 0.1f && settled)
        speakingSettled += dt;
    else
        speakingSettled = 0.0f;
}

} // namespace Vexalo::Orvena::Framework
