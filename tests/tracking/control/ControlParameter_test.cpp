#include "tracking/control/ControlParameter.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/model/PhysicsTestSupport.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"
#include "tracking/control/TransformControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::AutomationConnection;
using Framework::TrackingConnection;
using FrameworkTest::LogCapture;
using Type = ControlParameter::InterpolationType;

namespace {

// The sample model (ParamAngleX, ParamEyeOpen, ParamHairSwing, ParamSmile) whose physics drives
// ParamHairSwing from ParamAngleX.
Framework::ModelFiles sampleFiles()
{
    const QByteArray moc = ModelTest::mocBytes(viza::moc3::sampleModel(6));
    const QByteArray png = ModelTest::pngBytes();
    Framework::ModelFiles files;
    files.moc = "small.moc3";
    files.textures = {"small.png"};
    files.physics = "small.physics3.json";
    files.home = "/models/small/";
    files.url = QUrl::fromLocalFile("/models/small/small.model3.json");
    files.entries.insert("small.moc3", moc);
    files.entries.insert("small.png", png);
    files.entries.insert("small.physics3.json", ModelTest::physicsJson({}));
    return files;
}

class ControlParameterTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        Framework::startFramework();
    }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        core = std::make_unique<VizaCore>(&network);
        scene = new Scene(core->sceneManager());
        model = new Model(scene, false, scene);
        ASSERT_FALSE(model->setModelFiles(sampleFiles()).has_value());
        TrackingConnection eye;
        eye.sourceId = "EyeOpenLeft";
        eye.controlId = "ParamEyeOpen";
        eye.weight = 0.25f;
        eye.curve.addPoint({0.5f, 0.25f});
        AutomationConnection breath;
        breath.controlId = "ParamAngleX";
        breath.peak = 1.0f;
        breath.wave = false;
        Framework::ParameterSettings connections;
        connections.add(eye);
        connections.add(breath);
        connections.add(Framework::TimeConnection{"<Y>", Framework::TimeConnection::Mode::Time12h});
        settings()->setParameterSettings(connections);
        settings()->clearEdited();
    }
    void TearDown() override
    {
        delete scene;
        core.reset();
    }

    Framework::VizaSettings* settings() const { return model->vizaSettings(); }
    TrackingConnection eye() const { return *settings()->connectionFor("ParamEyeOpen"); }
    AutomationConnection breath() const { return *settings()->automationConnectionFor("ParamAngleX"); }

    QNetworkAccessManager network;
    std::unique_ptr<VizaCore> core;
    Scene* scene = nullptr;
    Model* model = nullptr;
};

template <typename E, typename F>
std::string failure(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong kind: ") + e.what();
    }
    return "(no failure)";
}

TEST_F(ControlParameterTest, ModelParameterControlDescribesItsParameter)
{
    VexaloControlParameter eyeOpen("ParamEyeOpen", model);
    EXPECT_EQ(eyeOpen.objectName(), "ParamEyeOpen");
    EXPECT_EQ(eyeOpen.name(), "ParamEyeOpen"); // no display information: the id
    EXPECT_TRUE(eyeOpen.hasMorvexId());
    EXPECT_FLOAT_EQ(eyeOpen.defaultValue(), 1.0f);
    EXPECT_FLOAT_EQ(eyeOpen.minimumValue(), 0.0f);
    EXPECT_FLOAT_EQ(eyeOpen.maximumValue(), 1.0f);
    EXPECT_FALSE(eyeOpen.isInDisplayInfo());
    EXPECT_FALSE(eyeOpen.isPhysicsParameter());

    eyeOpen.setValue(4.0f); // clamped into the range
    ASSERT_TRUE(eyeOpen.hasPrePhysicsValue());
    EXPECT_FLOAT_EQ(eyeOpen.prePhysicsValue(), 1.0f);
    eyeOpen.resetValue();
    EXPECT_FALSE(eyeOpen.hasPrePhysicsValue());
    EXPECT_EQ(eyeOpen.keyCount(), 2);
    EXPECT_FLOAT_EQ(eyeOpen.keyValue(1), 1.0f);
    EXPECT_FLOAT_EQ(eyeOpen.value(), model->parameter("ParamEyeOpen")->value());
}

TEST_F(ControlParameterTest, TrackingConnectionMembersReadAndWriteThrough)
{
    VexaloControlParameter eyeOpen("ParamEyeOpen", model);
    EXPECT_EQ(eyeOpen.delay(), 0.75f);
    eyeOpen.setDelay(0.6f);
    EXPECT_FLOAT_EQ(eye().weight, 0.4f);
    EXPECT_TRUE(settings()->isEdited());

    EXPECT_EQ(eyeOpen.weight(), 1.0f);
    eyeOpen.setWeight(2.5f);
    EXPECT_FLOAT_EQ(eye().scale, 2.5f);
    EXPECT_EQ(eyeOpen.invert(), false);
    eyeOpen.setInvert(true);
    EXPECT_TRUE(eye().invert);
    EXPECT_TRUE(eyeOpen.hasCurve());
    EXPECT_TRUE(eyeOpen.hasConnection());
    EXPECT_FALSE(eyeOpen.isFree());
    EXPECT_EQ(eyeOpen.automationType(), 0);
    EXPECT_EQ(eyeOpen.speed(), std::nullopt);
}

