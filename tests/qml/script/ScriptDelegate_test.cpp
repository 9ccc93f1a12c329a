// The live script delegate over a live core with the demo character and, where the effect
// operations need them, a window context of the scene below the GUI root.
#include <algorithm>
#include <cmath>
#include <limits>

#include <QDir>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions/ModelActions.h"
#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/model/Drawable.h"
#include "framework/model/Motion.h"
#include "framework/model/Part.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/ShaderEffect.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/script/ScriptDelegate.h"
#include "script/FrameworkScriptManager.h"
#include "script/ScriptContext.h"
#include "script/ScriptGlobalObject.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::ScriptEffectTarget;

constexpr float degrees = 0.017453292f;

class ScriptDelegateTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.path());
        for (const QString& name : QDir(folder.path()).entryList({"*.model3.json"}))
            modelJson = QDir(folder.path()).filePath(name);
        ASSERT_FALSE(modelJson.isEmpty());
        gui = std::make_unique<Qml::VizaGui>(core.get(), nullptr, false);
        delegate = std::make_unique<ScriptDelegate>(core.get(), gui.get());
    }
    void TearDown() override
    {
        delegate.reset();
        gui.reset();
        CoreTest::TearDown();
    }

    // A current scene holding the demo character.
    Model* currentSceneWithModel()
    {
        scene = new Scene(core->sceneManager());
        core->setCurrentSceneId(scene->id());
        auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }
    Framework::SceneId sceneId() const { return Framework::SceneId(scene->id()); }
    // The scene's window context, as the GUI root holds it.
    Qml::MainContext* window() { return new Qml::MainContext(core.get(), scene->id(), nullptr, gui.get()); }

    QTemporaryDir folder;
    QString modelJson;
    Scene* scene = nullptr;
    std::unique_ptr<Qml::VizaGui> gui;
    std::unique_ptr<ScriptDelegate> delegate;
};

// --- Lookups and the current scene ---------------------------------------------------------------

TEST_F(ScriptDelegateTest, TheCurrentSceneAndItsWindow)
{
    EXPECT_EQ(delegate->currentSceneId(), Framework::SceneId(-1));
    EXPECT_EQ(delegate->currentModelId(), Framework::SceneId(-1));
    EXPECT_EQ(delegate->width(), -1);
    EXPECT_EQ(delegate->height(), -1);
    EXPECT_EQ(delegate->currentScriptScene(), nullptr);
    delegate->showMessage("nobody shows this"); // no window: nothing

    Model* model = currentSceneWithModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(delegate->currentSceneId(), sceneId());
    EXPECT_EQ(delegate->currentWindow(), int(scene->id()));
    EXPECT_EQ(delegate->currentModelId(), Framework::SceneId(model->Framework::Model::id()));
    EXPECT_EQ(delegate->currentScriptModel(), model->scriptModel());
    EXPECT_EQ(delegate->currentScriptScene(), scene->scriptScene());
    EXPECT_EQ(delegate->width(), scene->size().width());
    EXPECT_EQ(delegate->animationFps(), core->settings()->animationFps());

    delegate->setCurrentWindow(int(scene->id()) + 5); // no such scene
    EXPECT_EQ(delegate->currentSceneId(), sceneId());

    Qml::MainContext* context = window();
    EXPECT_EQ(delegate->findMainContext(sceneId()), context);
    EXPECT_EQ(delegate->findMainContext(Framework::SceneId(-1)), nullptr);
    EXPECT_EQ(delegate->findModel(model->Framework::Model::id()), model);
    EXPECT_EQ(delegate->findModel(Framework::SceneId(19999)), nullptr);
}

TEST_F(ScriptDelegateTest, AnItemModelIsFoundWithItsScene)
{
    ASSERT_NE(currentSceneWithModel(), nullptr);
    ASSERT_TRUE(scene->addItem(QUrl::fromLocalFile(modelJson)).has_value());
    Model* item = nullptr;
    for (Model* model : scene->allModels()) {
        if (model->isItem())
            item = model;
    }
    ASSERT_NE(item, nullptr);
    const Framework::SceneId id = item->Framework::Model::id();
    EXPECT_EQ(delegate->scriptSceneOfModel(id), scene->scriptScene());
    // Source values are offered for scene models only.
    EXPECT_TRUE(delegate->currentParameters(id).isEmpty());
}

