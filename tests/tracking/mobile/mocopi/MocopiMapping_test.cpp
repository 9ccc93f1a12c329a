#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "MocopiTestSupport.h"
#include "tracking/SourceAttributes.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/mocopi/BodyMath.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/Receiver.h"

namespace {

using namespace Vexalo::Orvena;
using namespace MocopiTest;
using Framework::SourceParameters;
using Viza::MocopiManager;

// One sender's body, posed bone by bone and read through the mapping.
class Body
{
public:
    Body()
    {
        m_receiver.processDatagram(skeleton(), QHostAddress(QStringLiteral("127.0.0.1")), 1);
        m_device = m_receiver.devices().first();
    }
    // Turns a bone from its rest pose by `degrees` about (x, y, z).
    Body& turn(int bone, float degrees, float x, float y, float z)
    {
        m_poses[std::size_t(bone)].rotation = W::rotation(degrees, x, y, z);
        return *this;
    }
    Body& set(int bone, std::array<float, 4> quaternion)
    {
        m_poses[std::size_t(bone)].rotation = quaternion;
        return *this;
    }
    Body& move(int bone, float dx, float dy, float dz)
    {
        auto& t = m_poses[std::size_t(bone)].translation;
        t = {t[0] + dx, t[1] + dy, t[2] + dz};
        return *this;
    }
    SourceParameters values()
    {
        m_receiver.processDatagram(bytes(W::framePacket(m_poses)), QHostAddress(QStringLiteral("127.0.0.1")), 1);
        return MocopiManager::computeParameters(m_device->bones());
    }

private:
    Mocopi::Receiver m_receiver;
    Mocopi::Device* m_device = nullptr;
    std::vector<W::Pose> m_poses = W::restPoses(W::standardSkeleton());
};

struct Expect
{
    const char* name;
    float value;
};

void expectValues(const SourceParameters& values, std::initializer_list<Expect> expected, float tolerance,
                  const char* pose)
{
    for (const Expect& e : expected) {
        EXPECT_TRUE(values.contains(e.name)) << pose << ": " << e.name;
        EXPECT_NEAR(values.value(e.name), e.value, tolerance) << pose << ": " << e.name;
    }
}

constexpr float Z = 1.0f;

TEST(MocopiMapping, TheRestPoseGivesEverySeventySixValuesAndNoDisplacement)
{
    const SourceParameters values = Body().values();
    EXPECT_EQ(values.size(), 76);
    expectValues(values,
                 {{"PositionX", 0}, {"PositionY", 0}, {"PositionZ", 0}, {"BodyPositionX", 0}, {"BodyPositionY", 0},
                  {"BodyPositionZ", 0}, {"HipSway", 0}, {"TorsoAngleZ", 0}, {"Yaw", 0}, {"RollRelative", 0}},
                 1e-4f, "rest");
    // Arms hang straight down and legs straight down.
    expectValues(values,
                 {{"UpperArmLeftAngleY", 0}, {"UpperArmLeftAngleZ", 0}, {"ElbowLeftAngle", 0},
                  {"ElbowLeftPositionX", 0}, {"ElbowLeftPositionY", -1}, {"UpperArmRightAngleZ", 0},
                  {"ElbowRightPositionY", -1}, {"HandLeftAngleZ", 180}, {"HandRightAngleZ", 180},
                  {"HandLeftFound", 0}, {"HandLeftPositionX", -1.0f / 3.0f}, {"HandLeftPositionY", -1},
                  {"HandRightFound", 0}, {"HandRightPositionX", -1.0f / 3.0f}},
                 1e-3f, "rest");
    expectValues(values,
                 {{"UpperLegLeftAngleZ", 0}, {"LowerLegLeftAngleZ", 0}, {"LowerLegLeftAngleZRelative", 0},
                  {"KneeLeftAngle", 0}, {"KneeLeftPositionY", -1}, {"FootLeftPositionY", -1},
                  {"UpperLegRightAngleZ", 0}, {"KneeRightAngle", 0}},
                 1e-3f, "rest");
}

TEST(MocopiMapping, BodyValuesFollowTheHipsAndTheChest)
{
    struct Case
    {
        const char* name;
        std::function<void(Body&)> pose;
        std::initializer_list<Expect> expected;
    };
    const Case cases[] = {
        {"hips rolled 30", [](Body& b) { b.turn(0, 30, 0, 0, Z); }, {{"HipSway", -10}}},
        {"hips rolled -30", [](Body& b) { b.turn(0, -30, 0, 0, Z); }, {{"HipSway", 10}}},
        {"legs raised", [](Body& b) { b.move(19, 0, 0.1f, 0).move(23, 0, -0.05f, 0); }, {{"BodyPositionY", -0.2f}}},
        {"hips moved", [](Body& b) { b.move(0, 0.2f, 0, 0.3f); }, {{"BodyPositionX", -0.2f}, {"BodyPositionZ", 0.3f}}},
        {"head turned", [](Body& b) { b.turn(10, 20, 0, 1, 0); }, {{"Yaw", -20}, {"Pitch", 0}, {"Roll", 0}}},
        {"chest rolled", [](Body& b) { b.turn(7, 10, 0, 0, Z); }, {{"TorsoAngleZ", 10}, {"Roll", 10}, {"RollRelative", 0}}},
        // The body frame takes the hips' turn about y out of everything above them.
        {"whole body turned",
         [](Body& b) { b.turn(0, 40, 0, 1, 0); },
         {{"Yaw", 0}, {"TorsoAngleX", 0}, {"TorsoAngleY", 0}, {"UpperArmLeftAngleZ", 0}, {"ElbowLeftPositionY", -1}}},
    };
    for (const Case& c : cases) {
        Body body;
        c.pose(body);
        expectValues(body.values(), c.expected, 1e-3f, c.name);
    }
}

TEST(MocopiMapping, ArmAnglesSeenFromTheFront)
{
    struct Case
    {
        const char* name;
        std::function<void(Body&)> pose;
        std::initializer_list<Expect> expected;
    };
    const Case cases[] = {
        // The left side of the body is toward -x.
        {"left arm along -x", [](Body& b) { b.turn(16, -90, 0, 0, Z); }, {{"UpperArmLeftAngleZ", 90}, {"ElbowLeftPositionX", 1}}},
        {"right arm along +x", [](Body& b) { b.turn(12, 90, 0, 0, Z); }, {{"UpperArmRightAngleZ", 90}, {"ElbowRightPositionX", 1}}},
        // Exactly half a turn about z: a sine of rounding noise would pick a side of ±180.
        {"arms straight up", [](Body& b) { b.set(16, {0, 0, 1, 0}).set(12, {0, 0, 1, 0}); },
         {{"UpperArmLeftAngleZ", 180}, {"UpperArmRightAngleZ", 180}, {"ElbowLeftAngle", 0}}},
        {"arms forward", [](Body& b) { b.turn(16, -90, 1, 0, 0).turn(12, -90, 1, 0, 0); },
         {{"UpperArmLeftAngleY", 90}, {"UpperArmRightAngleY", 90}, {"ElbowLeftPositionZ", 1}}},
        {"relative to the chest", [](Body& b) { b.turn(7, 10, 0, 0, Z).turn(16, -30, 0, 0, Z).turn(12, 10, 0, 0, Z); },
         {{"TorsoAngleZ", 10}, {"UpperArmLeftAngleZ", 20}, {"UpperArmLeftAngleZRelative", 30},
          {"UpperArmRightAngleZ", 20}, {"UpperArmRightAngleZRelative", 10}}},
        {"lower arm across", [](Body& b) { b.turn(17, 30, 0, 0, Z); },
         {{"LowerArmLeftAngleZ", -30}, {"LowerArmLeftAngleZRelative", -30}, {"HandLeftAngleZ", -150},
          {"ElbowLeftAngle", 30}}},
        {"lower arm up", [](Body& b) { b.turn(17, -170, 0, 0, Z); }, {{"LowerArmLeftAngleZ", 170}, {"HandLeftAngleZ", 10}}},
        {"straight arm out at 30", [](Body& b) { b.turn(16, 30, 0, 0, Z); },
         {{"HandLeftPositionX", -1}, {"HandLeftFound", 1.5f - std::sqrt(3.0f) / 2.0f + 0.0f}}},
        {"straight arm along -x", [](Body& b) { b.turn(16, -90, 0, 0, Z); },
         {{"HandLeftPositionX", 1}, {"HandLeftFound", 1}, {"HandLeftPositionY", 0}}},
    };
    for (const Case& c : cases) {
        Body body;
        c.pose(body);
        expectValues(body.values(), c.expected, 2e-3f, c.name);
    }
}

// Rounding can put the cosine of a straight arm just past 1; the arm still reads as straight.
TEST(MocopiMapping, AStraightArmAtAnyAngleKeepsItsElbowAngle)
{
    for (float degrees = -180.0f; degrees <= 180.0f; degrees += 7.3f) {
        Body body;
        body.turn(16, degrees, 0.3f, 0.2f, 1.0f).turn(12, -degrees, 1.0f, 0.4f, 0.1f);
        const SourceParameters values = body.values();
        EXPECT_EQ(values.size(), 76) << degrees;
        EXPECT_NEAR(values.value("ElbowLeftAngle"), 0.0f, 0.1f) << degrees;
        EXPECT_NEAR(values.value("ElbowRightAngle"), 0.0f, 0.1f) << degrees;
    }
}

TEST(MocopiMapping, CoincidingJointsLeaveTheirValuesOut)
{
    // An upper and lower arm of no length: the ratios are 0/0 and are not stored.
    Body body;
    body.move(17, 0, 0.28f, 0).move(18, 0, 0.25f, 0);
    const SourceParameters values = body.values();
    EXPECT_FALSE(values.contains("HandLeftFound"));
    EXPECT_FALSE(values.contains("HandLeftPositionY"));
    // Ones that read a missing value read 0 for it.
    EXPECT_TRUE(values.contains("HandLeftAngleZ"));
    EXPECT_TRUE(values.contains("UpperArmRightAngleZ"));
}

TEST(MocopiMapping, AnythingButTwentySevenBonesGivesNothing)
{
    EXPECT_TRUE(MocopiManager::computeParameters({}).isEmpty());
}

TEST(MocopiBodyMath, TheAngleHelpers)
{
    EXPECT_NEAR(Mocopi::wrapDegrees(180.0f), 180.0f, 1e-6f);
    EXPECT_NEAR(Mocopi::wrapDegrees(-180.0f), 180.0f, 1e-6f);
    EXPECT_NEAR(Mocopi::wrapDegrees(210.0f), -150.0f, 1e-4f);
    EXPECT_NEAR(Mocopi::wrapDegrees(-190.0f), 170.0f, 1e-4f);
    EXPECT_NEAR(Mocopi::wrapDegrees(730.0f), 10.0f, 1e-3f);
    EXPECT_NEAR(Mocopi::planarAngle(0.0f, 0.0f), -1.5707964f, 1e-6f);
    EXPECT_NEAR(Mocopi::planarAngle(0.0f, 1.0f), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Mocopi::planarAngle(-1.0f, 0.0f), -3.1415927f, 1e-6f);
    EXPECT_NEAR(Mocopi::angleBetween(QVector3D(), QVector3D(1, 0, 0)), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Mocopi::angleBetween(QVector3D(1.0000001f, 0, 0), QVector3D(1, 0, 0)), 0.0f, 1e-6f);
    const QVector3D down(0, -1, 0);
    EXPECT_NEAR(Mocopi::signedPlaneAngle(down, QVector3D(-1, 0, 5), QVector3D(-1, 0, 0)), 1.5707964f, 1e-5f);
    EXPECT_NEAR(Mocopi::signedPlaneAngle(down, QVector3D(1, -1, 0), QVector3D(-1, 0, 0)), -0.7853982f, 1e-5f);
}

TEST(MocopiAttributes, TheFiftySixBodyAttributesAreRegisteredOnce)
{
    MocopiManager::registerAttributes();
    const auto hipSway = Framework::SourceAttributes::attribute("HipSway");
    EXPECT_EQ(hipSway.createdBy, "mocopi");
    EXPECT_EQ(hipSway.group, "Body");
    EXPECT_EQ(hipSway.max, 10.0f);
    EXPECT_EQ(hipSway.min, -10.0f);
    EXPECT_TRUE(Framework::SourceAttributes::attribute("LowerArmRightAngleZRelative").repeat);
    EXPECT_FALSE(Framework::SourceAttributes::attribute("UpperArmRightAngleY").repeat);
    EXPECT_EQ(Framework::SourceAttributes::attribute("KneeLeftAngle").min, 0.0f);
    EXPECT_EQ(Framework::SourceAttributes::attribute("FootRightPositionZ").group, "FootRight");
    int mocopi = 0;
    for (const auto& attribute : Framework::SourceAttributes::attributes())
        mocopi += attribute.createdBy == QLatin1String("mocopi");
    EXPECT_EQ(mocopi, 56);
    // The face and hand names they share keep their first records.
    EXPECT_NE(Framework::SourceAttributes::attribute("Yaw").createdBy, "mocopi");
    const auto before = Framework::SourceAttributes::attributes().size();
    MocopiManager::registerAttributes();
    EXPECT_EQ(Framework::SourceAttributes::attributes().size(), before);
}

} // namespace
