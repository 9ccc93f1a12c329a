#include "tracking/AutoBlink.h"

#include <gtest/gtest.h>

#include "tracking/TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using TrackingTest::FakeClock;

class AutoBlinkTest : public testing::Test
{
protected:
    // One frame at the clock's time, then the clock moves on by a frame of 10 ms.
    SourceParameters frame(SourceParameters values = {}, bool voiceDriven = false)
    {
        blink.update(values, clock.now(), voiceDriven);
        clock.advance(10);
        return values;
    }
    // Frames until the eyes start closing; the time of that frame.
    std::int64_t untilClosing(SourceParameters values = {}, bool voiceDriven = false)
    {
        for (int i = 0; i < 2000; ++i) {
            const std::int64_t at = clock.now();
            if (frame(values, voiceDriven).value("EyeOpenLeft") < 1.0f)
                return at;
        }
        return -1;
    }

    FakeClock clock;
    QRandomGenerator random{20240611u};
    AutoBlink blink{&random};
};

TEST_F(AutoBlinkTest, WithoutFrequencyValuesPassUnchanged)
{
    const SourceParameters values{{"Yaw", 3}, {"EyeLookX", 0.2f}};
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(frame(values), values);
    EXPECT_EQ(blink.cycleStart, 0);
}

TEST_F(AutoBlinkTest, VoiceDrivenModelsBlinkAtHalfFrequency)
{
    frame({}, true); // starts the first cycle
    EXPECT_GE(blink.interval, 2000);
    EXPECT_LE(blink.interval, 5998);
    const std::int64_t cycle = blink.cycleStart;
    const std::int64_t closing = untilClosing({}, true);
    EXPECT_NEAR(double(closing - cycle), double(blink.interval), 10.0);
}

TEST_F(AutoBlinkTest, SingleBlinkCurve)
{
    TrackingTuning::autoBlinkFrequency = 1;
    frame();
    const std::int64_t start = blink.cycleStart + blink.interval;
    blink.doubleBlink = false;
    struct Case
    {
        std::int64_t at;
        float open;
    };
    for (const Case c : {Case{0, 1}, Case{56, 0.50222f}, Case{113, 0}, Case{150, 0}, Case{187, 0}, Case{244, 0.50222f},
                         Case{299, 0.99111f}}) {
        SourceParameters values;
        blink.update(values, start + c.at, false);
        EXPECT_NEAR(values.value("EyeOpenLeft"), c.open, 1e-4f) << c.at;
        EXPECT_EQ(values.value("EyeOpenRight"), values.value("EyeOpenLeft"));
    }
    SourceParameters after;
    blink.update(after, start + 300, false);
    EXPECT_EQ(after.value("EyeOpenLeft"), 1.0f);
    EXPECT_EQ(blink.cycleStart, start + 300) << "a new cycle";
    EXPECT_GE(blink.interval, 1000);
    EXPECT_LE(blink.interval, 2999);
}

TEST_F(AutoBlinkTest, RequestsStartDoubleBlinksAndAreIgnoredWhileBlinking)
{
    TrackingTuning::autoBlinkFrequency = 0.2f; // long waits
    frame();
    clock.advance(400);
    EXPECT_FALSE(blink.requestBlink(true));
    const std::int64_t start = clock.now();
    EXPECT_LT(frame().value("EyeOpenLeft"), 1.0f + 1e-6f);
    EXPECT_TRUE(blink.doubleBlink);
    struct Case
    {
        std::int64_t at;
        float open;
    };
    // Closing to 112.5 ms, open again by 225 ms, closing again to 300 ms, open by 450 ms.
    for (const Case c : {Case{100, 0.1111f}, Case{140, 0}, Case{187, 0.4933f}, Case{224, 0.9867f},
                         Case{260, 0.5333f}, Case{320, 0}, Case{400, 0.5556f}, Case{449, 0.9911f}}) {
        SourceParameters values;
        blink.update(values, start + c.at, false);
        EXPECT_NEAR(values.value("EyeOpenLeft"), c.open, 1e-3f) << c.at;
    }
    clock.ms = start + 200;
    EXPECT_TRUE(blink.requestBlink(false)) << "ignored during the blink";
    SourceParameters end;
    blink.update(end, start + 450, false);
    EXPECT_FALSE(blink.doubleBlink) << "after a double blink the next one is single";
}

TEST_F(AutoBlinkTest, RequestsInTheGuardWaitForIt)
{
    TrackingTuning::autoBlinkFrequency = 0.2f;
    frame();
    const std::int64_t cycle = blink.cycleStart;
    EXPECT_FALSE(blink.requestBlink(false));
    // The blink starts with the first frame past the guard and closes from the next one.
    EXPECT_EQ(untilClosing(), cycle + 310);
    EXPECT_EQ(blink.cycleStart + blink.interval, cycle + 300);
}

TEST_F(AutoBlinkTest, FastHeadTurnsBlink)
{
    TrackingTuning::autoBlinkFrequency = 0.2f;
    frame({{"Yaw", 0}});
    clock.advance(400);
    frame({{"Yaw", 0}});
    clock.advance(90);
    frame({{"Yaw", 8}}); // 80 degrees per second
    EXPECT_EQ(frame({{"Yaw", 8}}).value("EyeOpenLeft"), 1.0f);
    clock.advance(90);
    // 100 degrees per second: 10 degrees in 100 ms.
    EXPECT_LT(frame({{"Yaw", 18}}).value("EyeOpenLeft"), 1.0f + 1e-6f);
    EXPECT_TRUE(AutoBlink::isBlinking(clock.now() - blink.cycleStart, blink.interval, false));
}

TEST_F(AutoBlinkTest, TrackedEyes)
{
    TrackingTuning::autoBlinkFrequency = 1;
    TrackingTuning::autoBlinkIfNoTracking = true;
    const SourceParameters tracked{{"EyeOpenLeft", 0.5f}, {"EyeOpenRight", 0.6f}, {"EyeLookX", 0.3f}};
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(frame(tracked), tracked);
    EXPECT_EQ(blink.cycleStart, 0);
    EXPECT_GE(untilClosing({{"Yaw", 0}}), 0) << "blinking resumes when the face is lost";

    TrackingTuning::autoBlinkIfNoTracking = false;
    const SourceParameters blinked = frame(tracked);
    EXPECT_FALSE(blinked.contains("EyeLookX")) << "eye direction from half-closed eyes is not trusted";
    EXPECT_NE(blinked.value("EyeOpenLeft"), 0.5f);
    EXPECT_TRUE(frame({{"EyeOpenLeft", 0.9f}, {"EyeLookX", 0.3f}}).contains("EyeLookX"));
}

TEST_F(AutoBlinkTest, HighFrequencyBeginsPartwayThroughTheCurve)
{
    TrackingTuning::autoBlinkFrequency = 20;
    frame();
    EXPECT_LT(blink.interval, 300);
    const std::int64_t cycle = blink.cycleStart;
    const std::int64_t closing = untilClosing();
    EXPECT_EQ(closing, cycle + 300);
    SourceParameters values;
    blink.update(values, closing, false);
    EXPECT_LT(values.value("EyeOpenLeft"), 1.0f);
}

} // namespace
