// The motion base and the queue: fade weights, entry times, replacement by a newer motion,
// events, ownership and running out of memory.
#include <cmath>
#include <string>
#include <vector>

#include "MotionTestSupport.h"
#include "sdk/framework/Motion/MorvexMotionQueueManager.h"

namespace FrameworkTest {
namespace {

// Writes nothing; remembers each frame's time and weight.
class ScriptedMotion : public AMorvexMotion
{
public:
    explicit ScriptedMotion(float length = -1.0f, bool* deleted = nullptr) : length(length), deleted(deleted) {}
    ~ScriptedMotion() override
    {
        if (deleted)
            *deleted = true;
    }
    float GetPlayLength() override { return length; }
    void ApplyFrame(MorvexModel*, float t, float weight, MorvexMotionQueueEntry*) override
    {
        frames.push_back({t, weight});
    }

    struct Frame
    {
        float t;
        float weight;
    };
    float length;
    bool* deleted;
    std::vector<Frame> frames;
};

const MorvexAllocationTag kTestTag;

using MotionQueueTest = MotionFixture;

TEST(MotionEaseSine, FollowsTheHalfCosineAndClamps)
{
    const struct
    {
        float x;
        float expected;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.14644661f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(AMorvexMotion::EaseSine(c.x), c.expected, 1e-6f) << c.x;
}

TEST_F(MotionQueueTest, FadeWeightTable)
{
    const struct
    {
        float fadeIn, fadeOut, blend, fadeInStart, end, t, expected;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 5.0f, 1.0f, 1.0f},    // no fades
        {1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.5f, 0.5f},   // half-way into the fade-in
        {1.0f, 0.0f, 1.0f, 2.0f, -1.0f, 1.0f, 0.0f},   // before the fade-in began
        {0.0f, 1.0f, 1.0f, 0.0f, 2.0f, 1.5f, 0.5f},    // half-way out
        {0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 9.0f, 1.0f},   // open-ended: no fade-out
        {-1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.1f, 0.0f},  // the initial -1 is a fade, and gives 0
        {0.0f, -1.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f},   // likewise before the end
        {1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.125f},  // ease x blend x ease
    };
    for (const auto& c : cases) {
        ScriptedMotion motion;
        motion.SetFadeInSeconds(c.fadeIn);
        motion.SetFadeOutSeconds(c.fadeOut);
        motion.SetBlendWeight(c.blend);
        MorvexMotionQueueEntry entry;
        entry.SetFadeInStartSeconds(c.fadeInStart);
        entry.SetEndSeconds(c.end);
        const float weight = motion.ComputeFadeWeight(&entry, c.t);
        EXPECT_NEAR(weight, c.expected, 1e-6f) << c.fadeIn << " " << c.fadeOut << " " << c.t;
        EXPECT_EQ(entry.GetStateSeconds(), c.t);
        EXPECT_EQ(entry.GetStateWeight(), weight);
    }
    ScriptedMotion motion;
    EXPECT_EQ(motion.ComputeFadeWeight(nullptr, 0.0f), -1.0f);
    EXPECT_EQ(joinedLog(), "[MVX][E]motionQueueEntry is null.\n");
}

int startedCalls = 0;
void countStart(AMorvexMotion*)
{
    ++startedCalls;
}

TEST_F(MotionQueueTest, ApplyBeginsOnceAndFinishesOnlyPastAPositiveEnd)
{
    startedCalls = 0;
    ScriptedMotion motion(2.0f);
    motion.SetFadeInSeconds(0.0f);
    motion.SetFadeOutSeconds(0.0f);
    motion.SetStartOffsetSeconds(0.5f);
    motion.SetStartedHandler(countStart);
    MorvexMotionQueueEntry entry;
    entry.SetMotion(&motion);

    motion.Apply(model, &entry, 1.0f);
    EXPECT_TRUE(entry.IsStarted());
    EXPECT_EQ(entry.GetStartSeconds(), 0.5f);
    EXPECT_EQ(entry.GetFadeInStartSeconds(), 1.0f);
    EXPECT_EQ(entry.GetEndSeconds(), 2.5f);
    motion.Apply(model, &entry, 2.5f);
    EXPECT_FALSE(entry.IsFinished()) << "the end itself is still playing";
    motion.Apply(model, &entry, 2.6f);
    EXPECT_TRUE(entry.IsFinished());
    motion.Apply(model, &entry, 3.0f);
    EXPECT_EQ(motion.frames.size(), 3u) << "a finished entry is not applied";
    EXPECT_EQ(startedCalls, 1);

    // A length of 0 or below leaves the entry open-ended; an end of exactly 0 never ends it.
    for (float length : {0.0f, -1.0f}) {
        ScriptedMotion open(length);
        MorvexMotionQueueEntry openEntry;
        open.Apply(model, &openEntry, 0.0f);
        EXPECT_EQ(openEntry.GetEndSeconds(), -1.0f);
        open.Apply(model, &openEntry, 100.0f);
        EXPECT_FALSE(openEntry.IsFinished());
    }
    ScriptedMotion zeroEnd(1.0f);
    MorvexMotionQueueEntry zeroEntry;
    zeroEntry.SetEndSeconds(0.0f);
    zeroEnd.Apply(model, &zeroEntry, 5.0f);
    EXPECT_FALSE(zeroEntry.IsFinished());
}

TEST_F(MotionQueueTest, ANewerMotionFadesTheOlderOneOutFromTheNextAdvance)
{
    for (float fadeOut : {0.5f, 0.0f}) {
        SCOPED_TRACE(fadeOut);
        MorvexMotionQueueManager queue;
        ScriptedMotion older;
        older.SetFadeInSeconds(0.0f);
        older.SetFadeOutSeconds(fadeOut);
        ScriptedMotion newer;
        newer.SetFadeInSeconds(0.0f);
        const MotionQueueEntryHandle first = queue.Enqueue(&older, false);
        EXPECT_TRUE(queue.Advance(model, 0.0f));
        queue.Enqueue(&newer, false);
        EXPECT_EQ(queue.FindEntry(first)->GetEndSeconds(), -1.0f) << "the request alone changes no time";

        queue.Advance(model, 0.1f);
        ASSERT_EQ(older.frames.size(), 2u);
        EXPECT_EQ(older.frames[1].weight, 1.0f) << "full weight in the frame of the request";
        EXPECT_NEAR(queue.FindEntry(first)->GetEndSeconds(), 0.1f + fadeOut, 1e-6f);
        queue.Advance(model, 0.1f); // repeating the fade-out moves nothing
        if (fadeOut > 0.0f) {
            EXPECT_NEAR(queue.FindEntry(first)->GetEndSeconds(), 0.6f, 1e-6f);
            queue.Advance(model, 0.35f);
            EXPECT_NEAR(older.frames.back().weight, 0.5f, 1e-5f);
            queue.Advance(model, 0.7f);
        } else {
            queue.Advance(model, 0.2f);
            EXPECT_EQ(older.frames.back().weight, 1.0f);
        }
        EXPECT_EQ(queue.FindEntry(first), nullptr) << "removed in the frame it finished";
        EXPECT_TRUE(queue.HasFinished(first));
        EXPECT_EQ(queue.GetEntries()->Count(), 1);
        EXPECT_FALSE(queue.AllFinished());
    }
}

TEST_F(MotionQueueTest, HandlesNullMotionsUnknownHandlesAndStopAll)
{
    MorvexMotionQueueManager queue;
    EXPECT_EQ(queue.Enqueue(nullptr, true), InvalidMotionQueueEntryHandleValue);
    EXPECT_EQ(queue.GetEntries()->Count(), 0);
    EXPECT_TRUE(queue.AllFinished());
    int never = 0;
    EXPECT_TRUE(queue.HasFinished(&never));
    EXPECT_EQ(queue.FindEntry(&never), nullptr);
    EXPECT_FALSE(queue.Advance(model, 0.0f));

    ScriptedMotion a;
    ScriptedMotion b;
    const MotionQueueEntryHandle ha = queue.Enqueue(&a, false);
    const MotionQueueEntryHandle hb = queue.Enqueue(&b, false);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(queue.FindEntry(hb)->GetMotion(), &b);
    EXPECT_FALSE(queue.HasFinished(ha));
    queue.StopAll();
    EXPECT_EQ(queue.GetEntries()->Count(), 0);
    EXPECT_TRUE(queue.HasFinished(ha));

    // An entry whose motion went away is dropped wherever the queue is walked.
    queue.FindEntry(queue.Enqueue(&a, false))->SetMotion(nullptr);
    queue.Enqueue(&b, false);
    EXPECT_FALSE(queue.AllFinished());
    EXPECT_EQ(queue.GetEntries()->Count(), 1);
}

TEST_F(MotionQueueTest, TheManagerDeletesOnlyTheMotionsItOwns)
{
    bool ownedGone = false;
    bool borrowedGone = false;
    ScriptedMotion borrowed(-1.0f, &borrowedGone);
    {
        MorvexMotionQueueManager queue;
        queue.Enqueue(MorvexFramework::CreateObject<ScriptedMotion>(kTestTag, -1.0f, &ownedGone), true);
        queue.Enqueue(&borrowed, false);
        queue.Advance(model, 0.0f);
    }
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
}

TEST_F(MotionQueueTest, NoMemoryForAnEntryLeavesTheQueueAsItWas)
{
    MorvexMotionQueueManager queue;
    ScriptedMotion playing;
    const MotionQueueEntryHandle handle = queue.Enqueue(&playing, false);
    auto* owned = MorvexFramework::CreateObject<ScriptedMotion>(kTestTag);
    const long blocks = allocator.live();
    allocator.failAfter = 0;
    EXPECT_EQ(queue.Enqueue(owned, true), InvalidMotionQueueEntryHandleValue);
    allocator.failAfter = -1;
    EXPECT_EQ(allocator.live(), blocks - 1) << "the owned motion is deleted, not leaked";
    EXPECT_EQ(queue.GetEntries()->Count(), 1);
    EXPECT_FALSE(queue.FindEntry(handle)->IsFadeOutRequested()) << "nothing replaces it, so it keeps playing";
    EXPECT_NE(joinedLog().find("[MVX][E]No memory for a motion queue entry.\n"), std::string::npos);
}

std::vector<std::string> deliveredEvents;
void collectEvent(const MorvexMotionQueueManager*, const mvxString& text, void*)
{
    deliveredEvents.emplace_back(text.GetChars());
}

TEST_F(MotionQueueTest, DeliversEachEventOnceInTheHalfOpenWindow)
{
    MotionDesc desc;
    desc.duration = 2.0f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(1.0f, 2.0f)}};
    desc.events = {{0.0f, "start"}, {0.5f, "half"}, {1.0f, "one"}, {1.25f, "later"}};
    MorvexMotion* motion = motionOf(motionJson(desc));
    ASSERT_NE(motion, nullptr);
    MorvexMotionQueueManager queue;
    queue.Enqueue(motion, false);

