#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "tracking/TrackingClock.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {
class ModelInputsTest : public ClockedModelTest
{
protected:
    float yaw() const { return model->sourceValues().value("Yaw"); }
};
} // namespace

TEST_F(ModelInputsTest, TwoSourcesAreMergedByWeightAndReadBackDelayed)
{
    QSignalSpy changed(model, &Model::sourceValuesChanged);
    EXPECT_TRUE(model->sourceValues().contains("Yaw")); // every attribute at its default first

    auto pushBoth = [&](float a, float b) {
        model->pushSourceValues("Face1", {{"Yaw", a}}, {now, 1.0f, std::nullopt});
        model->pushSourceValues("Mobile1", {{"Yaw", b}}, {now, 3.0f, 20});
    };
    for (int i = 0; i < 60; ++i) {
        pushBoth(10.0f, 20.0f);
        frame(16);
    }
    EXPECT_NEAR(yaw(), (10.0f * 1 + 20.0f * 3) / 4, 0.05f);
    EXPECT_EQ(changed.count(), 60);

    // A step of both sources shows only after the read delay.
    pushBoth(50.0f, 50.0f);
    frame(1);
    EXPECT_LT(yaw(), 25.0f);
    for (int i = 0; i < 30; ++i) {
        pushBoth(50.0f, 50.0f);
        frame(16);
    }
    EXPECT_NEAR(yaw(), 50.0f, 0.5f);
}

TEST_F(ModelInputsTest, ValuesThatAreNotFiniteOrNotRegisteredAreDropped)
{
    for (int i = 0; i < 40; ++i) {
        model->pushSourceValues("Face1",
                                {{"Yaw", std::nanf("")}, {"Pitch", INFINITY}, {"NoSuchAttribute", 3.0f}, {"Roll", 4.0f}},
                                {now, 1.0f, std::nullopt});
        model->pushSourceValues("Face2", {{"Roll", 100.0f}}, {now, NAN, std::nullopt});
        frame(16);
    }
    const Framework::SourceParameters values = model->sourceValues();
    EXPECT_FALSE(values.contains("NoSuchAttribute"));
    EXPECT_TRUE(std::isfinite(values.value("Yaw")));
    EXPECT_TRUE(std::isfinite(values.value("Pitch")));
    EXPECT_NEAR(values.value("Roll"), 4.0f, 0.05f);
}

TEST_F(ModelInputsTest, AProducerFasterThanAnyTrackerIsCutOff)
{
    // Ten thousand pushes in one millisecond: only the first thousand of that second are kept,
    // and the reading stays that of the accepted ones.
    for (int i = 0; i < 10000; ++i)
        model->pushSourceValues("Plugin1", {{"Yaw", i < 1000 ? 5.0f : 90.0f}}, {now, 1.0f, std::nullopt});
    frame(30);
    EXPECT_NEAR(yaw(), 5.0f, 0.05f);
    for (int key = 0; key < Model::maxSourceKeys + 10; ++key)
        model->pushSourceValues(QString("Plugin%1").arg(key), {{"Pitch", 1.0f}}, {now, 1.0f, std::nullopt});
    frame(16);
}

TEST_F(ModelInputsTest, DirectSourceValuesOverrideTheBuffersFor500Ms)
{
    auto track = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            model->pushSourceValuesNow("Face1", {{"Yaw", 10.0f}});
            frame(16);
        }
    };
    track(30);
    EXPECT_NEAR(yaw(), 10.0f, 0.05f);
    model->setPluginSourceValues({{"Yaw", 60.0f}, {"Bad", 1.0f}});
    track(1);
    EXPECT_FLOAT_EQ(yaw(), 60.0f);
    EXPECT_FALSE(model->sourceValues().contains("Bad"));
    track(29); // 480 ms after the push: still acting
    EXPECT_FLOAT_EQ(yaw(), 60.0f);
    track(3);
    EXPECT_NEAR(yaw(), 10.0f, 0.05f);

    // The editor's preview wins over the plug-in's value.
    model->setPluginSourceValues({{"Yaw", 60.0f}});
    model->previewSourceValue("Yaw", -20.0f);
    track(1);
    EXPECT_FLOAT_EQ(yaw(), -20.0f);
}

TEST_F(ModelInputsTest, CollaborationInputs)
{
    EXPECT_TRUE(model->pushCollaborationParameterValues({1, 2}, now));
    EXPECT_FALSE(model->pushCollaborationParameterValues({1, 2}, now - 1));
    QMatrix4x4 m;
    m.translate(1, 2, 3);
    model->setCollaborationMatrix(m);
    EXPECT_FLOAT_EQ(model->collaborationMatrix()(2, 3), 0.0f);
    EXPECT_FLOAT_EQ(model->collaborationMatrix()(0, 3), 1.0f);
    model->setCollaborationMode(1);
    EXPECT_EQ(model->collaborationMode(), 1);
    model->setCollaborationMode(7);
    EXPECT_EQ(model->collaborationMode(), 0);
    EXPECT_EQ(model->participantUserNo(), -1);

    // A participant's model reads no buffers and emits no source values.
    model->setCollaborationMode(1);
    QSignalSpy changed(model, &Model::sourceValuesChanged);
    model->pushSourceValuesNow("Face1", {{"Yaw", 10.0f}});
    frame(16);
    EXPECT_EQ(changed.count(), 0);
}

