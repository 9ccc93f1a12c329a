#include "script/ScriptModel.h"

#include <cmath>
#include <limits>

#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "RecordingScriptDelegate.h"
#include "ScriptTestSupport.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/model/MotionTestSupport.h"
#include "framework/model/PhysicsTestSupport.h"
#include "framework/scene/Scene.h"
#include "framework/scene/SceneIds.h"
#include "script/FrameworkScriptManager.h"
#include "script/ScriptItem.h"
#include "script/ScriptScene.h"
#include "support/CaptureLog.h"

namespace ScriptTest {
namespace {

namespace moc3 = viza::moc3;
using Fw::ScriptModel;
using Fw::ScriptParameter;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Parts nested three deep below a root, a drawable on three of them, one with user data.
moc3::Model nestedModel()
{
    moc3::Model model;
    model.canvas = {
        .pixelsPerUnit = 1000.0f, .originX = 500.0f, .originY = 500.0f, .width = 1000.0f, .height = 1000.0f};
    model.parameters = {{.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f},
                        {.id = "ParamEyeOpen", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f},
                        {.id = "ParamMouth", .minimum = 0.0f, .maximum = 1.0f},
                        {.id = "ParamMouthForm", .minimum = -1.0f, .maximum = 1.0f},
                        {.id = "ParamHairSwing", .minimum = -10.0f, .maximum = 10.0f}};
    model.parts = {{.id = "PartRoot"},
                   {.id = "PartBody", .parent = "PartRoot"},
                   {.id = "PartHead", .parent = "PartBody"},
                   {.id = "PartFace", .parent = "PartHead"}};
    moc3::ArtMesh body = moc3::ArtMesh::quad("MeshBody", "PartBody", 0.4f, 400.0f);
    moc3::ArtMesh face = moc3::ArtMesh::quad("MeshFace", "PartFace", 0.2f, 500.0f);
    moc3::ArtMesh eye = moc3::ArtMesh::quad("MeshEye", "PartFace", 0.05f, 510.0f);
    eye.axes = {{"ParamEyeOpen", {0.0f, 1.0f}}};
    eye.keyforms = {eye.keyforms[0], eye.keyforms[0]};
    model.artMeshes = {body, face, eye};
    return model;
}

const char* const displayInfo = R"({"Version": 3,
    "Parameters": [{"Id": "ParamAngleX", "GroupId": "Head", "Name": "Angle X"},
                   {"Id": "ParamEyeOpen", "GroupId": "Eyes", "Name": "ParamAngleX"},
                   {"Id": "ParamMouth", "Name": "Mouth"},
                   {"Id": "ParamMouthForm", "Name": "Mouth"}],
    "Parts": [{"Id": "PartFace", "Name": "Face"}],
    "CombinedParameters": [["ParamAngleX", "ParamEyeOpen"]]})";

const char* const userData = R"({"Version": 3, "Meta": {"UserDataCount": 2, "TotalUserDataSize": 12},
    "UserData": [{"Target": "ArtMesh", "Id": "MeshEye", "Value": "blink"},
                 {"Target": "ArtMesh", "Id": "MeshEye", "Value": "second"}]})";

class ScriptModelTest : public ModelTest::ModelFixture
{
protected:
    // The nested model's files with its side files, two motions and an expression; without
    // display information, user data and physics when asked.
    static Fw::ModelFiles nestedFiles(bool sideFiles)
    {
        Fw::ModelFiles files = ModelTest::filesOf(ModelTest::mocBytes(nestedModel()));
        if (sideFiles) {
            files.displayInfo = "small.cdi3.json";
            files.entries.insert("small.cdi3.json", displayInfo);
            files.userData = "small.userdata3.json";
            files.entries.insert("small.userdata3.json", userData);
            const ModelTest::RigDoc rig;
            files.physics = "small.physics3.json";
            files.entries.insert("small.physics3.json", ModelTest::physicsJson(rig));
        }
        for (const char* motion : {"motions/wave.motion3.json", "motions/nod.motion3.json"}) {
            files.entries.insert(motion, ModelTest::motionJson({}));
            files.motions.push_back({.file = motion, .group = "Idle"});
        }
        files.entries.insert("smile.exp3.json", ModelTest::expressionJson({.parameters = {{"ParamMouth", 1, "Add"}}}));
        files.expressions.push_back({.file = "smile.exp3.json", .name = "Smile"});
        return files;
    }
    Fw::Model* nested(bool sideFiles = true)
    {
        Fw::Model* model = build(nestedFiles(sideFiles));
        if (model)
            model->setIdleMotionEnabled(false);
        return model;
    }
};