TEST_F(ControlParameterTest, AutomationModesAndSpeed)
{
    VexaloControlParameter angle("ParamAngleX", model);
    EXPECT_FALSE(angle.hasCurve());
    EXPECT_TRUE(angle.isRepeatMode());
    angle.setBreathMode();
    EXPECT_TRUE(breath().wave);
    EXPECT_FLOAT_EQ(breath().offset, 0.5f);
    EXPECT_FLOAT_EQ(breath().peak, 0.5f);
    EXPECT_TRUE(angle.isBreathMode());
    EXPECT_EQ(angle.automationType(), 2);
    angle.setRepeatMode();
    EXPECT_FALSE(breath().wave);
    EXPECT_FLOAT_EQ(breath().offset, 0.0f);
    EXPECT_FLOAT_EQ(breath().peak, 1.0f);

    angle.setSpeed(std::chrono::milliseconds(1200));
    EXPECT_EQ(breath().cycle, 1200);
    EXPECT_EQ(angle.speed(), std::chrono::milliseconds(1200));
    EXPECT_EQ(angle.weight(), std::nullopt); // no tracking connection
}

TEST_F(ControlParameterTest, SettersWithoutTheirConnectionOnlyWarn)
{
    VexaloControlParameter smile("ParamSmile", model);
    EXPECT_TRUE(smile.isFree());
    LogCapture log;
    smile.setBreathMode();
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set parameter settings value!"), 3);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to set parameter settings value! ParamSmile")); // the type: no value
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to set parameter settings value! 0.5 ParamSmile"));
    log.clear();
    smile.setSpeed(std::chrono::milliseconds(250));
    smile.setDelay(0.5f);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to set parameter settings value! 250ms ParamSmile"));
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set parameter settings value!"), 2);
    EXPECT_FALSE(settings()->isEdited());
    EXPECT_FALSE(smile.hasConnection());
}

