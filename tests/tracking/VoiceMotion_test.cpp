#include "tracking/VoiceHeadMotion.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tracking/EmotionBlend.h"

namespace {

using namespace Vexalo::Orvena::Framework;

TEST(FrameClock, StepsAreClampedToATenthOfASecond)
{
    FrameClock clock;
    EXPECT_EQ(clock.delta(1000), 0.0f);
    EXPECT_FLOAT_EQ(clock.delta(1016), 0.016f);
    EXPECT_FLOAT_EQ(clock.delta(3016), 0.1f);
    EXPECT_EQ(clock.delta(3000), 0.0f);
}

TEST(SmoothDamp, ApproachesTheTargetWithoutOvershoot)
{
    float velocity = 0;
    float x = 0;
    float previous = 0;
    for (int i = 0; i < 200; ++i) {
        x = smoothDamp(x, 10, velocity, 0.25f, 0.016f);
        EXPECT_GE(x, previous);
        EXPECT_LE(x, 10.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    EXPECT_EQ(smoothStep(-1), 0.0f);
    EXPECT_EQ(smoothStep(0.5f), 0.5f);
    EXPECT_EQ(smoothStep(2), 1.0f);
}

class VoiceHeadMotionTest : public testing::Test
{
protected:
    SourceParameters frame(float activity, SourceParameters values = {})
    {
        motion.update(values, now, activity);
        now += 16;
        return values;
    }
    std::int64_t now = 1'000'000;
    QRandomGenerator random{77u};
    VoiceHeadMotion motion{&random};
};

TEST_F(VoiceHeadMotionTest, FirstCallMovesNothingButWritesTheValues)
{
    const SourceParameters values = frame(0.5f, {{"Roll", 2}, {"Yaw", -3}});
    EXPECT_FLOAT_EQ(values.value("Roll"), 2.0f) << "sway starts at 0";
    EXPECT_FLOAT_EQ(values.value("Yaw"), -3.0f);
    EXPECT_EQ(values.value("EyeLookX"), 0.0f);
    EXPECT_TRUE(values.contains("EyeLookX"));
    EXPECT_TRUE(frame(0.5f, {{"EyeLookX", 0.4f}}).value("EyeLookX") == 0.4f) << "a tracked look stays";
}

TEST_F(VoiceHeadMotionTest, ValuesStayInRangeWhateverTheInput)
{
    for (int i = 0; i < 3000; ++i) {
        const float activity = (i / 200) % 2 ? 0.8f : 0.0f;
        if (i % 50 == 0)
            motion.onSentenceBreak(activity);
        const SourceParameters values = frame(activity, {{"Roll", 29.5f}, {"Yaw", -29.9f}});
        ASSERT_LE(values.value("Roll"), 30.0f);
        ASSERT_GE(values.value("Roll"), -30.0f);
        ASSERT_GE(values.value("Yaw"), -30.0f);
    }
}

TEST_F(VoiceHeadMotionTest, AFrameGapAdvancesOnlyATenthOfASecond)
{
    frame(0.5f);
    const float sinceTilt = motion.sinceTilt;
    now += 2000;
    frame(0.5f);
    EXPECT_NEAR(motion.sinceTilt - sinceTilt, 0.1f, 1e-5f);
}

TEST_F(VoiceHeadMotionTest, TiltsAlternateAndBreaksWhileTiltedMostlySettle)
{
    frame(0.05f);
    motion.onSentenceBreak(0.05f);
    EXPECT_TRUE(motion.settled) << "quiet breaks do nothing";
    // Two seconds of speech while settled allow a tilt (four times in ten).
    for (int i = 0; i < 130; ++i)
        frame(0.8f);
    EXPECT_GE(motion.speakingSettled, 2.0f);
    int tilts = 0;
    float firstSide = 0;
    for (int attempt = 0; attempt < 200 && tilts < 2; ++attempt) {
        const bool wasSettled = motion.settled;
        motion.onSentenceBreak(0.8f);
        if (wasSettled && !motion.settled) {
            ++tilts;
            EXPECT_GE(std::abs(motion.rollTarget), 3.0f);
            EXPECT_LE(std::abs(motion.rollTarget), 7.2f);
            if (tilts == 1) {
                firstSide = motion.tiltSide;
            } else {
                EXPECT_EQ(motion.tiltSide, -firstSide) << "the next tilt goes to the other side";
            }
            motion.settled = true; // let the next break tilt again
            motion.rollTarget = 0;
        }
    }
    EXPECT_EQ(tilts, 2);

    int settles = 0;
    for (int i = 0; i < 1000; ++i) {
        motion.settled = false;
        motion.onSentenceBreak(0.8f);
        settles += motion.settled;
    }
    EXPECT_NEAR(settles, 800, 60);
}

TEST_F(VoiceHeadMotionTest, SilenceSettlesTheYawAndStartsGlances)
{
    motion.yaw.settled = false;
    motion.yaw.lookDuration = 100;
    motion.yaw.yawTarget = 10;
    // 1.5 s of silence (frames of 16 ms: 94 steps) settles the look.
    for (int i = 0; i < 93; ++i)
        frame(0.0f);
    EXPECT_FALSE(motion.yaw.settled);
    frame(0.0f);
    frame(0.0f);
    EXPECT_TRUE(motion.yaw.settled);
    EXPECT_EQ(motion.yaw.yawTarget, 0.0f);
    bool glanced = false;
    for (int i = 0; i < 60 * 20 && !glanced; ++i) {
        frame(0.0f);
        glanced = motion.yaw.glancing;
        if (glanced) {
            EXPECT_GE(motion.yaw.silence, 5.0f);
        }
    }
    EXPECT_TRUE(glanced);
    const float target = std::abs(motion.yaw.yawTarget);
    EXPECT_GE(target, 8.0f);
    EXPECT_LE(target, 15.0f);
    frame(0.5f);
    EXPECT_FALSE(motion.yaw.glancing) << "speech ends a glance";
    EXPECT_TRUE(motion.yaw.lookTimerArmed);
}

TEST_F(VoiceHeadMotionTest, ResetRestoresEveryField)
{
    for (int i = 0; i < 100; ++i)
        frame(0.7f);
    motion.reset();
    EXPECT_EQ(motion.roll, 0.0f);
    EXPECT_EQ(motion.swayDuration, 0.0f);
    EXPECT_FALSE(motion.clock.valid);
    EXPECT_FALSE(motion.yaw.clock.valid);
    EXPECT_TRUE(motion.yaw.settled);
    EXPECT_FALSE(motion.yaw.lookTimerArmed);
}

class EmotionBlendTest : public testing::Test
{
protected:
    SourceParameters frame(SourceParameters values = {}, std::int64_t step = 50)
    {
        blend.update(values, now);
        now += step;
        return values;
    }
    std::int64_t now = 1'000'000;
    EmotionBlend blend;
};

TEST_F(EmotionBlendTest, JoyFadesInHoldsAndFadesOut)
{
    const SourceParameters face{{"EyeOpenLeft", 1.0f}, {"MouthSpread", 0}};
    blend.start(0);
    EXPECT_EQ(frame(face).value("EyeOpenLeft"), 1.0f) << "the first step after a start has no time yet";
    EXPECT_NEAR(frame(face).value("EyeOpenLeft"), 0.8f, 1e-5f);
    const SourceParameters second = frame(face); // 0.1 s of 0.5 s
    EXPECT_NEAR(second.value("EyeOpenLeft"), 0.6f, 1e-5f);
    EXPECT_NEAR(second.value("MouthSpread"), 0.3f, 1e-5f);
    for (int i = 0; i < 7; ++i)
        frame(face);
    const SourceParameters full = frame(face);
    EXPECT_EQ(blend.state, EmotionBlend::Holding);
    EXPECT_EQ(full.value("EyeOpenLeft"), 0.0f) << "max(0, 1 - 2): closed smiling eyes";
    EXPECT_EQ(full.value("MouthSpread"), 1.0f) << "clamped at the attribute's max";
    EXPECT_EQ(full.value("EyeSmileLeft"), 1.0f) << "from its rest value although no source has it";

    blend.setHold(true);
    for (int i = 0; i < 200; ++i)
        frame(face);
    EXPECT_EQ(blend.state, EmotionBlend::Holding) << "holds while speaking";
    blend.setHold(false);
    for (int i = 0; i < 80; ++i)
        frame(face);
    EXPECT_EQ(blend.state, EmotionBlend::Holding);
    for (int i = 0; i < 2; ++i)
        frame(face);
    EXPECT_EQ(blend.state, EmotionBlend::FadingOut);
    for (int i = 0; i < 19; ++i)
        frame(face);
    const SourceParameters last = frame(face);
    EXPECT_EQ(blend.state, EmotionBlend::Idle);
    EXPECT_EQ(last, face) << "the frame that ends the fade applies nothing";
}

TEST_F(EmotionBlendTest, SurpriseScalesAndUnregisteredIdsAreNotClamped)
{
    frame();
    blend.start(3);
    for (int i = 0; i < 20; ++i)
        frame({{"EyeOpenLeft", 0.7f}, {"MouthOpen", 0.8f}});
    const SourceParameters values = frame({{"EyeOpenLeft", 0.7f}, {"MouthOpen", 0.8f}});
    EXPECT_FLOAT_EQ(values.value("EyeOpenLeft"), 1.4f);
    EXPECT_FLOAT_EQ(values.value("MouthOpen"), 1.0f);

    EmotionBlend::Modifiers modifiers{{"NotRegistered", {5, 2}}};
    SourceParameters plain;
    applyModifiers(modifiers, plain);
    EXPECT_EQ(plain.value("NotRegistered"), 10.0f);
}

TEST_F(EmotionBlendTest, ANewEmotionFadesFromTheCurrentBlend)
{
    frame();
    blend.start(1);
    for (int i = 0; i < 12; ++i)
        frame();
    blend.start(4);
    EXPECT_EQ(blend.to.value("BrowYLeft"), (EmotionBlend::Modifier{0, 1})) << "the previous expression fades back";
    EXPECT_FLOAT_EQ(blend.from.value("MouthOpen").scale, 1.6f);
    frame();
    frame();
    EXPECT_GT(blend.current.value("MouthOpen").scale, 1.0f);
    EXPECT_LT(blend.current.value("MouthOpen").scale, 1.6f);
    blend.reset();
    EXPECT_EQ(blend.state, EmotionBlend::Idle);
    EXPECT_TRUE(blend.current.isEmpty());
    EXPECT_FALSE(blend.clock.valid);
    blend.start(99);
    EXPECT_TRUE(blend.to.isEmpty());
}

TEST_F(EmotionBlendTest, LongFrameGapsAdvanceATenthOfASecond)
{
    blend.start(2);
    frame({}, 5000);
    frame();
    EXPECT_NEAR(blend.time, 0.1f, 1e-5f);
}

} // namespace