TEST_F(ScriptModelTest, TheScriptSurfaceIsTheListedOneInItsOrder)
{
    struct Case
    {
        const QMetaObject* meta;
        int properties;
        int signalCount;
        int invokables;
        const char* firstProperty;
        const char* lastProperty;
    };
    const Case cases[] = {
        {&Fw::ScriptVizaParameterValues::staticMetaObject, 109, 109, 3, "FaceFound", "HandDistance"},
        {&ScriptModel::staticMetaObject, 41, 5, 12, "id", "interlayerOrder"},
        {&ScriptParameter::staticMetaObject, 15, 0, 2, "id", "scriptValue"},
        {&Fw::ScriptPart::staticMetaObject, 8, 0, 0, "id", "parts"},
        {&Fw::ScriptDrawable::staticMetaObject, 12, 0, 0, "id", "userData"},
        {&Fw::ScriptMotion::staticMetaObject, 1, 0, 3, "name", "name"},
        {&Fw::ScriptExpression::staticMetaObject, 1, 0, 2, "name", "name"},
        {&Fw::ScriptPhysics::staticMetaObject, 2, 2, 0, "gravity", "wind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meta->className());
        const int first = c.meta->propertyOffset();
        ASSERT_EQ(c.meta->propertyCount() - first, c.properties);
        EXPECT_STREQ(c.meta->property(first).name(), c.firstProperty);
        EXPECT_STREQ(c.meta->property(c.meta->propertyCount() - 1).name(), c.lastProperty);
        int signalCount = 0, invokables = 0;
        for (int i = c.meta->methodOffset(); i < c.meta->methodCount(); ++i) {
            const QMetaMethod method = c.meta->method(i);
            // Signals come first, then the invokables.
            if (method.methodType() == QMetaMethod::Signal) {
                EXPECT_EQ(invokables, 0) << method.methodSignature().constData();
                ++signalCount;
            } else if (method.methodType() == QMetaMethod::Method) {
                ++invokables;
            }
        }
        EXPECT_EQ(signalCount, c.signalCount);
        EXPECT_EQ(invokables, c.invokables);
    }
    // A value's signal is named after it with a small first letter.
    const QMetaObject& values = Fw::ScriptVizaParameterValues::staticMetaObject;
    const QMetaProperty arkit = values.property(values.indexOfProperty("ARKitEyeBlinkLeft"));
    EXPECT_EQ(arkit.notifySignal().methodSignature(), "aRKitEyeBlinkLeftChanged(float)");
    EXPECT_EQ(values.property(values.propertyOffset() + 21).name(), QByteArray("ARKitEyeBlinkLeft"));
    EXPECT_EQ(values.property(values.propertyOffset() + 73).name(), QByteArray("LipSyncVolume"));
    EXPECT_EQ(values.property(values.propertyOffset() + 81).name(), QByteArray("HandLeftFound"));
}

// --- Tracking values ---------------------------------------------------------------------------

TEST(ScriptVizaParameterValues, ReadsTheSharedFrameAndKeepsWhatScriptsWrite)
{
    Fw::ScriptVizaParameterValues values;
    EXPECT_EQ(values.Pitch(), 0.0f);
    EXPECT_FALSE(values.contains("Pitch"));
    EXPECT_EQ(values.value("Pitch"), 0.0f);

    QSignalSpy pitch(&values, &Fw::ScriptVizaParameterValues::pitchChanged);
    values.setPitch(10.0f);
    values.setPitch(10.0f);
    ASSERT_EQ(pitch.count(), 2); // also the same value again
    EXPECT_EQ(pitch[1][0].toFloat(), 10.0f);
    EXPECT_EQ(values.Pitch(), 10.0f);
    EXPECT_EQ(values.value("pitch"), 0.0f); // keys are case-sensitive
    values.setValue("MyOwn", 3.0f);
    EXPECT_EQ(pitch.count(), 2);
    EXPECT_TRUE(values.contains("MyOwn"));
    const QHash<QString, float> written = values.takeWritten();
    EXPECT_EQ(written, (QHash<QString, float>{{"Pitch", 10.0f}, {"MyOwn", 3.0f}}));
    EXPECT_TRUE(values.takeWritten().isEmpty());

    // The next frame's values replace the table, writes and all, and are never changed by a write.
    const QHash<QString, float> frame{{"Yaw", 5.0f}};
    values.setValues(frame);
    EXPECT_FALSE(values.contains("MyOwn"));
    EXPECT_EQ(values.Yaw(), 5.0f);
    values.setYaw(7.0f);
    EXPECT_EQ(frame.value("Yaw"), 5.0f);
    EXPECT_EQ(values.Yaw(), 7.0f);
}

// --- Parameters --------------------------------------------------------------------------------

TEST_F(ScriptModelTest, AParameterKeepsItsScriptValueApartFromTheModelsValue)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    ScriptParameter* angle = wrapper.parameter("ParamAngleX");
    ASSERT_NE(angle, nullptr);
    EXPECT_TRUE(std::isnan(angle->scriptValue()));
    EXPECT_TRUE(angle->autoReset());
    EXPECT_EQ(angle->name(), "Angle X");
    EXPECT_EQ(angle->parameterGroupId(), "Head");
    EXPECT_EQ(angle->combinedParameterId(), "ParamEyeOpen");
    EXPECT_EQ(wrapper.parameter("ParamEyeOpen")->combinedParameterId(), "ParamAngleX");
    EXPECT_EQ(angle->max(), 30.0f);
    EXPECT_EQ(angle->min(), -30.0f);

    angle->setValue(12.0f);
    EXPECT_EQ(angle->value(), 0.0f); // the model's value, not the written one
    EXPECT_EQ(angle->scriptValue(), 12.0f);
    wrapper.parameter("ParamMouth")->setScriptValue(inf);
    wrapper.parameter("ParamEyeOpen")->setScriptValue(0.25f);
    wrapper.parameter("ParamEyeOpen")->setAutoReset(false);
    // Only finite values take part, and only those that reset themselves are cleared after.
    EXPECT_EQ(wrapper.scriptValues(), (Fw::SourceParameters{{"ParamAngleX", 12.0f}, {"ParamEyeOpen", 0.25f}}));
    wrapper.clearAutoResetValues();
    EXPECT_EQ(wrapper.scriptValues(), (Fw::SourceParameters{{"ParamEyeOpen", 0.25f}}));
    EXPECT_TRUE(std::isnan(angle->scriptValue()));
    wrapper.parameter("ParamEyeOpen")->reset();
    EXPECT_TRUE(wrapper.scriptValues().isEmpty());
}

