#include "tracking/SourceAdjuster.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tracking/NonFrontalBlink.h"
#include "tracking/SourceAttributes.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Entry = SourceAdjuster::Entry;

TEST(SourceAdjuster, AdjustsOneValue)
{
    struct Case
    {
        const char* id;
        float x;
        Entry entry;
        float adjusted;
        float relative;
    };
    const Case cases[] = {
        {"Yaw", 12, {2, 1, 1.5f}, 15, 10},
        {"Yaw", -8, {2, 1, 1.5f}, -10, -10},
        {"EyeOpenLeft", 0.6f, {0.3f, 2, 1}, 0.2f, 0.6f},  // absolute: scaled around its rest value 1
        {"HandLeftAngleX", 170, {-20, 3, 3}, -170, -170}, // wrapped, never scaled
        {"HandLeftAngleX", -170, {20, 3, 3}, 170, 170},   // wrapped up from below the range
        {"HandDistance", 0.5f, {0.25f, 1, 1}, 2.2f, 2.2f},
        {"HandDistance", 0.5f, {0.25f, 1, 2}, 3.4f, 2.2f}, // 2.2 scaled around its rest value 1
        {"HandDistance", 0.5f, {-1, 1, 1}, 0.4f, 0.4f},    // a non-positive neutral distance counts as 1
        {"PositionX", 0.9f, {-0.4f, 1, 1}, 1.0f, 1.3f},
        {"PositionZ", -0.5f, {0.0f, 3, 1}, -1.0f, -0.5f},
        {"Unregistered", 3, {1, 2, 2}, 4, 2},              // centred and scaled around 0
        {"Yaw", 2, {2, 5, 5}, 0, 0},                       // exactly at the rest value: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SourceAdjuster::adjustValue(c.x, c.id, c.entry), c.adjusted, 1e-5f) << c.id << " " << c.x;
        EXPECT_NEAR(SourceAdjuster::centreValue(c.x, c.id, c.entry), c.relative, 1e-5f) << c.id << " " << c.x;
    }
}

TEST(SourceAdjuster, SetsKeepTheirIdsAndLeaveTheInput)
{
    SourceAdjuster adjuster;
    EXPECT_EQ(adjuster.adjust({{"Yaw", 3}, {"Roll", 1}}), (SourceParameters{{"Yaw", 3}, {"Roll", 1}}));
    adjuster.entries.insert("Yaw", {2, 1, 1.5f});
    adjuster.entries.insert("Pitch", {1, 1, 1});
    const SourceParameters input{{"Yaw", 12}, {"Roll", 4}};
    EXPECT_EQ(adjuster.adjust(input), (SourceParameters{{"Yaw", 15}, {"Roll", 4}}));
    EXPECT_EQ(adjuster.adjustRelative(input), (SourceParameters{{"Yaw", 10}, {"Roll", 4}}));
    EXPECT_EQ(input, (SourceParameters{{"Yaw", 12}, {"Roll", 4}}));

    // A cyclic attribute without range gives NaN from the wrap: the input value stays.
    SourceAttributes::append({"TestFlatCycle", "Test", "Test", 5, 5, 5, true});
    adjuster.entries.insert("TestFlatCycle", {1, 1, 1});
    EXPECT_EQ(adjuster.adjust({{"TestFlatCycle", 2}}).value("TestFlatCycle"), 2.0f);
    SourceAttributes::remove("TestFlatCycle");
}

TEST(SourceAdjuster, UncentringUndoesCentring)
{
    const Entry entry{0.25f, 2, 3};
    for (const char* id : {"Yaw", "PositionY", "HandDistance", "HandRightAngleZ", "MouthOpen", "Unregistered"})
        for (const float x : {-0.7f, 0.0f, 0.4f, 1.0f, 150.0f}) {
            const float back = SourceAdjuster::centreValue(SourceAdjuster::uncentreValue(x, id, entry), id, entry);
            if (QString(id) == "HandRightAngleZ")
                EXPECT_NEAR(std::remainder(back - x, 360.0f), 0.0f, 1e-3f) << id << " " << x;
            else
                EXPECT_NEAR(back, x, 1e-3f) << id << " " << x;
        }
    EXPECT_FLOAT_EQ(SourceAdjuster::uncentreValue(1, "HandDistance", entry), 0.25f);

    // A lost hand at rest comes back to rest after the full adjustment.
    SourceAdjuster adjuster;
    adjuster.entries.insert("HandLeftPositionX", {0.3f, 2, 2});
    const SourceParameters raw = adjuster.unadjustRelative({{"HandLeftPositionX", 0}});
    EXPECT_FLOAT_EQ(adjuster.adjust(raw).value("HandLeftPositionX"), 0.0f);
}

