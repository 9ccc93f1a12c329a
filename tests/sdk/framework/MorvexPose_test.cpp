// Pose groups: reading, binding, the cross-fade with its background limit, choice of the
// visible part, and linked parts.
#include <string>

#include "MotionTestSupport.h"
#include "sdk/framework/Effect/MorvexPose.h"

namespace FrameworkTest {
namespace {

class PoseTest : public MotionFixture
{
protected:
    void TearDown() override
    {
        MorvexPose::Delete(pose);
        pose = nullptr;
        MotionFixture::TearDown();
    }

    MorvexPose* poseOf(const std::string& text)
    {
        MorvexPose::Delete(pose);
        pose = MorvexPose::Create(text.data(), static_cast<int>(text.size()));
        return pose;
    }

    // Two arms that exclude each other, and a hand that follows the first arm.
    MorvexPose* arms(const char* fade = nullptr)
    {
        std::string text = "{\n";
        if (fade)
            text += std::string("\"FadeInTime\": ") + fade + ",\n";
        text += "\"Groups\": [[{\"Id\": \"PartArmA\", \"Link\": [\"PartHand\"]}, {\"Id\": \"PartArmB\", \"Link\": []}]]}";
        return poseOf(text);
    }

    float opacity(const char* part) { return model->GetPartOpacity(id(part)); }
    float visibility(const char* part) { return model->GetParameterValue(id(part)); }

    MorvexPose* pose = nullptr;
};

TEST_F(PoseTest, ReadsTheFadeTimeAndTheGroups)
{
    const struct
    {
        const char* fade;
        float expected;
    } cases[] = {{nullptr, 0.5f}, {"-1", 0.5f}, {"0", 0.0f}, {"0.8", 0.8f}, {"\"x\"", 0.5f}};
    for (const auto& c : cases) {
        ASSERT_NE(arms(c.fade), nullptr);
        EXPECT_NEAR(pose->GetFadeSeconds(), c.expected, 1e-6f) << (c.fade ? c.fade : "absent");
    }
    ASSERT_EQ(pose->GetParts().Count(), 2);
    EXPECT_EQ(pose->GetGroupSizes().Count(), 1);
    EXPECT_EQ(pose->GetGroupSizes()[0], 2);
    EXPECT_EQ(pose->GetParts()[0].links.Count(), 1);
    EXPECT_EQ(pose->GetParts()[0].links[0].partId, id("PartHand"));
    EXPECT_EQ(poseOf("{\"Groups\": [[{"), nullptr);
    EXPECT_NE(poseOf("{\"Groups\": [[], [{\"Id\": \"PartArmC\"}]]}"), nullptr);
    EXPECT_EQ(pose->GetGroupSizes()[0], 0);
    EXPECT_EQ(pose->GetGroupSizes()[1], 1);
}

TEST_F(PoseTest, TheFirstApplyShowsTheFirstPartOfEachGroup)
{
    ASSERT_NE(arms(), nullptr);
    model->SetPartOpacity(id("PartArmB"), 1.0f);
    pose->ApplyPose(model, 0.0f);
    EXPECT_EQ(opacity("PartArmA"), 1.0f);
    EXPECT_EQ(opacity("PartArmB"), 0.0f);
    EXPECT_EQ(visibility("PartArmA"), 1.0f);
    EXPECT_EQ(visibility("PartArmB"), 0.0f);
    EXPECT_EQ(opacity("PartHand"), 1.0f) << "the link copies its part";
}

TEST_F(PoseTest, CrossFadesWithTheBackgroundLimit)
{
    ASSERT_NE(arms(), nullptr);
    pose->ApplyPose(model, 0.1f);
    set("PartArmA", 0.0f);
    set("PartArmB", 1.0f);
    // newOpacity rises by 0.2 a frame; the old part is held where at most 0.15 of the
    // background shows through, and never rises.
    const struct
    {
        float newPart;
        float oldPart;
    } frames[] = {{0.2f, 0.8125f}, {0.4f, 0.75f}, {0.6f, 0.625f}, {0.8f, 0.25f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
    for (const auto& frame : frames) {
        pose->ApplyPose(model, 0.1f);
        EXPECT_NEAR(opacity("PartArmB"), frame.newPart, 1e-5f);
        EXPECT_NEAR(opacity("PartArmA"), frame.oldPart, 1e-5f) << frame.newPart;
        EXPECT_NEAR(opacity("PartHand"), frame.oldPart, 1e-5f);
    }
}

TEST_F(PoseTest, ChoosesTheVisiblePart)
{
    const struct
    {
        const char* name;
        float a, b;
        const char* fade;
        float expectedA, expectedB;
    } cases[] = {
        {"both on: the earlier wins", 1.0f, 1.0f, nullptr, 0.2f, 0.0f},
        {"exactly 0.001 is off", 0.001f, 1.0f, nullptr, 0.0f, 0.2f},
        {"none on: the first shows at once", 0.0f, 0.0f, nullptr, 1.0f, 0.0f},
        {"fade time 0 shows at once", 0.0f, 1.0f, "0", 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        ASSERT_NE(arms(c.fade), nullptr);
        pose->ApplyPose(model, 0.0f); // binds: A shown
        model->SetPartOpacity(id("PartArmA"), 0.0f);
        model->SetPartOpacity(id("PartArmB"), 0.0f);
        set("PartArmA", c.a);
        set("PartArmB", c.b);
        pose->ApplyPose(model, 0.1f);
        EXPECT_NEAR(opacity("PartArmA"), c.expectedA, 1e-5f) << c.name;
        EXPECT_NEAR(opacity("PartArmB"), c.expectedB, 1e-5f) << c.name;
    }
}

TEST_F(PoseTest, NegativeDeltasDoNotFadeAndANewModelIsBoundAgain)
{
    ASSERT_NE(arms(), nullptr);
    pose->ApplyPose(model, 0.0f);
    set("PartArmA", 0.0f);
    set("PartArmB", 1.0f);
    pose->ApplyPose(model, -1.0f);
    EXPECT_EQ(opacity("PartArmB"), 0.0f);
    EXPECT_EQ(opacity("PartArmA"), 1.0f);

    moc3::Model other;
    other.parameters.push_back({.id = "ParamA"});
    other.parts.push_back({.id = "PartArmB"});
    other.parts.push_back({.id = "PartArmA"});
    other.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshA", "PartArmA", 0.5f));
    MorvexModel* second = load(other);
    ASSERT_NE(second, nullptr);
    second->SetPartOpacity(id("PartArmB"), 1.0f);
    pose->ApplyPose(second, 0.1f);
    EXPECT_EQ(second->GetPartOpacity(id("PartArmA")), 1.0f);
    EXPECT_EQ(second->GetPartOpacity(id("PartArmB")), 0.0f);
    EXPECT_EQ(second->GetPartIndex(id("PartArmA")), 1);
    EXPECT_EQ(pose->GetParts()[0].partIndex, 1) << "indices of the new model";
}

} // namespace
} // namespace FrameworkTest