TEST_F(ScriptModelTest, ValueLayersWriteThroughClampedAndNanClearsThem)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    ScriptParameter* angle = wrapper.parameter("ParamAngleX");
    Fw::Parameter* target = model->parameter("ParamAngleX");
    CaptureLog log;

    angle->setBaseValue(50.0f);
    EXPECT_EQ(target->baseValue(), 30.0f);
    angle->setBaseValue(nan);
    EXPECT_FALSE(target->hasBaseValue());
    EXPECT_EQ(angle->baseValue(), target->value());
    angle->setOverrideValue(inf);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid Value!!"));
    EXPECT_EQ(angle->overrideValue(), 0.0f);
    angle->setOverrideValue(-5.0f);
    EXPECT_EQ(angle->overrideValue(), -5.0f);
    angle->setOverrideValue(nan);
    EXPECT_FALSE(target->hasOverrideValue());
    angle->setPrePhysicsValue(-40.0f);
    EXPECT_EQ(angle->prePhysicsValue(), -30.0f);

    angle->setMorvexValue(99.0f);
    EXPECT_EQ(angle->morvexValue(), 30.0f);
    EXPECT_EQ(target->value(), 30.0f);
    wrapper.parameter("ParamEyeOpen")->setMorvexValue(nan);
    EXPECT_EQ(model->parameter("ParamEyeOpen")->value(), 1.0f); // its default

    EXPECT_EQ(angle->keyCount(), 0);
    EXPECT_EQ(angle->keyValue(-1), 0.0f);
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Internal Script Error!!"));
    EXPECT_EQ(wrapper.parameter("ParamEyeOpen")->keyValue(1), 1.0f);
}

