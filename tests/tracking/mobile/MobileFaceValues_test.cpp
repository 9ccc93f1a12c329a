#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QScopeGuard>

#include "tracking/SourceAttributes.h"
#include "tracking/mobile/MobileFaceValues.h"
#include "tracking/mobile/MobileManager.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::SourceAttributes;
using Shape = Mobile::Index::BlendShape;

namespace {

BlendShapeWeights weightsOf(float value)
{
    BlendShapeWeights w;
    w.fill(value);
    return w;
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(MobileFaceValues, BlendShapesBecomeNamedValuesAndTheSidewaysMouth)
{
    const Framework::SourceParameters zero = blendShapeValues(weightsOf(0.0f));
    EXPECT_EQ(zero.data().size(), 53);
    EXPECT_EQ(zero.value("ARKitEyeBlinkLeft"), 0.0f);
    EXPECT_TRUE(zero.data().contains("MouthX"));

    struct Case
    {
        float left, right, tongue;
        float mouthX;
    };
    const Case cases[] = {{0.6f, 0.2f, 0.5f, 0.2f}, {0.6f, 0.2f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, -1.0f},
                          {1.0f, 0.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        BlendShapeWeights w = weightsOf(0.0f);
        w[int(Shape::MouthLeft)] = c.left;
        w[int(Shape::MouthRight)] = c.right;
        w[int(Shape::TongueOut)] = c.tongue;
        EXPECT_NEAR(blendShapeValues(w).value("MouthX"), c.mouthX, 1e-6) << c.left << " " << c.right << " " << c.tongue;
    }

    BlendShapeWeights outside = weightsOf(0.0f);
    outside[int(Shape::JawOpen)] = 1.7f;
    outside[int(Shape::CheekPuff)] = -0.3f;
    const Framework::SourceParameters passed = blendShapeValues(outside);
    EXPECT_EQ(passed.value("ARKitJawOpen"), 1.7f);
    EXPECT_EQ(passed.value("ARKitCheekPuff"), -0.3f);
}

TEST(MobileFaceValues, NaNWeightsAreLeftOut)
{
    BlendShapeWeights w = weightsOf(0.5f);
    w[int(Shape::BrowInnerUp)] = notANumber;
    Framework::SourceParameters values = blendShapeValues(w);
    EXPECT_EQ(values.data().size(), 52);
    EXPECT_FALSE(values.data().contains("ARKitBrowInnerUp"));
    EXPECT_TRUE(values.data().contains("MouthX"));

    for (Shape shape : {Shape::MouthLeft, Shape::MouthRight, Shape::TongueOut}) {
        w = weightsOf(0.5f);
        w[int(shape)] = notANumber;
        values = blendShapeValues(w);
        EXPECT_FALSE(values.data().contains("MouthX")) << int(shape);
        EXPECT_EQ(values.data().size(), 51);
    }
}

TEST(MobileFaceValues, CalculatedValuesTakeTheStandardNames)
{
    CalculatedParameters v;
    for (int i = 0; i < Mobile::Index::parameters; ++i)
        v[i] = float(i) + 0.5f;
    const Framework::SourceParameters values = calculatedValues(v);
    const char* names[] = {"PositionX",    "PositionY",     "PositionZ", "Yaw",        "Pitch",      "Roll",
                           "EyeOpenLeft",  "EyeOpenRight",  "EyeLookX",  "EyeLookY",   "EyeWide",    "EyeSmileLeft",
                           "EyeSmileRight", "BrowYLeft",    "BrowYRight", "MouthOpen", "MouthSpread"};
    ASSERT_EQ(values.data().size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(values.value(names[i]), float(i) + 0.5f) << names[i];

    // The phone's tongue value changes nothing.
    CalculatedParameters other = v;
    other[17] = 1e9f;
    EXPECT_EQ(calculatedValues(other).data(), values.data());
}

TEST(MobileFaceValues, TheArkitIdsAreRegisteredOnceWithTheirGroups)
{
    // The registry is the process's: an earlier test's manager may have registered the ids
    // already. They start unregistered here, and are left as a manager leaves them.
    for (int i = 0; i < Mobile::Index::blendShapes; ++i)
        SourceAttributes::remove("ARKit" + Mobile::Index::blendShapeKey(i));
    const auto restore = qScopeGuard([] {
        SourceAttributes::remove("ARKitTongueOut");
        registerArkitAttributes();
    });

    // Another part of the program got there first: its record stays.
    SourceAttributes::Attribute earlier{"ARKitTongueOut", "elsewhere", "Custom", 2.0f, -1.0f, 0.0f, false};
    ASSERT_TRUE(SourceAttributes::append(earlier));

    registerArkitAttributes();
    const qsizetype count = SourceAttributes::attributes().size();
    MobileManager first;
    MobileManager second;
    registerArkitAttributes();
    EXPECT_EQ(SourceAttributes::attributes().size(), count) << "managers and a second registration add nothing";

    EXPECT_EQ(SourceAttributes::attribute("ARKitTongueOut"), earlier);
    QHash<QString, int> groups;
    for (int i = 0; i < Mobile::Index::blendShapes; ++i) {
        const QString id = "ARKit" + Mobile::Index::blendShapeKey(i);
        ASSERT_TRUE(SourceAttributes::isRegistered(id)) << id.toStdString();
        if (i == int(Shape::TongueOut))
            continue;
        const SourceAttributes::Attribute a = SourceAttributes::attribute(id);
        EXPECT_EQ(a.createdBy, "ARKit");
        EXPECT_EQ(a.max, 1.0f);
        EXPECT_EQ(a.min, 0.0f);
        EXPECT_EQ(a.base, 0.0f);
        EXPECT_FALSE(a.repeat);
        ++groups[a.group];
    }
    EXPECT_EQ(groups, (QHash<QString, int>{{"Eye", 14}, {"Jaw", 4}, {"Mouth", 23}, {"Brow", 5}, {"Cheek", 3},
                                           {"Nose", 2}}));
    EXPECT_EQ(SourceAttributes::attribute("ARKitMouthUpperUpRight").group, "Mouth");
    EXPECT_EQ(SourceAttributes::attribute("ARKitJawForward").group, "Jaw");
}