TEST(NonFrontalBlink, FrontalHeadChangesNothing)
{
    const SourceParameters frontal{{"Yaw", 10}, {"Pitch", 3}, {"Roll", -2}, {"EyeOpenLeft", 0.4f},
                                   {"EyeOpenRight", 0.9f}, {"BrowYLeft", 0.1f}, {"BrowYRight", 0.5f}};
    SourceParameters values = frontal;
    NonFrontalBlinkState state;
    simplifyNonFrontalBlink(values, state, 0);
    simplifyNonFrontalBlink(values, state, 30'000'000);
    syncNonFrontalBlink(values);
    EXPECT_EQ(values, frontal);
}

TEST(NonFrontalBlink, SyncTakesOneSide)
{
    struct Case
    {
        float yaw, pitch, left, right, expectedEye, expectedBrow;
    };
    const Case cases[] = {
        {-20, 0, 0.3f, 0.9f, 0.3f, -0.2f}, // left side
        {20, 0, 0.3f, 0.9f, 0.9f, 0.6f},   // right side
        {0, 6, 0.4f, 0.7f, 0.7f, 0.6f},    // the more open eye
        {0, 6, 0.5f, 0.5f, 0.5f, -0.2f},   // left on a tie
    };
    for (const Case& c : cases) {
        SourceParameters values{{"Yaw", c.yaw}, {"Pitch", c.pitch}, {"EyeOpenLeft", c.left}, {"EyeOpenRight", c.right},
                                {"BrowYLeft", -0.2f}, {"BrowYRight", 0.6f}};
        syncNonFrontalBlink(values);
        EXPECT_FLOAT_EQ(values.value("EyeOpenLeft"), c.expectedEye) << c.yaw << " " << c.pitch;
        EXPECT_FLOAT_EQ(values.value("EyeOpenRight"), c.expectedEye);
        EXPECT_FLOAT_EQ(values.value("BrowYLeft"), c.expectedBrow);
        EXPECT_FLOAT_EQ(values.value("BrowYRight"), c.expectedBrow);
    }
    SourceParameters oneEye{{"Yaw", 30}, {"EyeOpenLeft", 0.2f}};
    syncNonFrontalBlink(oneEye);
    EXPECT_EQ(oneEye, (SourceParameters{{"Yaw", 30}, {"EyeOpenLeft", 0.2f}}));
}

TEST(NonFrontalBlink, SimplificationHoldsEyesOpenAndPlaysFastBlinks)
{
    const auto frame = [](float left, float right) {
        return SourceParameters{{"Yaw", 25}, {"Pitch", 0}, {"EyeOpenLeft", left}, {"EyeOpenRight", right}};
    };
    constexpr std::int64_t ms = 1'000'000;
    NonFrontalBlinkState state;
    SourceParameters values = frame(0.5f, 0.5f);
    simplifyNonFrontalBlink(values, state, 1000 * ms);
    EXPECT_EQ(values, frame(0.5f, 0.5f)) << "the first frame is only recorded";
    values = frame(0.5f, 0.5f);
    simplifyNonFrontalBlink(values, state, 1030 * ms);
    EXPECT_EQ(values.value("EyeOpenLeft"), 1.0f) << "half-closed eyes are held open";

    NonFrontalBlinkState blink;
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, blink, 0);
    values = frame(0.2f, 0.9f); // closing at 14 per second
    simplifyNonFrontalBlink(values, blink, 50 * ms);
    EXPECT_TRUE(blink.blinking);
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, blink, 100 * ms);
    EXPECT_NEAR(values.value("EyeOpenLeft"), 1.0f - 50.0f / 112.5f, 1e-5f);
    EXPECT_NEAR(values.value("EyeOpenRight"), 1.0f - 50.0f / 112.5f, 1e-5f);
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, blink, 200 * ms);
    EXPECT_EQ(values.value("EyeOpenLeft"), 0.0f);
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, blink, 350 * ms);
    EXPECT_EQ(values.value("EyeOpenLeft"), 1.0f);
    EXPECT_FALSE(blink.blinking);

    NonFrontalBlinkState slow;
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, slow, 0);
    values = frame(0.2f, 0.9f);
    simplifyNonFrontalBlink(values, slow, 250 * ms);
    EXPECT_FALSE(slow.blinking) << "a gap over 0.2 s starts no blink";

    // Turning back to the front cancels a running blink.
    values = frame(0.9f, 0.9f);
    simplifyNonFrontalBlink(values, slow, 300 * ms);
    values = frame(0.1f, 0.1f);
    simplifyNonFrontalBlink(values, slow, 330 * ms);
    EXPECT_TRUE(slow.blinking);
    values = {{"Yaw", 0}, {"Pitch", 0}, {"EyeOpenLeft", 0.1f}, {"EyeOpenRight", 0.1f}};
    simplifyNonFrontalBlink(values, slow, 360 * ms);
    EXPECT_FALSE(slow.blinking);
    EXPECT_EQ(values.value("EyeOpenLeft"), 0.1f);

    SourceParameters noPitch{{"Yaw", 30}, {"EyeOpenLeft", 0.5f}, {"EyeOpenRight", 0.5f}};
    NonFrontalBlinkState untouched;
    simplifyNonFrontalBlink(noPitch, untouched, 0);
    EXPECT_FALSE(untouched.initialized);
}

} // namespace
