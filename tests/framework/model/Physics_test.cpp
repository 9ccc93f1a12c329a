#include "framework/model/Physics.h"

#include <cmath>
#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "PhysicsTestSupport.h"
#include "framework/model/DisplayInfo.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Pose.h"

namespace ModelTest {
namespace {

using Fw::Physics;

class PhysicsTest : public ModelFixture
{
protected:
    Fw::Model* withPhysics(const RigDoc& rig, moc3::Model description = moc3::sampleModel(6))
    {
        Fw::ModelFiles files = filesOf(mocBytes(description));
        files.physics = "small.physics3.json";
        files.entries.insert("small.physics3.json", physicsJson(rig));
        return build(files);
    }
};

TEST_F(PhysicsTest, OutputsAreListedAsTheFileHoldsThem)
{
    RigDoc rig;
    rig.strands = {StrandDoc{.outputs = {"ParamAngleX", "ParamEyeOpen"}}, StrandDoc{.outputs = {"ParamEyeOpen"}}};
    Fw::Model* model = withPhysics(rig);
    ASSERT_NE(model, nullptr);
    Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->outputParameterIds(), (QStringList{"ParamAngleX", "ParamEyeOpen", "ParamEyeOpen"}));
    EXPECT_EQ(physics->outputWeights(), (QList<float>{1.0f, 1.0f, 1.0f}));

    Fw::Parameter* eye = model->parameter("ParamEyeOpen");
    EXPECT_TRUE(eye->isPhysicsOutput());
    EXPECT_FALSE(model->parameter("ParamHairSwing")->isPhysicsOutput());
    eye->setPhysicsWeight(0.25f);
    EXPECT_EQ(physics->outputWeights(), (QList<float>{1.0f, 0.25f, 0.25f}));
    EXPECT_EQ(eye->physicsWeight(), 0.25f);