TEST_F(ScriptDelegateTest, AGoneCoreIsThrownOnlyInsideAScriptsCall)
{
    ScriptDelegate orphan(nullptr, nullptr);
    EXPECT_THROW(orphan.vizaCore(), std::runtime_error);
    EXPECT_THROW(orphan.findModel(10000), std::runtime_error);
    CaptureLog log;
    // Outside a script's call every operation answers its neutral value.
    EXPECT_EQ(orphan.animationFps(), 0);
    EXPECT_EQ(orphan.width(), -1);
    EXPECT_TRUE(orphan.registeredModels().isEmpty());
    EXPECT_FALSE(orphan.addModel(modelJson));
    EXPECT_FALSE(orphan.moveModel(10000, 0, 0, 1, 0, 1, false, 0));
    EXPECT_EQ(orphan.currentSceneId(), Framework::SceneId(-1));
    EXPECT_TRUE(log.has(QtWarningMsg, "Internal Script Error!! Core is null"));
}

// --- Content ---------------------------------------------------------------------------------

TEST_F(ScriptDelegateTest, SourceValuesOfAModelWithTheirRegistryRecords)
{
    CaptureLog log;
    EXPECT_FALSE(delegate->addModel(modelJson));
    EXPECT_TRUE(log.has(QtWarningMsg, "No scene"));
    EXPECT_FALSE(delegate->addItem(modelJson));
    EXPECT_EQ(log.count(QtWarningMsg, "No scene"), 1);

    Model* model = currentSceneWithModel();
    ASSERT_NE(model, nullptr);
    model->pushSourceValuesNow("Face1", {{"Yaw", 3.0f}});
    model->update(16'000'000, Framework::TrackingClock::nowTicks());
    const QJsonArray values = delegate->currentParameters(model->Framework::Model::id());
    ASSERT_FALSE(values.isEmpty());
    bool sawYaw = false;
    for (const QJsonValue& value : values) {
        const QJsonObject entry = value.toObject();
        sawYaw = sawYaw || entry["id"] == "Yaw";
        // A registered attribute carries its record; any other only its value, id and "Unknown".
        if (entry["createdBy"] == "Unknown")
            EXPECT_EQ(entry.keys(), (QStringList{"createdBy", "id", "value"}));
        else
            EXPECT_TRUE(entry.contains("max") && entry.contains("group") && entry.contains("repeat"));
    }
    EXPECT_TRUE(sawYaw);
    for (Framework::SceneId outside : {Framework::SceneId(9999), Framework::SceneId(20000)})
        EXPECT_TRUE(delegate->currentParameters(outside).isEmpty());

    EXPECT_TRUE(delegate->addModel(modelJson));
    EXPECT_EQ(scene->models().size(), 2);
    EXPECT_FALSE(delegate->addModel(QDir(folder.path()).filePath("missing.model3.json")));
}

TEST_F(ScriptDelegateTest, MotionsStartByTheirExactPathThroughTheModelsActions)
{
    Model* model = currentSceneWithModel();
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(model->motions().isEmpty());
    const Framework::SceneId id = model->Framework::Model::id();
    const QString path = model->motions()[0]->path();
    EXPECT_FALSE(delegate->startMotion(id, path.toUpper()));
    EXPECT_FALSE(delegate->startMotion(Framework::SceneId(19999), path));
    EXPECT_TRUE(delegate->startMotion(id, path));
    delegate->stopMotion(Framework::SceneId(19999)); // nothing to stop
    delegate->stopMotion(id);
    if (!model->expressions().isEmpty()) {
        const QString expression = model->expressions()[0]->path();
        EXPECT_TRUE(delegate->startExpression(id, expression));
        EXPECT_FALSE(delegate->startExpression(id, expression + "x"));
        delegate->stopExpression(id, expression);
    }
}