// --- Lookups and the part tree -----------------------------------------------------------------

TEST_F(ScriptModelTest, LookupsTryIdsBeforeNamesAndIgnoreObjectNames)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    // A motion whose name is another motion's path.
    const QString wavePath = model->motions()[0]->path();
    ASSERT_TRUE(model->addMotion("/elsewhere/extra.motion3.json", wavePath, ModelTest::motionJson({})).has_value());
    ScriptModel wrapper(model, model);
    const QList<ScriptParameter*> parameters = wrapper.parameters();
    ASSERT_EQ(parameters.size(), 5);
    for (ScriptParameter* p : parameters)
        p->setObjectName("renamed by a script");

    struct Case
    {
        QObject* found;
        QObject* expected;
    };
    const Case cases[] = {
        {wrapper.parameter("ParamAngleX"), parameters[0]}, // an id that is another's name
        {wrapper.parameter("Angle X"), parameters[0]},     // by name
        {wrapper.parameter("Mouth"), parameters[2]},       // the first of equal names
        {wrapper.parameter("paramanglex"), nullptr},       // exact case
        {wrapper.part("Face"), wrapper.parts()[3]},
        {wrapper.part("PartHead"), wrapper.parts()[2]},
        {wrapper.drawable("MeshEye"), wrapper.drawables()[2]},
        {wrapper.drawable("Face"), nullptr},
        {wrapper.motion(wavePath), wrapper.motions()[0]}, // a path before a name
        {wrapper.motion("motions/nod.motion3.json"), wrapper.motions()[1]},
        {wrapper.expression("smile.exp3.json"), wrapper.expressions()[0]},
        {wrapper.expression(model->expressions()[0]->path()), wrapper.expressions()[0]},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].found, cases[i].expected);
    }
    EXPECT_EQ(wrapper.motions().size(), 3);
    EXPECT_EQ(wrapper.motions()[1]->name(), "motions/nod.motion3.json");
    EXPECT_EQ(wrapper.motions()[0]->objectName(), "wave.motion3.json");
}

