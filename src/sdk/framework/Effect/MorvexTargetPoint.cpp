#include "sdk/framework/Effect/MorvexTargetPoint.h"

#include <cmath>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {

const MorvexAllocationTag kTag;

constexpr float kFramesPerSecond = 30.0f;
constexpr float kMaxSpeed = 0.13333334f; // 4 / 30 per frame
constexpr float kFramesToMaxSpeed = 4.5f; // 0.15 s
constexpr float kEpsilon = 0.01f;

} // namespace

MorvexTargetPoint* MorvexTargetPoint::Create()
{
    return MorvexFramework::CreateObject<MorvexTargetPoint>(kTag);
}

void MorvexTargetPoint::Delete(MorvexTargetPoint* targetPoint)
{
    MorvexFramework::DeleteObject(targetPoint);
}

void MorvexTargetPoint::Follow(float deltaSeconds)
{
    userTimeSeconds += deltaSeconds;
    if (lastTimeSeconds == 0.0f) {
        lastTimeSeconds = userTimeSeconds;
        return;
    }
    const float frames = (userTimeSeconds - lastTimeSeconds) * kFramesPerSecond;
    lastTimeSeconds = userTimeSeconds;

    const float maxAccel = frames * kMaxSpeed / kFramesToMaxSpeed;
    const float dx = targetX - faceX;
    const float dy = targetY - faceY;
    if (std::fabs(dx) <= kEpsilon && std::fabs(dy) <= kEpsilon)
        return;

    const float d = std::sqrt(dx * dx + dy * dy);
    float ax = kMaxSpeed * dx / d - velocityX;
    float ay = kMaxSpeed * dy / d - velocityY;
    const float a = std::sqrt(ax * ax + ay * ay);
    if (a > maxAccel) {
        ax *= maxAccel / a;
        ay *= maxAccel / a;
    }
    velocityX += ax;
    velocityY += ay;

    // The fastest speed from which the face can still stop at the target with maxAccel.
    const float radicand = ((maxAccel * 16.0f) * d + maxAccel * maxAccel) - (maxAccel * 8.0f) * d;
    const float vMax = 0.5f * (std::sqrt(radicand) - maxAccel);
    const float speed = std::sqrt(velocityX * velocityX + velocityY * velocityY);
    if (speed > vMax) {
        velocityX *= vMax / speed;
        velocityY *= vMax / speed;
    }
    faceX += velocityX;
    faceY += velocityY;
}

} // namespace Vexalo::Morvex::Framework