    EXPECT_FALSE(physics->setOutputWeights({0.5f, 0.5f}));
    EXPECT_EQ(physics->outputWeights(), (QList<float>{1.0f, 0.25f, 0.25f}));
    EXPECT_TRUE(physics->setOutputWeights({0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(physics->outputWeight(eye->index()), 0.2f);
    physics->setAllOutputWeights(0.7f);
    EXPECT_EQ(physics->outputWeights(), (QList<float>{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(physics->outputWeight(12345), 0.0f);

    // Loading again starts over from the new file.
    physics->load(physicsJson(RigDoc{}));
    EXPECT_EQ(physics->outputParameterIds(), QStringList{"ParamHairSwing"});
    EXPECT_EQ(physics->outputWeights(), QList<float>{1.0f});
}

TEST_F(PhysicsTest, TheModelsPhysicsIsTheChildItHoldsNow)
{
    // The model keeps the physics it found; one that is taken away or destroyed is no longer
    // given, and one handed back is found again.
    Fw::Model* model = withPhysics(RigDoc{});
    ASSERT_NE(model, nullptr);
    Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(model->physics(), physics);
    physics->setParent(nullptr);
    EXPECT_EQ(model->physics(), nullptr);
    physics->setParent(model);
    EXPECT_EQ(model->physics(), physics);
    delete physics;
    EXPECT_EQ(model->physics(), nullptr);
}

TEST_F(PhysicsTest, GravityAndWindAnnounceEverySet)
{
    Fw::Model* model = withPhysics(RigDoc{});
    ASSERT_NE(model, nullptr);
    Physics* physics = model->physics();
    QSignalSpy gravity(physics, &Physics::gravityEdited);
    QSignalSpy wind(physics, &Physics::windEdited);
    const QVector2D before = physics->gravity();
    EXPECT_EQ(before, QVector2D(0, -1));
    physics->setGravity(before);
    EXPECT_EQ(gravity.count(), 1);
    physics->setWind({1, 1});
    physics->addOffset({0.5f, 0});
    EXPECT_EQ(physics->wind(), QVector2D(1.5f, 1));
    ASSERT_EQ(wind.count(), 2);
    EXPECT_EQ(wind.at(1).at(0).value<QVector2D>(), QVector2D(1.5f, 1));
    EXPECT_EQ(physics->gravity(), before);

    // A file that gives no rig: nothing to set, nothing announced.
    physics->load(QByteArray());
    EXPECT_TRUE(physics->outputParameterIds().isEmpty());
    physics->setGravity({1, 1});
    physics->addOffset({1, 0});
    EXPECT_EQ(gravity.count(), 1);
    EXPECT_EQ(physics->gravity(), QVector2D());
}

TEST_F(PhysicsTest, StrangeRigsGiveFiniteValues)
{
    struct Case
    {
        const char* name;
        RigDoc rig;
    };
    const Case cases[] = {
        {"zero scale", RigDoc{.strands = {StrandDoc{.outputScale = 0.0f}}}},
        {"negative scale", RigDoc{.strands = {StrandDoc{.outputScale = -5.0f}}}},
        {"zero radius", RigDoc{.strands = {StrandDoc{.radius = 0.0f}}}},
        {"zero normalization", RigDoc{.strands = {StrandDoc{.normalizationMaximum = 0.0f}}}},
        {"zero gravity", RigDoc{.gravityX = 0.0f, .gravityY = 0.0f}},
        {"negative gravity", RigDoc{.gravityX = -3.0f, .gravityY = 4.0f}},
        {"zero delay and mobility", RigDoc{.strands = {StrandDoc{.mobility = 0.0f, .delay = 0.0f}}}},
        {"no fps", RigDoc{.fps = std::nullopt}},
    };
    for (const Case& c : cases) {
        Fw::Model* model = withPhysics(c.rig);
        ASSERT_NE(model, nullptr) << c.name;
        Fw::Parameter* angle = model->parameter("ParamAngleX");
        for (int frame = 0; frame < 120; ++frame) {
            angle->setBaseValue(frame % 40 < 20 ? 30.0f : -30.0f);
            model->update(16'666'667, 60.0f);
            for (const Fw::Parameter* parameter : model->parameters())
                ASSERT_TRUE(std::isfinite(parameter->value())) << c.name << " frame " << frame << " "
                                                               << parameter->id().toStdString();
        }
    }
}

// A frame of more than 5 s (a hitch: the program hung, or the computer slept) drops the time
// instead of catching up: the rig is not stepped and its output stays where it was.
TEST_F(PhysicsTest, AHitchOfMoreThanFiveSecondsIsNotCaughtUp)
{
    for (const auto& [seconds, moves] : {std::pair{4.0, true}, std::pair{6.0, false}}) {
        Fw::Model* model = withPhysics(RigDoc{.fps = std::nullopt});
        ASSERT_NE(model, nullptr);
        Fw::Parameter* hair = model->parameter("ParamHairSwing");
        model->update(0, 60.0f);
        const float before = hair->value();
        model->parameter("ParamAngleX")->setBaseValue(30.0f);
        model->update(qint64(seconds * 1e9), 60.0f);
        EXPECT_EQ(hair->value() != before, moves) << seconds << " s";
    }
}

TEST_F(PhysicsTest, APoseAndDisplayInformationLoadFromTheirFiles)
{
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    files.pose = "small.pose3.json";
    files.entries.insert("small.pose3.json", R"({"FadeInTime": 0.5, "Groups": [[{"Id": "PartFace", "Link": []},
        {"Id": "PartHidden", "Link": []}]]})");
    files.displayInfo = "small.cdi3.json";
    files.entries.insert("small.cdi3.json", R"({"Version": 3, "Parts": [{"Id": "PartFace", "Name": "Face"},
        {"Id": "PartHidden", "Name": ""}]})");
    Fw::Model* model = build(files);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->findChild<Fw::Pose*>(), nullptr);
    EXPECT_EQ(model->parts()[1]->displayName(), "Face");
    EXPECT_EQ(model->parts()[2]->displayName(), "PartHidden");
    EXPECT_EQ(model->parts()[0]->displayName(), "PartRoot");
    model->update(0, 60.0f);
    model->resetPose();

    auto* info = model->findChild<Fw::DisplayInfo*>();
    ASSERT_NE(info, nullptr);
    try {
        info->load("{\"Parts\": [");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to parse json! (MorvexCdiJson)");
    }
    EXPECT_EQ(model->parts()[1]->displayName(), "PartFace");
}

TEST_F(PhysicsTest, ADamagedDisplayInformationFileOnlyCostsTheNames)
{
    Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
    files.displayInfo = "small.cdi3.json";
    files.entries.insert("small.cdi3.json", "{\"Version\": 3, \"Parts\": [");
    FrameworkTest::LogCapture log;
    Fw::Model* model = build(files);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->findChild<Fw::DisplayInfo*>(), nullptr);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to load display info!"));
    EXPECT_EQ(model->parts()[1]->displayName(), "PartFace");
}

} // namespace
} // namespace ModelTest