TEST_F(ScriptModelTest, PartsAndDrawablesFindTheirRelativesByIdAmongTheModelsWrappers)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    const QList<Fw::ScriptPart*> parts = wrapper.parts();
    ASSERT_EQ(parts.size(), 4);
    const QList<Fw::ScriptDrawable*> drawables = wrapper.drawables();
    ASSERT_EQ(drawables.size(), 3);

    EXPECT_EQ(wrapper.rootParts(), QList<Fw::ScriptPart*>{parts[0]});
    EXPECT_EQ(parts[0]->parentPart(), nullptr);
    EXPECT_EQ(parts[0]->parts(), QList<Fw::ScriptPart*>{parts[1]}); // one level down only
    EXPECT_EQ(parts[3]->parentPart(), parts[2]);
    EXPECT_TRUE(parts[2]->drawables().isEmpty());
    EXPECT_EQ(parts[3]->drawables(), (QList<Fw::ScriptDrawable*>{drawables[1], drawables[2]}));
    EXPECT_EQ(drawables[0]->parentPart(), parts[1]);
    EXPECT_EQ(parts[3]->name(), "Face");
    EXPECT_EQ(wrapper.partIds(), (QStringList{"PartRoot", "PartBody", "PartHead", "PartFace"}));

    // The first entry for the drawable, and only drawables with a text are listed.
    EXPECT_EQ(drawables[2]->userData(), "blink");
    EXPECT_EQ(drawables[0]->userData(), "");
    EXPECT_EQ(wrapper.userDataDrawables(), QList<Fw::ScriptDrawable*>{drawables[2]});
    EXPECT_EQ(drawables[2]->drawOrder(), 510);
    EXPECT_TRUE(drawables[2]->mocMultiplyColor().isValid());

    // Without display information the tree is the same, only the names are empty.
    Fw::Model* plain = nested(false);
    ASSERT_NE(plain, nullptr);
    ScriptModel bare(plain, plain);
    EXPECT_EQ(bare.drawables()[1]->parentPart(), bare.parts()[3]);
    EXPECT_EQ(bare.parts()[3]->name(), "");
    EXPECT_EQ(bare.parameter("ParamAngleX")->name(), "");
    EXPECT_TRUE(bare.userDataDrawables().isEmpty());
    EXPECT_EQ(bare.physics(), nullptr);
}

TEST_F(ScriptModelTest, ColourOverridesOfPartsDrawablesAndTheWholeModel)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    const QList<Fw::ScriptPart*> parts = wrapper.parts();
    const QList<Fw::ScriptDrawable*> drawables = wrapper.drawables();

    // A part's colour reaches everything below it and nothing above.
    parts[1]->setMultiplyColor(Qt::red);
    EXPECT_FALSE(parts[0]->multiplyColor().isValid());
    EXPECT_EQ(parts[3]->multiplyColor(), QColor(Qt::red));
    parts[1]->setMultiplyColor(QColor());
    EXPECT_FALSE(parts[2]->multiplyColor().isValid());
    EXPECT_FALSE(parts[3]->multiplyColor().isValid());

    // The model reads its first drawable only.
    drawables[1]->writeScreenColor(Qt::blue);
    EXPECT_FALSE(wrapper.screenColor().isValid());
    QSignalSpy edited(&wrapper, &ScriptModel::screenColorEdited);
    wrapper.setScreenColor(Qt::green);
    EXPECT_EQ(wrapper.screenColor(), QColor(Qt::green));
    EXPECT_EQ(drawables[2]->screenColor(), QColor(Qt::green));
    wrapper.setScreenColor(QColor());
    EXPECT_EQ(edited.count(), 2);
    for (Fw::ScriptDrawable* drawable : drawables)
        EXPECT_FALSE(drawable->screenColor().isValid());
}

// --- The model ----------------------------------------------------------------------------------