TEST_F(ScriptDelegateTest, AMoveFollowsTheScaleRotationAndDelayRules)
{
    Model* model = currentSceneWithModel();
    ASSERT_NE(model, nullptr);
    const Framework::SceneId id = model->Framework::Model::id();
    Framework::InterpolatedTransform2D& transform = model->transform();
    const Framework::Transform2D before = transform.currentTransform();

    EXPECT_FALSE(delegate->moveModel(id, 0.5f, 0, -1, 0, 0, false, 0));
    EXPECT_EQ(transform.targetTransform(), before);
    EXPECT_FALSE(delegate->moveModel(Framework::SceneId(19999), 0, 0, 1, 0, 1, false, 0));

    // A scale of 0 is taken; a delay of 0 or less applies at once.
    for (float delay : {0.0f, -2.0f}) {
        EXPECT_TRUE(delegate->moveModel(id, 0, 0, 0, 0, delay, true, 0));
        EXPECT_FALSE(transform.isAnimating());
        EXPECT_NEAR(transform.currentTransform().scale, 0.0f, 1e-5f);
    }
    // Back from nothing: the placement stays a number.
    EXPECT_TRUE(delegate->moveModel(id, 0, 0, 1, 0, 0, true, 0));
    const Framework::Transform2D back = transform.currentTransform();
    EXPECT_TRUE(std::isfinite(back.scale) && std::isfinite(back.angle) && std::isfinite(back.x));
    EXPECT_GT(back.scale, 0.0f);

    // 370 degrees on from where it turns, the long way round, over a second.
    const float running = transform.currentTransform().angle;
    EXPECT_TRUE(delegate->moveModel(id, 0, 0, 1, 370, 1, false, 0));
    EXPECT_TRUE(transform.isAnimating());
    EXPECT_NEAR(transform.targetTransform().angle, running + 370.0f * degrees, 1e-4f);

    // A negative scale stops a move that runs where it is.
    transform.advance(500.0f);
    const Framework::Transform2D halfway = transform.currentTransform();
    EXPECT_FALSE(delegate->moveModel(id, 0, 0, -1, 0, 1, false, 0));
    EXPECT_FALSE(transform.isAnimating());
    // Where it was, up to the whole turns the move takes away first.
    EXPECT_NEAR(std::remainder(transform.currentTransform().angle - halfway.angle, 6.2831853f), 0.0f, 1e-4f);
}

// Every way a script places or colours a model, its scene and its parts, with values that are
// no finite number or lie beyond what a float holds: each is refused where the placement or the
// colour is set, the script gets a TypeError, and the model, its colours and the view stay.
TEST_F(ScriptDelegateTest, AScriptHandingOverNaNOrInfinitiesGetsATypeErrorAndNothingMoves)
{
    Model* model = currentSceneWithModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->physics(), nullptr); // its wind is a centre a script can hand over
    Framework::ScriptDelegateInterface::setInstance(delegate.get());
    QTemporaryDir scripts;
    Framework::ScriptManager manager(scripts.path(), nullptr);
    Framework::ApplicationScriptContext script(nullptr, nullptr);
    Framework::ScriptGlobalObject viza;
    QJSEngine* engine = script.engine();
    const auto expose = [&](const char* name, QObject* object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        engine->globalObject().setProperty(QLatin1String(name), engine->newQObject(object));
    };
    expose("target", model->scriptModel());
    expose("view", scene->scriptScene());
    expose("Viza", &viza);
    const auto run = [&](const QString& body) {
        const QJSValue function =
            engine->evaluate(QStringLiteral("(function () { var c = target.physics.wind; try { %1; return 'accepted' } "
                                            "catch (e) { return e.name } })")
                                 .arg(body));
        return script.callFunction(function, {}, false).toString();
    };

    Framework::Drawable* face = model->drawables().first();
    ASSERT_TRUE(face->setMultiplyColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f)));
    ASSERT_TRUE(model->transform().setTransform({1.25f, 0.5f, 0.1f, -0.2f}));
    const Framework::Transform2D placed = model->transform().currentTransform();
    const QMatrix4x4 local = model->localMatrix();
    const QMatrix4x4 view = scene->localMatrix();
    const char* const refused[] = {
        "target.translate(NaN, 0)",
        "target.translate(0, Infinity)",
        "target.translate(1e39, 0)",
        "target.translate(0, 2e6)",
        "target.zoom(1e38, c)",
        "target.zoom(Infinity, c)",
        "target.zoom(NaN, c)",
        "target.rotate(NaN, c)",
        "target.rotate(-Infinity, c)",
        "target.move({ X: NaN })",
        "target.move({ PositionY: Infinity, Delay: 0 })",
        "target.move({ Scale: Infinity })",
        "target.move({ Rotation: NaN })",
        "target.move({ Delay: NaN })",
        "target.move({ X: 1e39, Absolute: true })",
        "target.multiplyColor = Viza.rgba(Infinity, 0, 0, 1)",
        "target.screenColor = Viza.rgba(2, NaN, 0, 1)",
        "target.drawables[0].multiplyColor = Viza.rgba(-Infinity, 0, 0, 1)",
        "target.parts[0].screenColor = Viza.rgba(Infinity, 0, 0, 1)",
        "view.translate(NaN, 0)",
        "view.zoom(Infinity, c)",
        "view.rotate(NaN, c)",
    };
    for (const char* body : refused) {
        EXPECT_EQ(run(QLatin1String(body)), "TypeError") << body;
        EXPECT_EQ(model->transform().currentTransform(), placed) << body;
        EXPECT_EQ(model->transform().targetTransform(), placed) << body;
        EXPECT_EQ(model->localMatrix(), local) << body;
        EXPECT_EQ(scene->localMatrix(), view) << body;
        ASSERT_TRUE(face->multiplyColor().has_value()) << body;
        EXPECT_NEAR(face->multiplyColor()->greenF(), 0.25f, 1e-3f) << body;
        EXPECT_FALSE(model->parts().first()->screenColor().has_value()) << body;
    }
    // Finite values still move and colour, those beyond a colour's range held to it.
    EXPECT_EQ(run("target.translate(0.25, 0)"), "accepted");
    EXPECT_NEAR(model->transform().currentTransform().x, placed.x + 0.25f, 1e-5f);
    EXPECT_EQ(run("target.multiplyColor = Viza.rgba(3, 0.5, 0, 1)"), "accepted");
    EXPECT_FLOAT_EQ(face->multiplyColor()->redF(), 1.0f);
    Framework::ScriptDelegateInterface::setInstance(nullptr);
}

