// Priorities and the frame clock of the motion manager.
#include "MotionTestSupport.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"

namespace FrameworkTest {
namespace {

class CountingMotion : public AMorvexMotion
{
public:
    float GetPlayLength() override { return length; }
    void ApplyFrame(MorvexModel*, float t, float, MorvexMotionQueueEntry*) override
    {
        ++frames;
        lastTime = t;
    }
    float length = -1.0f;
    int frames = 0;
    float lastTime = -1.0f;
};

using MotionManagerTest = MotionFixture;

TEST_F(MotionManagerTest, ReservationsAndTheCurrentPriority)
{
    MorvexMotionManager manager;
    EXPECT_EQ(manager.CurrentPriority(), 0);
    EXPECT_EQ(manager.ReservedPriority(), 0);
    const struct
    {
        int priority;
        bool granted;
        int reservedAfter;
    } steps[] = {{3, true, 3}, {3, false, 3}, {2, false, 3}, {4, true, 4}};
    for (const auto& step : steps) {
        EXPECT_EQ(manager.Reserve(step.priority), step.granted) << step.priority;
        EXPECT_EQ(manager.ReservedPriority(), step.reservedAfter);
    }

    CountingMotion motion;
    manager.EnqueueWithPriority(&motion, false, 2);
    EXPECT_EQ(manager.CurrentPriority(), 2);
    EXPECT_EQ(manager.ReservedPriority(), 4) << "another priority keeps the reservation";
    EXPECT_FALSE(manager.Reserve(2)) << "the playing priority blocks an equal one";
    manager.EnqueueWithPriority(&motion, false, 4);
    EXPECT_EQ(manager.ReservedPriority(), 0) << "starting the reserved priority clears it";

    // The priority is taken before the null test.
    EXPECT_EQ(manager.EnqueueWithPriority(nullptr, false, 7), InvalidMotionQueueEntryHandleValue);
    EXPECT_EQ(manager.CurrentPriority(), 7);
    manager.SetReservedPriority(9);
    EXPECT_EQ(manager.ReservedPriority(), 9);
    manager.StopAll();
}

TEST_F(MotionManagerTest, UpdateKeepsTheClockAndClearsThePriorityWhenAllHaveFinished)
{
    MorvexMotionManager manager;
    manager.EnqueueWithPriority(nullptr, false, 1);
    EXPECT_FALSE(manager.Update(model, 0.1f));
    EXPECT_EQ(manager.CurrentPriority(), 0) << "an empty queue counts as finished";

    CountingMotion motion;
    motion.length = 0.25f;
    manager.EnqueueWithPriority(&motion, false, 2);
    EXPECT_TRUE(manager.Update(model, 0.1f));
    EXPECT_NEAR(motion.lastTime, 0.2f, 1e-6f);
    EXPECT_TRUE(manager.Update(model, 0.0f)) << "a zero delta still advances the queue";
    EXPECT_EQ(motion.frames, 2);
    EXPECT_EQ(manager.CurrentPriority(), 2);
    manager.Update(model, 0.5f); // past the end at 0.45: finished and removed
    EXPECT_EQ(manager.CurrentPriority(), 0);
    EXPECT_EQ(manager.GetEntries()->Count(), 0);

    manager.EnqueueWithPriority(&motion, false, 3);
    manager.Update(model, 0.1f);
    manager.StopAll();
    manager.Update(model, 0.1f);
    EXPECT_EQ(manager.CurrentPriority(), 0);
}

} // namespace
} // namespace FrameworkTest