TEST_F(ScriptModelTest, FilesMotionsExpressionsAndPhysics)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    EXPECT_EQ(wrapper.homeDir(), "/models/small/");
    EXPECT_EQ(wrapper.mocPath(), "/models/small/small.moc3");
    EXPECT_EQ(wrapper.mocFilename(), "small.moc3");
    EXPECT_EQ(wrapper.textureFilenames(), QStringList{"small.png"});
    EXPECT_EQ(wrapper.cdiJsonPath(), "/models/small/small.cdi3.json");
    EXPECT_EQ(wrapper.poseJsonPath(), "");
    EXPECT_EQ(wrapper.motionFilenames(), (QStringList{"wave.motion3.json", "nod.motion3.json"}));
    EXPECT_EQ(wrapper.expressionPaths(), QStringList{"/models/small/smile.exp3.json"});
    EXPECT_EQ(wrapper.parameterIds().size(), 5);
    EXPECT_EQ(wrapper.expressions()[0]->name(), "smile.exp3.json");

    auto* physics = qobject_cast<Fw::ScriptPhysics*>(wrapper.physics());
    ASSERT_NE(physics, nullptr);
    const QVector2D gravity = model->physics()->gravity();
    EXPECT_EQ(physics->gravity(), gravity);
    QSignalSpy wind(physics, &Fw::ScriptPhysics::windEdited);
    physics->setWind({2.0f, 0.0f});
    physics->setWind({2.0f, 0.0f});
    ASSERT_EQ(wind.count(), 2);
    EXPECT_EQ(wind[0][0].value<QVector2D>(), QVector2D(2.0f, 0.0f));
    EXPECT_EQ(model->physics()->wind(), QVector2D(2.0f, 0.0f));
    EXPECT_EQ(physics->gravity(), gravity); // the other kept

    // Without a delegate motions and expressions play on the model itself.
    Fw::ScriptMotion* wave = wrapper.motions()[0];
    EXPECT_TRUE(wave->start());
    EXPECT_TRUE(wave->isPlaying());
    wrapper.stopAllMotions();
    EXPECT_FALSE(wave->isPlaying());
    CaptureLog log;
    wave->stop();
    EXPECT_TRUE(log.has(QtWarningMsg, "Not Impl!"));
    EXPECT_TRUE(wrapper.expressions()[0]->start());
    EXPECT_FALSE(wrapper.expressions()[0]->start()); // already playing
}

TEST_F(ScriptModelTest, MotionsExpressionsAndMovesGoThroughTheDelegateWithTheModelsId)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    auto object = [&](const char* text) { return context.engine()->evaluate(QString("(%1)").arg(text)); };
    EXPECT_FALSE(wrapper.move(object("{}")));

    RecordingScriptDelegate delegate;
    delegate.answers.insert("startMotion", true);
    delegate.answers.insert("moveModel", true);
    delegate.answers.insert("iconPath", "/icons/model.png");
    const QString id = QString::number(model->id());
    EXPECT_TRUE(wrapper.motions()[1]->start());
    wrapper.motions()[1]->stop();
    wrapper.stopMotion();
    EXPECT_FALSE(wrapper.expressions()[0]->start());
    wrapper.expressions()[0]->stop();
    EXPECT_TRUE(wrapper.move(object("{ X: 5, PositionX: 7, Scale: -1 }")));
    EXPECT_EQ(wrapper.iconPath(), "/icons/model.png");
    const QString exp = model->expressions()[0]->path();
    EXPECT_EQ(delegate.calls,
              (QStringList{"startMotion(" + id + "," + model->motions()[1]->path() + ")", "stopMotion(" + id + ")",
                           "stopMotion(" + id + ")", "startExpression(" + id + "," + exp + ")",
                           "stopExpression(" + id + "," + exp + ")", "moveModel(" + id + ",7,0,-1,0,1,false,0)",
                           "iconPath(" + id + ")"}));

    // A motion wrapper outside a model wrapper asks for no model.
    Fw::ScriptMotion stray(model->motions()[0], nullptr);
    delegate.calls.clear();
    stray.start();
    EXPECT_EQ(delegate.calls, QStringList{"startMotion(18446744073709551615," + model->motions()[0]->path() + ")"});
}

