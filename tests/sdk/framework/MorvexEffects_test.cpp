// Breath, eye blink with a fixed random source, and the target point.
#include <cmath>
#include <random>

#include "MotionTestSupport.h"
#include "sdk/framework/Effect/MorvexBreath.h"
#include "sdk/framework/Effect/MorvexEyeBlink.h"
#include "sdk/framework/Effect/MorvexTargetPoint.h"
#include "sdk/framework/Model/MorvexModelSettingJson.h"

namespace FrameworkTest {
namespace {

using EffectsTest = MotionFixture;

TEST_F(EffectsTest, BreathAddsTheWaveWithItsWeight)
{
    MorvexBreath* breath = MorvexBreath::Create();
    ASSERT_NE(breath, nullptr);
    mvxVector<MorvexBreath::BreathParameterData> list;
    list.Append({id("ParamA"), 0.5f, 0.5f, 4.0f, 0.5f});
    list.Append({id("ParamB"), 0.5f, 0.5f, 0.0f, 1.0f}); // no period: no wave
    breath->SetBreathParameters(list);
    EXPECT_EQ(breath->GetBreathParameters().Count(), 2);
    breath->ApplyBreath(model, 1.0f);
    // sin(2 pi / 4) = 1: the value 1, added with weight 0.5.
    EXPECT_NEAR(value("ParamA"), 0.5f, 1e-6f);
    EXPECT_EQ(value("ParamB"), 0.0f);
    breath->ApplyBreath(model, 1.0f); // sin(pi) = 0: adds 0.5 * 0.5
    EXPECT_NEAR(value("ParamA"), 0.75f, 1e-5f);
    MorvexBreath::Delete(breath);
    MorvexBreath::Delete(nullptr);
}

int fixedRandom(void* data)
{
    return *static_cast<int*>(data);
}

TEST_F(EffectsTest, EyeBlinkStepsThroughItsPhases)
{
    MorvexEyeBlink* blink = MorvexEyeBlink::Create();
    ASSERT_NE(blink, nullptr);
    int random = 0; // no wait: the blink starts in the frame after scheduling
    blink->SetRandomSource(fixedRandom, &random);
    mvxVector<const MorvexId*> eyes;
    eyes.Append(id("ParamEyeL"));
    eyes.Append(id("ParamEyeR"));
    blink->SetBlinkParameterIds(eyes);
    // Durations of whole frames of 1/64 s, so every step is exact: 8, 4 and 12 frames.
    blink->SetBlinkTimings(0.125f, 0.0625f, 0.1875f);
    using P = MorvexEyeBlink::BlinkPhase;
    const struct
    {
        P phaseAfter;
        float value;
    } frames[] = {
        {P::BlinkPhase_Waiting, 1.0f}, {P::BlinkPhase_Closing, 1.0f}, // the frame that leaves Waiting writes 1
        {P::BlinkPhase_Closing, 0.875f}, {P::BlinkPhase_Closing, 0.75f}, {P::BlinkPhase_Closing, 0.625f},
        {P::BlinkPhase_Closing, 0.5f}, {P::BlinkPhase_Closing, 0.375f}, {P::BlinkPhase_Closing, 0.25f},
        {P::BlinkPhase_Closing, 0.125f}, {P::BlinkPhase_Closed, 0.0f}, {P::BlinkPhase_Closed, 0.0f},
        {P::BlinkPhase_Closed, 0.0f}, {P::BlinkPhase_Closed, 0.0f}, {P::BlinkPhase_Opening, 0.0f},
        {P::BlinkPhase_Opening, 1.0f / 12}, {P::BlinkPhase_Opening, 2.0f / 12}, {P::BlinkPhase_Opening, 3.0f / 12},
        {P::BlinkPhase_Opening, 4.0f / 12}, {P::BlinkPhase_Opening, 5.0f / 12}, {P::BlinkPhase_Opening, 6.0f / 12},
        {P::BlinkPhase_Opening, 7.0f / 12}, {P::BlinkPhase_Opening, 8.0f / 12}, {P::BlinkPhase_Opening, 9.0f / 12},
        {P::BlinkPhase_Opening, 10.0f / 12}, {P::BlinkPhase_Opening, 11.0f / 12}, {P::BlinkPhase_Waiting, 1.0f},
    };
    int frame = 0;
    for (const auto& f : frames) {
        blink->ApplyBlink(model, 1.0f / 64.0f);
        EXPECT_EQ(blink->GetPhase(), f.phaseAfter) << frame;
        EXPECT_NEAR(value("ParamEyeL"), f.value, 1e-5f) << frame;
        EXPECT_NEAR(value("ParamEyeR"), f.value, 1e-5f) << frame;
        ++frame;
    }

    // With the largest random number the wait is (2 x 4 - 1) seconds.
    random = MorvexEyeBlink::kRandomMax;
    MorvexEyeBlink* slow = MorvexEyeBlink::Create();
    slow->SetRandomSource(fixedRandom, &random);
    slow->ApplyBlink(model, 0.0f);
    slow->ApplyBlink(model, 7.0f);
    EXPECT_EQ(slow->GetPhase(), P::BlinkPhase_Waiting) << "now must pass the blink time";
    slow->ApplyBlink(model, 0.001f);
    EXPECT_EQ(slow->GetPhase(), P::BlinkPhase_Closing);
    MorvexEyeBlink::Delete(slow);
    MorvexEyeBlink::Delete(blink);
}

TEST_F(EffectsTest, EyeBlinkWithTheLibraryRandomWaitsAtMostTwiceTheIntervalLessOne)
{
    std::srand(7);
    mvxVector<const MorvexId*> eyes;
    eyes.Append(id("ParamEyeL"));
    for (int round = 0; round < 50; ++round) {
        MorvexEyeBlink* blink = MorvexEyeBlink::Create();
        blink->SetBlinkParameterIds(eyes);
        blink->ApplyBlink(model, 0.0f); // schedules the first blink
        blink->ApplyBlink(model, 7.0f + 0.001f);
        EXPECT_EQ(blink->GetPhase(), MorvexEyeBlink::BlinkPhase_Closing) << "round " << round;
        MorvexEyeBlink::Delete(blink);
    }
}

TEST_F(EffectsTest, EyeBlinkWithASeededSourceAndDegenerateTimings)
{
    std::minstd_rand generator(12345);
    MorvexEyeBlink* blink = MorvexEyeBlink::Create();
    blink->SetRandomSource(
        [](void* data) { return static_cast<int>((*static_cast<std::minstd_rand*>(data))() % 32768); }, &generator);
    mvxVector<const MorvexId*> eyes;
    eyes.Append(id("ParamEyeL"));
    blink->SetBlinkParameterIds(eyes);
    blink->SetBlinkTimings(0.0f, 0.0f, 0.0f);
    int blinks = 0;
    MorvexEyeBlink::BlinkPhase last = blink->GetPhase();
    for (int i = 0; i < 60 * 60; ++i) { // a minute at 60 frames a second
        blink->ApplyBlink(model, 1.0f / 60.0f);
        ASSERT_TRUE(std::isfinite(value("ParamEyeL"))) << "durations of 0 must not reach the parameter as NaN";
        if (last != MorvexEyeBlink::BlinkPhase_Closing && blink->GetPhase() == MorvexEyeBlink::BlinkPhase_Closing)
            ++blinks;
        last = blink->GetPhase();
    }
    // Waits uniform in 0 .. 7 s average 3.5 s: about 17 blinks a minute.
    EXPECT_GT(blinks, 8);
    EXPECT_LT(blinks, 40);

    // A zero delta still writes the current value.
    set("ParamEyeL", 0.3f);
    blink->ApplyBlink(model, 0.0f);
    EXPECT_TRUE(value("ParamEyeL") == 1.0f || value("ParamEyeL") == 0.0f);
    MorvexEyeBlink::Delete(blink);
}

TEST_F(EffectsTest, TargetPointAcceleratesAndStopsNearTheTarget)
{
    MorvexTargetPoint* point = MorvexTargetPoint::Create();
    ASSERT_NE(point, nullptr);
    point->SetTarget(1.0f, 0.0f);
    point->Follow(1.0f / 30.0f);
    EXPECT_EQ(point->CurrentX(), 0.0f) << "the first call only starts the clock";
    point->Follow(1.0f / 30.0f);
    EXPECT_NEAR(point->CurrentX(), 0.13333334f / 4.5f, 1e-6f);
    EXPECT_EQ(point->CurrentY(), 0.0f);
    point->Follow(1.0f / 30.0f);
    EXPECT_NEAR(point->CurrentX(), 3.0f * 0.13333334f / 4.5f, 1e-4f) << "the velocity keeps growing";

    for (int i = 0; i < 300; ++i)
        point->Follow(1.0f / 30.0f);
    EXPECT_NEAR(point->CurrentX(), 1.0f, 0.011f);
    EXPECT_NEAR(point->CurrentY(), 0.0f, 0.011f);

    // Within 0.01 in both axes the face stays put whatever its velocity.
    point->SetTarget(point->CurrentX() + 0.005f, point->CurrentY() - 0.005f);
    const float x = point->CurrentX();
    point->Follow(1.0f / 30.0f);
    EXPECT_EQ(point->CurrentX(), x);
    MorvexTargetPoint::Delete(point);
}

TEST_F(EffectsTest, EyeBlinkTakesTheSettingsIds)
{
    const std::string text = "{\"Version\": 3, \"FileReferences\": {\"Moc\": \"a.moc3\"},\n"
                             "\"Groups\": [{\"Target\": \"Parameter\", \"Name\": \"EyeBlink\", "
                             "\"Ids\": [\"ParamEyeL\", \"ParamEyeR\"]}]}";
    MorvexModelSettingJson setting(text.data(), static_cast<int>(text.size()));
    MorvexEyeBlink* blink = MorvexEyeBlink::Create(&setting);
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->GetBlinkParameterIds().Count(), 2);
    EXPECT_EQ(blink->GetBlinkParameterIds()[1], id("ParamEyeR"));
    MorvexEyeBlink::Delete(blink);
}

} // namespace
} // namespace FrameworkTest
