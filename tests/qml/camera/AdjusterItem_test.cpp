// One adjuster row: the scales turned into an input range and back, the neutral default, the
// sampling run's bounded buffer, and values that are not numbers.
#include <cmath>
#include <limits>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "qml/camera/AdjusterItem.h"
#include "tracking/SourceAttributes.h"

namespace {

using Vexalo::Orvena::Framework::SourceAttributes;
using Vexalo::Orvena::Viza::Qml::AdjusterItem;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(AdjusterItem, DefaultValueOnlyForValuesWithANeutralPose)
{
    struct Case
    {
        const char* id;
        float written;
        float expected;
        int emitted;
    };
    for (const Case& c : {Case{"MouthOpen", 5.0f, 0.0f, 0}, Case{"EyeOpenLeft", 0.3f, 0.0f, 0},
                          Case{"FaceFound", 1.0f, 0.0f, 0}, Case{"HandLeftFingerThumb", 0.4f, 0.0f, 0},
                          Case{"Yaw", 12.5f, 12.5f, 1}, Case{"HandDistance", 0.7f, 0.7f, 1},
                          // A value that is not a number never becomes the neutral pose.
                          Case{"Yaw", nan, 0.0f, 0}, Case{"Pitch", inf, 0.0f, 0}}) {
        AdjusterItem row(1, QString::fromLatin1(c.id));
        QSignalSpy changed(&row, &AdjusterItem::defaultValueChanged);
        row.setDefaultValue(c.written);
        EXPECT_EQ(row.defaultValue(), c.expected) << c.id;
        EXPECT_EQ(changed.count(), c.emitted) << c.id;
    }
}

TEST(AdjusterItem, RangeLimitsBecomeScalesClampedTo100)
{
    const auto yaw = SourceAttributes::attribute(QStringLiteral("Yaw"));
    ASSERT_GT(yaw.max, yaw.base);
    AdjusterItem row(2, QStringLiteral("Yaw"));
    QSignalSpy maxChanged(&row, &AdjusterItem::maxChanged);

    row.setMax(yaw.base + (yaw.max - yaw.base) / 200.0f);
    EXPECT_FLOAT_EQ(row.upperScale(), 100.0f);
    EXPECT_FLOAT_EQ(row.max(), yaw.base + (yaw.max - yaw.base) / 100.0f);
    EXPECT_EQ(maxChanged.count(), 1);

    // At or beyond the base on the wrong side, and values that are not numbers: nothing.
    for (float x : {yaw.base, yaw.base - 1.0f, nan, inf, -inf})
        row.setMax(x);
    EXPECT_FLOAT_EQ(row.upperScale(), 100.0f);
    for (float x : {yaw.base, yaw.base + 1.0f, nan, -inf})
        row.setMin(x);
    EXPECT_FLOAT_EQ(row.lowerScale(), 1.0f);

    row.setMin(yaw.min);
    EXPECT_FLOAT_EQ(row.lowerScale(), 1.0f);
    row.setMin(yaw.base + (yaw.min - yaw.base) * 2.0f);
    EXPECT_FLOAT_EQ(row.lowerScale(), 0.5f);
    EXPECT_FLOAT_EQ(row.min(), yaw.base + (yaw.min - yaw.base) * 2.0f);

    row.setDefaultValue(3.0f);
    row.reset();
    EXPECT_FLOAT_EQ(row.lowerScale(), 1.0f);
    EXPECT_FLOAT_EQ(row.upperScale(), 1.0f);
    EXPECT_FLOAT_EQ(row.defaultValue(), 3.0f);

    // Scales from elsewhere (the store) that are not usable numbers are refused.
    for (float x : {nan, inf, 0.0f})
        row.setUpperScale(x);
    EXPECT_FLOAT_EQ(row.upperScale(), 1.0f);
}

// Both sides turn a limit into a scale held within 0.01 and 100: a limit close to the base is
// at most a hundredfold magnification, one far beyond the range at most a hundredth.
TEST(AdjusterItem, EachSidesScaleIsHeldBetweenAHundredthAndAHundred)
{
    const auto yaw = SourceAttributes::attribute(QStringLiteral("Yaw"));
    struct Case
    {
        bool lower;
        float distance; // the limit's distance from the base, in parts of the range's own
        float scale;
    };
    const Case cases[] = {
        {true, 1.0f / 200.0f, 100.0f},  {true, 1.0f / 50.0f, 50.0f},  {true, 200.0f, 0.01f},  {true, 4.0f, 0.25f},
        {false, 1.0f / 200.0f, 100.0f}, {false, 1.0f / 50.0f, 50.0f}, {false, 200.0f, 0.01f}, {false, 4.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lower ? "lower " : "upper ") << c.distance);
        AdjusterItem row(3, QStringLiteral("Yaw"));
        if (c.lower) {
            row.setMin(yaw.base + (yaw.min - yaw.base) * c.distance);
            EXPECT_FLOAT_EQ(row.lowerScale(), c.scale);
            EXPECT_FLOAT_EQ(row.upperScale(), 1.0f);
        } else {
            row.setMax(yaw.base + (yaw.max - yaw.base) * c.distance);
            EXPECT_FLOAT_EQ(row.upperScale(), c.scale);
            EXPECT_FLOAT_EQ(row.lowerScale(), 1.0f);
        }
    }
}