// --- The frame of a loaded model -------------------------------------------------------------


#include "framework/model/ModelFiles.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "moc3writer/Moc3Writer.h"

namespace {
Framework::ModelFiles sampleFiles()
{
    const QByteArray moc = ModelTest::mocBytes(viza::moc3::sampleModel(6));
    const QByteArray png = ModelTest::pngBytes();
    Framework::ModelFiles files;
    files.moc = "small.moc3";
    files.textures = {"small.png"};
    files.home = "/models/small/";
    files.url = QUrl::fromLocalFile("/models/small/small.model3.json");
    files.entries.insert("small.moc3", moc);
    files.entries.insert("small.png", png);
    return files;
}

class LoadedModelTest : public ModelInputsTest
{
protected:
    void SetUp() override
    {
        ModelInputsTest::SetUp();
        ASSERT_FALSE(model->setModelFiles(sampleFiles()).has_value());
        angle = model->parameter("ParamAngleX");
        ASSERT_NE(angle, nullptr);
    }
    Framework::Parameter* angle = nullptr;
};
} // namespace

TEST_F(LoadedModelTest, LiveSettingsResultsAreFractionsOfTheRangeAndDirectValuesAreUnits)
{
    model->applyParameterValues({{"ParamAngleX", 0.0f}, {"NoSuchParameter", 1.0f}, {"<X>", 0.5f}, {"<Y>", 1.0f}});
    EXPECT_FLOAT_EQ(angle->baseValue(), -30.0f);
    EXPECT_FLOAT_EQ(model->x(), 0.0f);
    EXPECT_FLOAT_EQ(model->y(), 1.0f);
    model->applyDirectParameterValues({{"ParamAngleX", 0.0f}, {"<X>", 0.25f}});
    EXPECT_FLOAT_EQ(angle->baseValue(), 0.0f);
    EXPECT_FLOAT_EQ(model->x(), 0.25f);
}

TEST_F(LoadedModelTest, APluginParameterValueActsFor500Ms)
{
    model->setPluginParameterValues({{"ParamAngleX", 12.0f}, {"ParamEyeOpen", NAN}});
    frame(16);
    EXPECT_FLOAT_EQ(angle->baseValue(), 12.0f);
    angle->setBaseValue(0.0f);
    frame(400);
    EXPECT_FLOAT_EQ(angle->baseValue(), 12.0f);
    angle->setBaseValue(0.0f);
    frame(200);
    EXPECT_FLOAT_EQ(angle->baseValue(), 0.0f);
    // The editor's preview comes after the plug-in's and wins.
    model->setPluginParameterValues({{"ParamAngleX", 12.0f}});
    model->previewParameterValue("ParamAngleX", -5.0f);
    frame(16);
    EXPECT_FLOAT_EQ(angle->baseValue(), -5.0f);
}

namespace {
// Stands in for the participant's receiving source, which decides that received frames play.
class ReceiveSource : public AbstractTrackingSource
{
public:
    Type type() const override { return CollaborationNetwork; }
};
} // namespace

TEST_F(LoadedModelTest, AParticipantsModelPlaysFramesOnlyWhileItsReceivingSourceDrivesIt)
{
    model->setCollaborationMode(1);
    EXPECT_TRUE(model->pushCollaborationParameterValues({7.0f}, now));
    frame(1);
    EXPECT_NE(model->parameters()[0]->baseValue(), 7.0f);
}

TEST_F(LoadedModelTest, AParticipantsModelPlaysBackReceivedParameterFrames)
{
    model->setCollaborationMode(1);
    model->setFaceTrackingSource(std::make_unique<ReceiveSource>());
    const int count = model->parameterCount();
    QList<float> first(count, 0.0f), second(count, 0.0f);
    first[0] = 10.0f;
    second[0] = 20.0f;
    // A frame shorter than the parameter list sets only its leading part; one frame alone is
    // played as it is.
    EXPECT_TRUE(model->pushCollaborationParameterValues({first[0]}, now - 100 * tickMs));
    frame(1);
    EXPECT_FLOAT_EQ(model->parameters()[0]->baseValue(), 10.0f);
    EXPECT_TRUE(model->pushCollaborationParameterValues({second[0]}, now));
    frame(0);
    const float played = model->parameters()[0]->baseValue();
    EXPECT_GT(played, 10.0f);
    EXPECT_LE(played, 20.0f);
}