TEST_F(ScriptModelTest, TransformStepsApplyAtOnceAndInterlayerWritesAlwaysAnnounce)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    wrapper.translate(0.25f, -0.5f);
    Fw::Transform2D now = model->transform().currentTransform();
    EXPECT_FLOAT_EQ(now.x, 0.25f);
    EXPECT_FLOAT_EQ(now.y, -0.5f);
    wrapper.rotate(180.0f, {0.25f, -0.5f});
    EXPECT_NEAR(model->transform().currentTransform().angle, 3.14159265f, 1e-5f);
    wrapper.zoom(2.0f, {0.0f, 0.0f});
    now = model->transform().currentTransform();
    EXPECT_FLOAT_EQ(now.scale, 2.0f);
    EXPECT_FLOAT_EQ(now.x, 0.5f);
    EXPECT_EQ(wrapper.matrix(), model->localMatrix());

    QSignalSpy order(&wrapper, &ScriptModel::interlayerOrderChanged);
    QSignalSpy target(&wrapper, &ScriptModel::interlayerTargetModelChanged);
    wrapper.setInterlayerOrder(wrapper.interlayerOrder());
    EXPECT_EQ(order.count(), 1);
    struct Case
    {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {{"Model_3", "Model_3"},           {"10004", "Model_4"},
                          {"Image_1", "Model_Invalid"},     {"20000", "Model_Invalid"},
                          {"Model_12000", "Model_Invalid"}, {"", "Model_Invalid"}};
    for (const Case& c : cases) {
        wrapper.setInterlayerTargetModel(c.text);
        EXPECT_EQ(wrapper.interlayerTargetModel(), c.stored) << c.text;
    }
    EXPECT_EQ(target.count(), int(std::size(cases)));
}

TEST_F(ScriptModelTest, ADisabledModelShowsNothingOfItsOwnButStillMoves)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    ScriptModel wrapper(model, model);
    wrapper.parameter("ParamAngleX")->setScriptValue(3.0f);
    wrapper.setDisabled(true);
    EXPECT_TRUE(wrapper.parameters().isEmpty());
    EXPECT_EQ(wrapper.parameter("ParamAngleX"), nullptr);
    EXPECT_EQ(wrapper.motion("motions/nod.motion3.json"), nullptr);
    EXPECT_TRUE(wrapper.rootParts().isEmpty());
    EXPECT_TRUE(wrapper.userDataDrawables().isEmpty());
    EXPECT_TRUE(wrapper.motions().isEmpty());
    EXPECT_TRUE(wrapper.parameterIds().isEmpty());
    EXPECT_TRUE(wrapper.homeDir().isEmpty());
    EXPECT_TRUE(wrapper.mocPath().isEmpty());
    EXPECT_TRUE(wrapper.textureFilenames().isEmpty());
    EXPECT_TRUE(wrapper.vizaJson().isEmpty());
    EXPECT_TRUE(wrapper.scriptValues().isEmpty());
    QSignalSpy edited(&wrapper, &ScriptModel::multiplyColorEdited);
    wrapper.setMultiplyColor(Qt::red);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(model->drawables()[0]->multiplyColor().has_value());
    wrapper.translate(1.0f, 0.0f);
    EXPECT_EQ(model->transform().currentTransform().x, 0.0f);

    EXPECT_EQ(wrapper.id(), Fw::modelIdText(qint64(model->id())));
    EXPECT_NE(wrapper.physics(), nullptr);
    RecordingScriptDelegate delegate;
    delegate.answers.insert("moveModel", true);
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    EXPECT_TRUE(wrapper.move(context.engine()->evaluate("({ X: 1 })")));
}

TEST_F(ScriptModelTest, ItemsAreThoseAttachedToTheModelOverAllScenes)
{
    Fw::Scene scene;
    Fw::ScriptScene sceneWrapper(&scene);
    auto built = std::make_unique<Fw::Model>();
    ASSERT_FALSE(built->setModelFiles(nestedFiles(false)).has_value());
    Fw::Model* host = scene.addModel(built.release());
    auto* hostWrapper = new ScriptModel(host);
    EXPECT_EQ(hostWrapper->parent(), host);
    Fw::Model* attached = scene.addModel(new Fw::Model);
    Fw::Model* loose = scene.addModel(new Fw::Model);
    auto* behavior = new Fw::ItemBehavior(Fw::ItemReference(attached));
    new Fw::ItemBehavior(Fw::ItemReference(loose));
    auto* attachedItem = new Fw::ScriptItem(attached, attached);
    new Fw::ScriptItem(loose, loose);
    EXPECT_TRUE(hostWrapper->items().isEmpty());
    EXPECT_EQ(attachedItem->attachedModelId(), -1);
    Fw::AttachPoint point;
    point.host = host;
    point.drawable = host->drawables()[0];
    point.triangle = {0, 1, 2};
    point.pointWeights = {1.0f, 0.0f, 0.0f};
    point.directionWeights = {0.0f, 1.0f, 0.0f};
    behavior->attach(point);
    ASSERT_TRUE(behavior->isAttached());
    EXPECT_EQ(attachedItem->attachedModelId(), qint64(host->id()));
    EXPECT_EQ(hostWrapper->items(), QList<QObject*>{attachedItem});
}