TEST(AdjusterItem, SettableOnlyWhereTheRangeCanMove)
{
    for (const char* id : {"FaceFound", "HandLeftFound", "HandRightFound", "HandBothFound"}) {
        AdjusterItem row(1, QString::fromLatin1(id));
        EXPECT_FALSE(row.minSettable()) << id;
        EXPECT_FALSE(row.maxSettable()) << id;
    }
    AdjusterItem yaw(2, QStringLiteral("Yaw"));
    EXPECT_TRUE(yaw.minSettable());
    EXPECT_TRUE(yaw.maxSettable());
    // A value that cannot go below its base.
    const auto mouth = SourceAttributes::attribute(QStringLiteral("MouthOpen"));
    AdjusterItem mouthRow(14, QStringLiteral("MouthOpen"));
    EXPECT_EQ(mouthRow.minSettable(), mouth.min != mouth.base);
}

TEST(AdjusterItem, SamplingKeepsTheLatest900AndAppliesTheirSpread)
{
    AdjusterItem row(2, QStringLiteral("Yaw"));
    const float base = row.base();
    row.setValue(base + 1.0f);
    EXPECT_TRUE(row.samples().isEmpty()) << "not sampling yet";

    QSignalSpy sampling(&row, &AdjusterItem::samplingChanged);
    row.setSampling(true);
    row.setSampling(true);
    EXPECT_EQ(sampling.count(), 1);
    for (int i = 0; i < 1000; ++i)
        row.setValue(base + 1.0f + static_cast<float>(i) * 0.01f);
    row.setValue(nan);
    row.setValue(inf);
    ASSERT_EQ(row.samples().size(), AdjusterItem::MaxSamples);
    EXPECT_FLOAT_EQ(row.samples().first(), base + 1.0f + 100 * 0.01f);
    EXPECT_TRUE(std::isfinite(row.samples().last()));

    // Every sample lies above the base: only the maximum moves.
    const float minBefore = row.min();
    row.applySamples();
    EXPECT_FLOAT_EQ(row.min(), minBefore);
    EXPECT_NEAR(row.max(), base + 1.0f + 999 * 0.01f, 1e-3f);
    EXPECT_EQ(row.samples().size(), AdjusterItem::MaxSamples) << "applying keeps the samples";

    row.setSampling(false);
    row.clearSamples();
    const float maxBefore = row.max();
    row.applySamples();
    EXPECT_FLOAT_EQ(row.max(), maxBefore);
}

} // namespace
