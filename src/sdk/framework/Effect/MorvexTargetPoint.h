#pragma once

namespace Vexalo::Morvex::Framework {

// Turns a face direction smoothly towards a target point, with limited acceleration and
// speed; velocities are per frame of 1/30 s, on the object's own clock.
class MorvexTargetPoint
{
public:
    static MorvexTargetPoint* Create();
    static void Delete(MorvexTargetPoint* targetPoint);

    MorvexTargetPoint() = default;
    virtual ~MorvexTargetPoint() = default;

    void SetTarget(float x, float y)
    {
        targetX = x;
        targetY = y;
    }
    float CurrentX() const { return faceX; }
    float CurrentY() const { return faceY; }
    // One step towards the target; the first call only starts the clock.
    void Follow(float deltaSeconds);

private:
    float targetX = 0.0f;
    float targetY = 0.0f;
    float faceX = 0.0f;
    float faceY = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float lastTimeSeconds = 0.0f;
    float userTimeSeconds = 0.0f;
};

} // namespace Vexalo::Morvex::Framework