// --- Gone objects and scripts ------------------------------------------------------------------

TEST_F(ScriptModelTest, WrappersOfAGoneModelAnswerNeutralValuesAndSaySo)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    auto* wrapper = new ScriptModel(model, nullptr);
    ScriptParameter* angle = wrapper->parameter("ParamAngleX");
    Fw::ScriptPart* face = wrapper->part("PartFace");
    Fw::ScriptDrawable* eye = wrapper->drawable("MeshEye");
    Fw::ScriptMotion* wave = wrapper->motions()[0];
    auto* physics = qobject_cast<Fw::ScriptPhysics*>(wrapper->physics());
    wrapper->setParent(nullptr);
    models.clear(); // the model goes, the wrappers stay
    CaptureLog log;
    EXPECT_EQ(wrapper->name(), "");
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Internal Script Error!! Model is null"));
    EXPECT_EQ(wrapper->matrix(), QMatrix4x4());
    EXPECT_EQ(wrapper->interlayerTargetModel(), "");
    EXPECT_TRUE(wrapper->mocPath().isEmpty());
    EXPECT_FALSE(wrapper->multiplyColor().isValid());
    EXPECT_FALSE(wrapper->move(QJSValue()));
    EXPECT_EQ(angle->value(), 0.0f);
    EXPECT_EQ(angle->id(), "");
    angle->setScriptValue(1.0f); // the wrapper's own: still works
    EXPECT_EQ(angle->scriptValue(), 1.0f);
    EXPECT_TRUE(wrapper->scriptValues().isEmpty());
    EXPECT_FALSE(face->multiplyColor().isValid());
    EXPECT_EQ(eye->drawOrder(), 0);
    EXPECT_FALSE(wave->start());
    EXPECT_EQ(physics->gravity(), QVector2D());
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Internal Script Error!!"));
    EXPECT_FALSE(log.has(QtWarningMsg, "Parameter is null"));
    delete wrapper;
}

TEST_F(ScriptModelTest, AScriptsDeleteLaterTakesNoWrapperAway)
{
    Fw::Model* model = nested();
    ASSERT_NE(model, nullptr);
    auto* wrapper = new ScriptModel(model);
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    expose(&context, "theModel", wrapper);
    context.setSource("function start() { var p = theModel.parameter('ParamAngleX'); p.deleteLater();"
                      " theModel.vizaParameters.deleteLater(); theModel.physics.deleteLater();"
                      " theModel.parts[0].deleteLater(); theModel.motions[0].deleteLater();"
                      " theModel.deleteLater(); }");
    context.evaluate();
    QPointer<QObject> values = wrapper->vizaParameters();
    QPointer<QObject> angle = wrapper->parameter("ParamAngleX");
    context.start();
    runDeferredDeletes();
    EXPECT_EQ(model->findChild<ScriptModel*>(), wrapper);
    EXPECT_FALSE(values.isNull());
    EXPECT_FALSE(angle.isNull());
    EXPECT_EQ(wrapper->parts().size(), 4);
    EXPECT_NE(wrapper->physics(), nullptr);
    EXPECT_EQ(wrapper->motions().size(), 2);
}

} // namespace
} // namespace ScriptTest
