#include <gtest/gtest.h>

#include "framework/FrameworkStartup.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "moc3writer/Moc3Writer.h"

using namespace Vexalo::Orvena::Framework;
namespace moc3 = viza::moc3;

namespace {
// The writer's sample model (ParamAngleX -30..30, ParamEyeOpen, ParamHairSwing, ParamSmile)
// with more parameters that drive nothing.
std::unique_ptr<Model> modelWith(std::vector<moc3::Parameter> extra)
{
    moc3::Model description = moc3::sampleModel(6);
    for (moc3::Parameter& p : extra)
        description.parameters.push_back(p);
    const QByteArray moc = ModelTest::mocBytes(description);
    const QByteArray png = ModelTest::pngBytes();
    ModelFiles files;
    files.moc = "m.moc3";
    files.textures = {"m.png"};
    files.home = "/models/m/";
    files.entries.insert("m.moc3", moc);
    files.entries.insert("m.png", png);
    auto model = std::make_unique<Model>();
    EXPECT_FALSE(model->setModelFiles(files).has_value());
    return model;
}

QStringList pairs(const ParameterSettings& settings)
{
    QStringList list;
    for (const TrackingConnection& c : settings.trackingConnections)
        list.append(c.sourceId + ">" + c.controlId);
    return list;
}

class DefaultConnections : public testing::Test
{
protected:
    static void SetUpTestSuite() { startFramework(); }
    static void TearDownTestSuite() { disposeFramework(); }
};
} // namespace

TEST_F(DefaultConnections, OnlyParametersTheModelHasAreConnectedBesidesThePosition)
{
    const auto model = modelWith({});
    ParameterSettings settings;
    buildDefaultConnections(settings, *model);
    EXPECT_EQ(pairs(settings), (QStringList{"Yaw>ParamAngleX", "PositionX><X>", "PositionY><Y>", "PositionZ><Z>"}));
    EXPECT_TRUE(settings.automationConnections.isEmpty());
    const TrackingConnection& x = settings.trackingConnections[1];
    EXPECT_EQ(x.scale, 0.0f);
    EXPECT_EQ(x.smoothLevel, 5);
    EXPECT_FLOAT_EQ(x.weight, 0.2f);
    EXPECT_FLOAT_EQ(settings.trackingConnections[3].weight, 0.1f);
}

TEST_F(DefaultConnections, OptionsFollowTheControlAndTheSource)
{
    struct Case
    {
        const char* source;
        const char* control;
        bool invert;
        float scale;
        float weight;
        bool forceZero;
    };
    const Case cases[] = {
        {"Yaw", "ParamAngleX", false, 1.0f, 0.9f, false},
        {"MouthSpread", "ParamMouthForm", false, 1.5f, 0.9f, false},
        {"MouthOpen", "ParamMouthOpenY", false, 1.0f, 1.0f, true},
        {"Yaw", "ParamBodyAngleX", false, 1.0f, 0.8f, false},
        {"EyeOpenLeft", "ParamEyeLOpen", false, 1.0f, 0.9f, true},
        {"HandLeftAngleX", "ParamArmLA", true, 0.1f, 0.75f, false},
        {"HandLeftOpen", "SomethingElse", false, 1.0f, 0.4f, false},
        {"Yaw", "PARAM_ANGLE_X", false, 1.0f, 0.9f, false},
    };
    for (const Case& c : cases) {
        const TrackingConnection t = defaultTrackingConnection(c.source, c.control);
        EXPECT_EQ(t.invert, c.invert) << c.control;
        EXPECT_FLOAT_EQ(t.scale, c.scale) << c.control;
        EXPECT_FLOAT_EQ(t.weight, c.weight) << c.control;
        EXPECT_EQ(t.weightForceZero, c.forceZero) << c.control;
        EXPECT_EQ(t.smoothLevel, 0) << c.control;
        EXPECT_EQ(t.curve, Curve()) << c.control;
    }
}

TEST_F(DefaultConnections, BreathingFingersUpperCaseIdsAndBlendShapes)
{
    const auto model = modelWith({{.id = "ParamBreath", .minimum = 0.0f, .maximum = 1.0f},
                                  {.id = "HandLeftFinger_1_Thumb"},
                                  {.id = "HandLeftFinger_Thumb"},
                                  {.id = "PARAM_ANGLE_Y", .minimum = -30.0f, .maximum = 30.0f}});
    ParameterSettings settings;
    buildDefaultConnections(settings, *model);
    const QStringList found = pairs(settings);
    EXPECT_TRUE(found.contains("Pitch>PARAM_ANGLE_Y"));
    EXPECT_TRUE(found.contains("HandLeftFingerThumb>HandLeftFinger_1_Thumb"));
    EXPECT_TRUE(found.contains("HandLeftFingerThumb>HandLeftFinger_Thumb"));
    ASSERT_EQ(settings.automationConnections.size(), 1);
    EXPECT_EQ(settings.automationConnections[0].controlId, "ParamBreath");
    EXPECT_FLOAT_EQ(settings.automationConnections[0].min, 0.0f);
    EXPECT_FLOAT_EQ(settings.automationConnections[0].max, 1.0f);
}

TEST_F(DefaultConnections, TheCurveTakesTheRestValueToTheParametersDefault)
{
    const auto model = modelWith({{.id = "Tilt", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f},
                                  {.id = "Centred", .minimum = -30.0f, .maximum = 30.0f, .defaultValue = 0.0f}});
    const TrackingConnection moved = trackingConnectionFor("Yaw", *model->parameter("Tilt"));
    EXPECT_EQ(moved.curve.points().size(), 3);
    const TrackingConnection identity = trackingConnectionFor("Yaw", *model->parameter("Centred"));
    EXPECT_EQ(identity.curve, Curve());
}

TEST_F(DefaultConnections, NameConversions)
{
    const struct
    {
        const char* input;
        const char* camel;
        const char* snake;
        const char* upper;
    } cases[] = {
        {"ParamAngleX", "paramAngleX", "param_angle_x", "PARAM_ANGLE_X"},
        {"PARAM_EYE_L_OPEN", "paramEyeLOpen", "param_eye_l_open", "PARAM_EYE_L_OPEN"},
        {"FaceFound", "faceFound", "face_found", "FACE_FOUND"},
        {"a__b", "aB", "a_b", "A_B"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCamelCase(c.input), c.camel) << c.input;
        EXPECT_EQ(toSnakeCase(c.input), c.snake) << c.input;
        EXPECT_EQ(toUpperSnakeCase(c.input), c.upper) << c.input;
    }
}
