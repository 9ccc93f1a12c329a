#include "sdk/framework/Physics/MorvexPhysicsStrand.h"

#include <cmath>

#include "sdk/framework/Math/MorvexMathHelpers.h"

namespace Vexalo::Morvex::Framework::MorvexPhysicsStrand {

namespace {
constexpr float kDelayFactor = 30.0f;

// A unit vector along v; the zero vector (coinciding particles, a zero force) stays zero
// instead of turning into NaN, which would never leave the strand again.
MorvexVec2 unitOrZero(MorvexVec2 v)
{
    if (v.x == 0.0f && v.y == 0.0f)
        return v;
    v.ScaleToUnit();
    return v;
}

MorvexVec2 gravityOfAngle(float angle)
{
    return unitOrZero(MorvexMathHelpers::RadiansToDirection(MorvexMathHelpers::DegreesToRadians(angle)));
}

void snapToThreshold(MorvexVec2& position, float thresholdValue)
{
    if (std::fabs(position.x) < thresholdValue)
        position.x = 0.0f;
}
} // namespace

void RotateSequentially(MorvexVec2& v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    v.x = c * v.x - s * v.y;
    v.y = s * v.x + c * v.y;
}

void StepStrand(MorvexPhysicsParticle* particles, std::int32_t count, const MorvexVec2& translation, float angle,
                const MorvexVec2& wind, float thresholdValue, float deltaTimeSeconds, float airResistance)
{
    if (!particles || count < 1)
        return;
    particles[0].position = translation;
    const MorvexVec2 gravity = gravityOfAngle(angle);

    for (std::int32_t k = 1; k < count; ++k) {
        MorvexPhysicsParticle& p = particles[k];
        const MorvexPhysicsParticle& previous = particles[k - 1];
        p.force = gravity * p.acceleration + wind;
        p.lastPosition = p.position;

        const float delay = p.delay * deltaTimeSeconds * kDelayFactor;

        MorvexVec2 direction = p.position - previous.position;
        RotateSequentially(direction, MorvexMathHelpers::AngleBetween(p.lastGravity, gravity) / airResistance);

        p.position = previous.position + direction;
        p.position += p.velocity * delay + p.force * delay * delay;
        p.position = previous.position + unitOrZero(p.position - previous.position) * p.radius;
        snapToThreshold(p.position, thresholdValue);

        if (delay != 0.0f)
            p.velocity = (p.position - p.lastPosition) / delay * p.mobility;

        p.force = MorvexVec2(0.0f, 0.0f);
        p.lastGravity = gravity;
    }
}

void RestStrand(MorvexPhysicsParticle* particles, std::int32_t count, const MorvexVec2& translation, float angle,
                const MorvexVec2& wind, float thresholdValue)
{
    if (!particles || count < 1)
        return;
    particles[0].position = translation;
    const MorvexVec2 gravity = gravityOfAngle(angle);

    for (std::int32_t k = 1; k < count; ++k) {
        MorvexPhysicsParticle& p = particles[k];
        const MorvexVec2 force = gravity * p.acceleration + wind;
        p.lastPosition = p.position;
        p.velocity = MorvexVec2(0.0f, 0.0f);
        p.position = particles[k - 1].position + unitOrZero(force) * p.radius;
        snapToThreshold(p.position, thresholdValue);
        p.force = MorvexVec2(0.0f, 0.0f);
        p.lastGravity = gravity;
    }
}

} // namespace Vexalo::Morvex::Framework::MorvexPhysicsStrand