    deliveredEvents.clear();
    queue.Advance(model, 0.0f); // without a handler the events are dropped
    queue.SetEventCallback(collectEvent);
    const struct
    {
        float t;
        std::vector<std::string> expected;
    } frames[] = {{0.5f, {"half"}}, {0.5f, {}}, {1.0f, {"one"}}, {1.5f, {"later"}}};
    for (const auto& frame : frames) {
        deliveredEvents.clear();
        queue.Advance(model, frame.t);
        EXPECT_EQ(deliveredEvents, frame.expected) << frame.t;
    }
}

MorvexMotionQueueManager* stoppingQueue = nullptr;
void stopOnEvent(const MorvexMotionQueueManager*, const mvxString&, void*)
{
    stoppingQueue->StopAll();
}

TEST_F(MotionQueueTest, AHandlerMayStopTheMotionThatFired)
{
    MotionDesc desc;
    desc.duration = 2.0f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(1.0f, 2.0f)}};
    desc.events = {{0.5f, "a"}, {0.6f, "b"}};
    const std::string text = motionJson(desc);
    MorvexMotionQueueManager queue;
    stoppingQueue = &queue;
    queue.SetEventCallback(stopOnEvent);
    queue.Enqueue(MorvexMotion::Create(text.data(), static_cast<int>(text.size())), true);
    queue.Advance(model, 0.0f);
    queue.Advance(model, 1.0f);
    EXPECT_EQ(queue.GetEntries()->Count(), 0);
}

} // namespace
} // namespace FrameworkTest