// --- Effects ---------------------------------------------------------------------------------

TEST_F(ScriptDelegateTest, ColourCorrectionWritesSwitchItOnAndKeepTheirLayers)
{
    ASSERT_NE(currentSceneWithModel(), nullptr);
    EXPECT_EQ(delegate->saturation(sceneId(), ScriptEffectTarget::Overall), 0.0f); // no window yet
    EXPECT_FALSE(delegate->blendColor(sceneId(), ScriptEffectTarget::Overall).isValid());
    Qml::MainContext* context = window();
    Qml::Effect* overall = context->effectContext()->overallEffect();
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(delegate->findEffect(sceneId(), ScriptEffectTarget::Overall), overall);
    EXPECT_EQ(delegate->findEffect(sceneId(), ScriptEffectTarget(7)), nullptr);

    EXPECT_FALSE(delegate->colorCollectionEnabled(sceneId(), ScriptEffectTarget::Overall));
    delegate->setSaturation(sceneId(), ScriptEffectTarget::Overall, 0.4f);
    EXPECT_TRUE(delegate->colorCollectionEnabled(sceneId(), ScriptEffectTarget::Overall));
    EXPECT_FLOAT_EQ(delegate->saturation(sceneId(), ScriptEffectTarget::Overall), 0.4f);

    delegate->setBrightness(sceneId(), ScriptEffectTarget::Background, 0.2f);
    delegate->setContrast(sceneId(), ScriptEffectTarget::Background, 0.7f);
    EXPECT_FLOAT_EQ(delegate->brightness(sceneId(), ScriptEffectTarget::Background), 0.2f);
    EXPECT_FLOAT_EQ(delegate->contrast(sceneId(), ScriptEffectTarget::Background), 0.7f);

    delegate->setBlendColor(sceneId(), ScriptEffectTarget::Model, QColor(255, 0, 0));
    Qml::Effect* model = context->effectContext()->modelEffect();
    EXPECT_EQ(model->colorCorrection()->colorize()->getParameter("color").toString(), "#ffff0000");
    EXPECT_EQ(delegate->blendColor(sceneId(), ScriptEffectTarget::Model), QColor(255, 0, 0));

    delegate->setBackgroundBlend(sceneId(), true);
    EXPECT_TRUE(delegate->backgroundBlend(sceneId()));
    model->colorCorrection()->blendColor()->setParameter("opacity", QJsonValue("not a number"));
    EXPECT_EQ(delegate->backgroundBlendOpacity(sceneId()), 1.0f);
    delegate->setBackgroundBlendOpacity(sceneId(), 0.3f);
    EXPECT_FLOAT_EQ(delegate->backgroundBlendOpacity(sceneId()), 0.3f);
    EXPECT_EQ(delegate->backgroundBlendOpacity(sceneId() + 1), 0.0f);

    // Values that are no finite number are refused where the layer takes them; the script that
    // asked hears a TypeError, a call from outside a script only the warning.
    CaptureLog log;
    delegate->setSaturation(sceneId(), ScriptEffectTarget::Overall, std::numeric_limits<float>::quiet_NaN());
    delegate->setContrast(sceneId(), ScriptEffectTarget::Background, std::numeric_limits<float>::infinity());
    delegate->setBackgroundBlendOpacity(sceneId(), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(delegate->saturation(sceneId(), ScriptEffectTarget::Overall), 0.4f);
    EXPECT_FLOAT_EQ(delegate->contrast(sceneId(), ScriptEffectTarget::Background), 0.7f);
    EXPECT_FLOAT_EQ(delegate->backgroundBlendOpacity(sceneId()), 0.3f);
    EXPECT_TRUE(log.has(QtWarningMsg, "saturation: the value is no finite number"));
}

TEST_F(ScriptDelegateTest, ShaderLayersUpToTenAndTheirParameters)
{
    EXPECT_EQ(delegate->shaderEffectLayerIds().size(), 47); // no current scene
    EXPECT_EQ(delegate->shaderEffectLayerIds()[4], "Blur");
    EXPECT_EQ(delegate->shaderEffectLayerIds()[5], "Backlight");
    ASSERT_NE(currentSceneWithModel(), nullptr);
    Qml::MainContext* context = window();
    Qml::ShaderEffect* shaders = context->effectContext()->overallEffect()->shaderEffect();
    const ScriptEffectTarget overall = ScriptEffectTarget::Overall;

    shaders->setAvailableShaderIds({"Mosaic", "CameraShake", "CRT"});
    EXPECT_EQ(delegate->availableShaderIds(sceneId(), overall), (QStringList{"CRT", "CameraShake", "Mosaic"}));
    // The scene's three targets together, each id once, sorted.
    const QStringList offered = delegate->sceneShaderIds();
    EXPECT_TRUE(offered.contains("CRT") && offered.contains("Mosaic"));
    EXPECT_EQ(offered.count("Mosaic"), 1);
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
    EXPECT_EQ(delegate->shaderEffectLayerIds(), offered);

    EXPECT_FALSE(shaders->enabled());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(delegate->addShader(sceneId(), overall, "Mosaic"), std::optional<int>(i));
    EXPECT_TRUE(shaders->enabled());
    EXPECT_EQ(delegate->addShader(sceneId(), overall, "Mosaic"), std::nullopt);
    EXPECT_FALSE(delegate->removeShader(sceneId(), overall, -1));
    EXPECT_FALSE(delegate->layerEnabled(sceneId(), overall, -1));
    EXPECT_TRUE(delegate->removeShader(sceneId(), overall, 3));
    EXPECT_EQ(delegate->addShader(sceneId(), overall, "Blur"), std::optional<int>(9));
    EXPECT_EQ(delegate->shaderIds(sceneId(), overall).last(), "Blur");

    EXPECT_EQ(delegate->layerParameterIds(sceneId(), overall, 9), (QStringList{"deviation", "radius"}));
    EXPECT_TRUE(delegate->setLayerParameter(sceneId(), overall, 9, "radius", 4));
    EXPECT_EQ(delegate->layerParameter(sceneId(), overall, 9, "radius").toDouble(), 4.0);
    // A parameter the layer does not have is no success.
    EXPECT_FALSE(delegate->setLayerParameter(sceneId(), overall, 9, "nothing", 4));
    EXPECT_FALSE(delegate->setLayerParameter(sceneId(), overall, 10, "radius", 4));
    EXPECT_TRUE(delegate->layerParameter(sceneId(), overall, 10, "radius").isNull());
}

TEST_F(ScriptDelegateTest, ARegisteredEffectLoadsByItsNameOnly)
{
    ASSERT_NE(currentSceneWithModel(), nullptr);
    EXPECT_FALSE(delegate->loadEffect(sceneId(), "Anything")); // no window
    window();
    EXPECT_FALSE(delegate->loadEffect(sceneId(), "No such effect"));
}

} // namespace