TEST_F(ControlParameterTest, CurvePointsAreEditedThroughTheControl)
{
    VexaloControlParameter eyeOpen("ParamEyeOpen", model);
    ASSERT_EQ(eyeOpen.lastPointIndex(), 2);
    EXPECT_FALSE(eyeOpen.removePoint(0));
    EXPECT_FALSE(eyeOpen.removePoint(2));
    EXPECT_EQ(eyeOpen.curvePoints()->size(), 3);
    EXPECT_TRUE(eyeOpen.removePoint(1));
    EXPECT_EQ(eyeOpen.curvePoints(), (QList<QVector2D>{{0, 0}, {1, 1}}));

    EXPECT_TRUE(eyeOpen.addPoint({0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(*eyeOpen.curveValue(0.25f), 0.75f);
    // The curve's refusals reach the caller.
    EXPECT_FALSE(eyeOpen.addPoint({0.25f, 0.5f}));
    EXPECT_FALSE(eyeOpen.addPoint({1.0f, 0.5f}));
    EXPECT_FALSE(eyeOpen.addPoint({0.5f, std::nanf("")}));
    EXPECT_EQ(eyeOpen.curvePoints()->size(), 3);
    EXPECT_FALSE(eyeOpen.isAnchorSelected());
    EXPECT_TRUE(eyeOpen.trySelect({0.25f, 0.75f}));
    EXPECT_EQ(eyeOpen.selectedIndex(), 1);
    EXPECT_EQ(eyeOpen.selectedIndexValue(), 1);
    EXPECT_EQ(eyeOpen.selectedAnchor(), QVector2D(0.25f, 0.75f));
    EXPECT_TRUE(eyeOpen.movePoint(1, {0.4f, 0.5f}));
    EXPECT_EQ(eyeOpen.selectedAnchor(), QVector2D(0.4f, 0.5f));

    eyeOpen.setInterpolationType(1, Type::Step);
    EXPECT_EQ(eyeOpen.interpolationType(1), Type::Step);
    EXPECT_FLOAT_EQ(*eyeOpen.curveValue(0.9f), 0.5f);

    const QString json = eyeOpen.curveJson();
    EXPECT_FALSE(json.isEmpty());
    ASSERT_TRUE(eyeOpen.removePoint(1));
    EXPECT_TRUE(eyeOpen.setCurveJson(json));
    EXPECT_EQ(eyeOpen.curvePoints()->size(), 3);

    // Selection cleared by the removal: a stale index never reads past the curve.
    settings()->setSelectedIndex("ParamEyeOpen", 9);
    EXPECT_EQ(eyeOpen.selectedAnchor(), std::nullopt);
}

TEST_F(ControlParameterTest, CurveFailuresAreReportedNotCrashed)
{
    VexaloControlParameter eyeOpen("ParamEyeOpen", model);
    TrackingConnection odd = eye();
    odd.curve.keyframes[1].type = Framework::Curve::InterpolationType(7);
    settings()->setConnection(odd);
    EXPECT_EQ(failure<std::runtime_error>([&] { eyeOpen.interpolationType(1); }), "Unknown interpolation type!!");
    EXPECT_EQ(failure<std::out_of_range>([&] { eyeOpen.interpolationType(3); }), "Curve point index out of range");
    EXPECT_EQ(failure<std::out_of_range>([&] { eyeOpen.interpolationType(-1); }), "Curve point index out of range");
    EXPECT_EQ(failure<std::runtime_error>([&] { eyeOpen.setInterpolationType(0, Type(9)); }), "Unknown interpolation type!!");
    EXPECT_EQ(failure<std::runtime_error>([&] { eyeOpen.selectedIndexValue(); }), "No curve point is selected!!");
    for (const int index : {-1, 3, 99})
        EXPECT_EQ(failure<std::out_of_range>([&] { eyeOpen.removePoint(index); }), "Curve point index out of range")
            << index;
    EXPECT_EQ(eyeOpen.curvePoints()->size(), 3);

    VexaloControlParameter smile("ParamSmile", model);
    EXPECT_EQ(failure<std::logic_error>([&] { smile.interpolationType(0); }), "Null curve!!");
    EXPECT_EQ(failure<std::runtime_error>([&] { smile.setInterpolationType(0, Type::Linear); }), "Failed to get curve");
    EXPECT_EQ(smile.curveJson(), QString());
    EXPECT_EQ(smile.curvePoints(), std::nullopt);
    EXPECT_EQ(smile.curveValue(0.5f), std::nullopt);
}

TEST_F(ControlParameterTest, PhysicsParameterHasOnlyItsPhysicsWeight)
{
    VexaloControlParameter hair("ParamHairSwing", model);
    ASSERT_TRUE(hair.isPhysicsParameter());
    EXPECT_FALSE(hair.hasCurve());
    EXPECT_FALSE(hair.isConnectable());
    EXPECT_FALSE(hair.isFree());
    ASSERT_TRUE(hair.weight().has_value());
    EXPECT_FLOAT_EQ(*hair.weight(), model->parameter("ParamHairSwing")->physicsWeight());

    hair.setWeight(0.5f);
    EXPECT_FLOAT_EQ(*hair.weight(), 0.5f);
    ASSERT_TRUE(settings()->document());
    EXPECT_EQ(settings()->document()->physicsWeight.values, QList<float>{0.5f});
}

TEST_F(ControlParameterTest, TransformControls)
{
    struct Case
    {
        const char* id;
        const char* name;
        float defaultValue;
    };
    for (const Case& c : {Case{"<X>", "position X", 0.0f}, Case{"<Y>", "position Y", 0.0f}, Case{"<Z>", "scale", 1.0f},
                          Case{"<W>", "Invalid Name", 0.0f}}) {
        TransformControlParameter control(c.id, model);
        EXPECT_EQ(control.name(), c.name);
        EXPECT_FLOAT_EQ(control.defaultValue(), c.defaultValue) << c.id;
        EXPECT_FLOAT_EQ(control.minimumValue(), -1000.0f);
        EXPECT_FLOAT_EQ(control.maximumValue(), 1000.0f);
        EXPECT_FALSE(control.hasCurve());
        EXPECT_FALSE(control.hasMorvexId());
    }
    model->setX(0.25f);
    EXPECT_FLOAT_EQ(TransformControlParameter("<X>", model).value(), 0.25f);
    EXPECT_FLOAT_EQ(TransformControlParameter("<W>", model).value(), 0.0f);

    TransformControlParameter y("<Y>", model);
    EXPECT_TRUE(y.hasTimeConnection());
    EXPECT_TRUE(y.hasConnection());
    EXPECT_TRUE(y.removeConnection());
    EXPECT_FALSE(y.hasConnection());
    EXPECT_TRUE(settings()->isEdited());
}

TEST_F(ControlParameterTest, ControlAwayFromItsModelFailsClearly)
{
    QObject other;
    TransformControlParameter stray("<X>", &other);
    EXPECT_EQ(failure<std::logic_error>([&] { stray.value(); }), "Control parameter without its live model!!");
}

} // namespace
