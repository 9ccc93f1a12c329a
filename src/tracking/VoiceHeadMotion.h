#pragma once
#include <cstdint>

#include <QRandomGenerator>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The clamped time step of the procedural motions: at most 0.1 s, 0 on the first call, so a long
// frame gap advances them by a tenth of a second only.
struct FrameClock
{
    std::int64_t last = 0; // ms
    bool valid = false;

    float delta(std::int64_t now);
};

// The critically damped spring step towards a target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
float smoothStep(float x);

// A uniform double in [0, 1) from the top 53 bits of a 64-bit draw.
double randomUnit(QRandomGenerator& random);

// The look-aside part of the voice-driven head: occasional looks while speaking, idle glances
// after a long silence.
class HeadYawMotion
{
public:
    explicit HeadYawMotion(QRandomGenerator* random = nullptr);
    void update(SourceParameters& values, std::int64_t now, float activity);

    float yaw = 0.0f;
    float yawVelocity = 0.0f;
    float yawTarget = 0.0f;
    bool settled = true;
    float side = 0.0f;
    float sinceLook = 0.0f;
    float lookDuration = 0.0f;
    float lookTimer = 0.0f;
    bool lookTimerArmed = false;
    float silence = 0.0f;
    bool glancing = false;
    float glanceTimer = 0.0f;
    FrameClock clock;

private:
    void settle();
    void armLookTimer();
    void startLook();
    void idleGlance(float dt);
    float randomSigned(float low, float high);

    QRandomGenerator* random;
};

// A living head for a model driven by the microphone or the AI voice: a slow random sway of the
// roll, tilts to alternating sides at sentence breaks and looks aside. It adds its offsets to
// whatever the merged values hold. Activity below 0.1 counts as silence.
class VoiceHeadMotion
{
public:
    explicit VoiceHeadMotion(QRandomGenerator* random = nullptr);

    void update(SourceParameters& values, std::int64_t now, float activity);
    void onSentenceBreak(float activity);
    // Every field back to its initial value.
    void reset();

    float roll = 0.0f;
    float rollVelocity = 0.0f;
    float rollTarget = 0.0f;
    bool settled = true;
    float tiltSide = 0.0f;
    float sinceTilt = 0.0f;
    float silence = 0.0f;
    float swayFrom = 0.0f;
    float swayTo = 0.0f;
    float swayTime = 0.0f;
    float swayDuration = 0.0f;
    FrameClock clock;
    HeadYawMotion yaw;
    float speakingSettled = 0.0f;
    FrameClock outerClock;

private:
    void updateRoll(SourceParameters& values, std::int64_t now, float activity);
    void settle();
    void startTilt(float activity);
    float randomSign();

    QRandomGenerator* random;
};

} // namespace Vexalo::Orvena::Framework
