#include "script/ScriptScene.h"

#include <limits>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "RecordingScriptDelegate.h"
#include "ScriptTestSupport.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/scene/SceneIds.h"
#include "script/FrameworkScriptManager.h"
#include "script/ImagePainter.h"
#include "script/ScriptEffect.h"
#include "script/ScriptEffectLayer.h"
#include "script/ScriptImage.h"
#include "script/ScriptItem.h"
#include "support/CaptureLog.h"

namespace ScriptTest {
namespace {

using Fw::ScriptScene;

class ScriptSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ModelTest::startFramework();
        wrapper = new ScriptScene(&scene);
    }
    void TearDown() override { runDeferredDeletes(); }

    // A model of the scene with its script object; an item when asked.
    Fw::Model* model(bool item)
    {
        Fw::Model* added = scene.addModel(new Fw::Model);
        if (item)
            new Fw::ItemBehavior(Fw::ItemReference(added));
        new Fw::ScriptModel(added, added);
        return added;
    }
    Fw::Image* image(int frames)
    {
        Fw::Image* added = scene.addImage(new Fw::Image);
        added->setImages(QList<QImage>(frames, QImage(8, 4, QImage::Format_ARGB32)));
        new Fw::ScriptImage(added, added);
        return added;
    }
    Fw::AbstractScriptEffect* effect(Fw::ScriptEffectTarget target) const
    {
        auto* overall = static_cast<Fw::ScriptSceneEffect*>(wrapper->effect());
        switch (target) {
        case Fw::ScriptEffectTarget::Model:
            return static_cast<Fw::AbstractScriptEffect*>(overall->model());
        case Fw::ScriptEffectTarget::Background:
            return static_cast<Fw::AbstractScriptEffect*>(overall->background());
        default:
            return overall;
        }
    }

    Fw::Scene scene;
    ScriptScene* wrapper = nullptr;
};

TEST(ScriptIds, TextFormsOfEachKind)
{
    struct Case
    {
        QString text;
        const char* expected;
    };
    const Case cases[] = {
        {Fw::sceneIdText(0), "Scene_0"},           {Fw::sceneIdText(10000), "Scene_Invalid"},
        {Fw::modelIdText(10005), "Model_5"},       {Fw::modelIdText(20000), "Model_Invalid"},
        {Fw::modelIdText(-1), "Model_Invalid"},    {Fw::imageIdText(20003), "Image_3"},
        {Fw::imageIdText(30000), "Image_Invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST_F(ScriptSceneTest, TheSceneKnowsItsIdModelsItemsAndTheSameEffectObjects)
{
    EXPECT_EQ(wrapper->parent(), &scene);
    EXPECT_EQ(wrapper->id(), QString("Scene_%1").arg(scene.id()));
    Fw::Model* plain = model(false);
    Fw::Model* itemModel = model(true);
    auto* modelItem = new Fw::ScriptItem(itemModel, itemModel);
    Fw::Image* picture = image(1);
    auto* imageItem = new Fw::ScriptItem(picture, picture);
    EXPECT_EQ(wrapper->models(), QList<Fw::ScriptModel*>{plain->findChild<Fw::ScriptModel*>()});
    EXPECT_EQ(wrapper->items(), (QList<Fw::ScriptItem*>{modelItem, imageItem}));
    EXPECT_EQ(wrapper->matrix(), QMatrix4x4());

    QObject* effect = wrapper->effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(wrapper->effect(), effect);
    auto* overall = qobject_cast<Fw::ScriptSceneEffect*>(effect);
    ASSERT_NE(overall, nullptr);
    EXPECT_NE(qobject_cast<Fw::ScriptModelEffect*>(overall->model()), nullptr);
    EXPECT_NE(qobject_cast<Fw::ScriptBackgroundEffect*>(overall->background()), nullptr);
    EXPECT_EQ(overall->model(), overall->model());
    EXPECT_TRUE(ScriptScene::instances().contains(wrapper));
    delete wrapper;
    EXPECT_TRUE(ScriptScene::instances().isEmpty());
}

TEST_F(ScriptSceneTest, ASceneThatIsGoneAnswersEmptyAndSaysSo)
{
    auto* gone = new Fw::Scene;
    // Kept by an owner of its own, so it outlives its scene as a script may hold it.
    QObject owner;
    auto* held = new ScriptScene(gone, &owner);
    delete gone;
    CaptureLog log;
    EXPECT_TRUE(held->id().isEmpty());
    EXPECT_TRUE(held->models().isEmpty());
    EXPECT_TRUE(held->items().isEmpty());
    EXPECT_EQ(held->matrix(), QMatrix4x4());
    held->translate(1, 2);
    EXPECT_EQ(log.count(QtWarningMsg, "Internal Script Error!! Scene is null"), 4);
    EXPECT_TRUE(log.hasExactly(QtWarningMsg, "Internal Script Error!!"));
}

TEST_F(ScriptSceneTest, CurrentModelIdIsTheCurrentModelsNumberNeverTheScenes)
{
    EXPECT_TRUE(wrapper->currentModelId().isEmpty());
    RecordingScriptDelegate delegate;
    EXPECT_EQ(wrapper->currentModelId(), QString::number(std::numeric_limits<quint64>::max()));
    delegate.answers.insert("currentModelId", QVariant::fromValue(Fw::SceneId(10002)));
    EXPECT_EQ(wrapper->currentModelId(), "10002");
}

TEST_F(ScriptSceneTest, ModelAndItemIdsAreReadAsTextOrNumberBeforeTheDelegateIsAsked)
{
    RecordingScriptDelegate delegate;
    delegate.answers.insert("removeModel", true);
    delegate.answers.insert("removeItem", true);
    delegate.answers.insert("changeModel", true);
    struct Case
    {
        const char* operation;
        const char* id;
        const char* asked;
    };
    const Case cases[] = {
        {"removeModel", "Model_3", "removeModel(10003)"},
        {"removeModel", "10003", "removeModel(10003)"},
        {"removeModel", "model_3", nullptr},
        {"removeModel", "Image_3", nullptr},
        {"removeItem", "Model_1", "removeItem(0,10001)"},
        {"removeItem", "Image_3", "removeItem(1,20003)"},
        {"removeItem", "20003", "removeItem(1,20003)"},
        {"removeItem", "Scene_1", nullptr},
        {"removeItem", "30000", nullptr},
        {"changeModel", "Model_0", "changeModel(10000,/m.model3.json)"},
        {"changeModel", "Image_0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.id);
        delegate.calls.clear();
        bool result = false;
        if (QByteArray(c.operation) == "removeModel")
            result = wrapper->removeModel(c.id);
        else if (QByteArray(c.operation) == "removeItem")
            result = wrapper->removeItem(c.id);
        else
            result = wrapper->changeModel(c.id, "/m.model3.json");
        EXPECT_EQ(result, c.asked != nullptr);
        EXPECT_EQ(delegate.calls, c.asked ? QStringList{c.asked} : QStringList{});
    }
    // Adding goes to the current scene, whichever the wrapper stands for.
    delegate.answers.insert("addModel", true);
    EXPECT_TRUE(wrapper->addModel("/a.model3.json"));
    EXPECT_FALSE(wrapper->addItem("/b.png"));
    EXPECT_EQ(delegate.calls.mid(delegate.calls.size() - 2),
              (QStringList{"addModel(/a.model3.json)", "addItem(/b.png)"}));
}

TEST_F(ScriptSceneTest, EffectPresetsTakeASceneNumberOrItsTextAndReportWhatTheDelegateDid)
{
    EXPECT_FALSE(wrapper->loadEffectPreset(QJSValue(0), "Warm"));
    RecordingScriptDelegate delegate;
    delegate.answers.insert("loadEffect", true);
    struct Case
    {
        QJSValue id;
        const char* asked;
    };
    const Case cases[] = {{QJSValue(2), "loadEffect(2,Warm)"},
                          {QJSValue("Scene_7"), "loadEffect(7,Warm)"},
                          {QJSValue("3"), "loadEffect(3,Warm)"},
                          {QJSValue(1.5), nullptr},
                          {QJSValue(10000), nullptr},
                          {QJSValue("Model_0"), nullptr},
                          {QJSValue(-1), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toString().toStdString());
        for (bool preset : {false, true}) {
            delegate.calls.clear();
            const bool result =
                preset ? wrapper->loadEffectPreset(c.id, "Warm") : wrapper->loadEffectTemplate(c.id, "Warm");
            EXPECT_EQ(result, c.asked != nullptr);
            EXPECT_EQ(delegate.calls, c.asked ? QStringList{c.asked} : QStringList{});
        }
    }
}

TEST_F(ScriptSceneTest, ThePainterIsTheCallingScriptsOwn)
{
    EXPECT_EQ(wrapper->painter(), nullptr);
    EXPECT_EQ(wrapper->width(), -1);
    EXPECT_EQ(wrapper->height(), -1);
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    expose(&context, "theScene", wrapper);
    context.setSource("function start() { p = theScene.painter; w = theScene.width }");
    context.evaluate();
    context.painter()->resize(QSizeF(320, 200));
    context.start();
    EXPECT_EQ(global(&context, "p").toQObject(), context.painter());
    EXPECT_EQ(global(&context, "w").toInt(), 320);
}

// --- Items and images -------------------------------------------------------------------------

TEST_F(ScriptSceneTest, ItemsTellTheirKindAndNameAndFindTheirWrappers)
{
    Fw::Model* itemModel = model(true);
    Fw::ScriptItem modelItem(itemModel, nullptr);
    Fw::Image* still = image(1);
    Fw::Image* animated = image(2);
    Fw::ScriptItem stillItem(still, nullptr);
    Fw::ScriptItem animatedItem(animated, nullptr);
    EXPECT_EQ(modelItem.type(), "Vexalo");
    EXPECT_EQ(stillItem.type(), "Still");
    EXPECT_EQ(animatedItem.type(), "Animated");
    EXPECT_EQ(modelItem.id(), Fw::modelIdText(qint64(itemModel->id())));
    EXPECT_EQ(stillItem.id(), Fw::imageIdText(qint64(still->id())));
    EXPECT_EQ(modelItem.scriptModel(), itemModel->findChild<Fw::ScriptModel*>());
    EXPECT_EQ(modelItem.scriptImage(), nullptr);
    EXPECT_EQ(stillItem.scriptImage(), still->findChild<Fw::ScriptImage*>());

    auto* gone = new Fw::Image;
    Fw::ScriptItem empty(gone, nullptr);
    delete gone;
    CaptureLog log;
    EXPECT_TRUE(empty.id().isEmpty());
    EXPECT_TRUE(empty.type().isEmpty());
    EXPECT_EQ(empty.name(), "Unknown");
    EXPECT_EQ(log.count(QtWarningMsg, "Internal Script Error!! Item is null"), 2);
    EXPECT_FALSE(empty.move(QJSValue()));
}

TEST_F(ScriptSceneTest, AnImagesSizeAndIdAndAGoneImage)
{
    Fw::Image* picture = image(1);
    Fw::ScriptImage* wrapped = picture->findChild<Fw::ScriptImage*>();
    EXPECT_EQ(wrapped->width(), 8);
    EXPECT_EQ(wrapped->height(), 4);
    EXPECT_EQ(wrapped->id(), Fw::imageIdText(qint64(picture->id())));
    Fw::Image* empty = scene.addImage(new Fw::Image);
    Fw::ScriptImage unloaded(empty, nullptr);
    EXPECT_EQ(unloaded.width(), 0);
    delete empty;
    CaptureLog log;
    EXPECT_TRUE(unloaded.id().isEmpty());
    EXPECT_EQ(unloaded.height(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, "Internal Script Error!! Image is null"));
}

// The keys of a move, read the same way for images and item models.
TEST_F(ScriptSceneTest, AMoveReadsItsKeysWithTheirDefaults)
{
    Fw::Image* picture = image(1);
    Fw::Model* itemModel = model(true);
    Fw::ScriptItem imageItem(picture, nullptr);
    Fw::ScriptItem modelItem(itemModel, nullptr);
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    auto object = [&](const char* text) { return context.engine()->evaluate(QString("(%1)").arg(text)); };
    EXPECT_FALSE(imageItem.move(object("{}"))); // no delegate
    RecordingScriptDelegate delegate;
    delegate.answers.insert("moveImage", true);
    delegate.answers.insert("moveModel", true);
    struct Case
    {
        const char* json;
        const char* values;
    };
    const Case cases[] = {
        {"{}", "0,0,1,0,1,false,0"},
        {"{ X: 1, PositionX: 2, Y: 3 }", "2,3,1,0,1,false,0"},
        {"{ PositionY: 4, Scale: 2, Rotation: 90, Delay: 0.5, Absolute: true, InterpolationType: 'InOutQuad' }",
         "0,4,2,90,0.5,true,3"},
        {"{ InterpolationType: 'NoSuchCurve' }", "0,0,1,0,1,false,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        delegate.calls.clear();
        EXPECT_TRUE(imageItem.move(object(c.json)));
        EXPECT_TRUE(modelItem.move(object(c.json)));
        EXPECT_EQ(delegate.calls, (QStringList{QString("moveImage(%1,%2)").arg(picture->id()).arg(c.values),
                                               QString("moveModel(%1,%2)").arg(itemModel->id()).arg(c.values)}));
    }
}

// --- Effects ------------------------------------------------------------------------------------

// Every accessor of every target reaches the delegate with the scene's number and the target; a
// write announces its property every time.
TEST_F(ScriptSceneTest, EffectAccessorsReachTheDelegateWithTheSceneAndTarget)
{
    RecordingScriptDelegate delegate;
    const QString n = QString::number(scene.id());
    for (Fw::ScriptEffectTarget target :
         {Fw::ScriptEffectTarget::Overall, Fw::ScriptEffectTarget::Model, Fw::ScriptEffectTarget::Background}) {
        Fw::AbstractScriptEffect* e = effect(target);
        const QString t = QString::number(int(target));
        SCOPED_TRACE(t.toStdString());
        QSignalSpy saturation(e, &Fw::AbstractScriptEffect::saturationChanged);
        QSignalSpy mode(e, &Fw::AbstractScriptEffect::blendModeChanged);
        delegate.calls.clear();
        e->saturation();
        e->setSaturation(0.5f);
        e->setSaturation(0.5f);
        e->brightness();
        e->setBrightness(1);
        e->contrast();
        e->setContrast(2);
        e->blendColor();
        e->setBlendColor(QColor(255, 0, 0, 128));
        e->blendMode();
        e->setBlendMode("Multiply");
        e->availableShaderIds();
        e->shaderIds();
        e->colorCollectionEnabled();
        e->setColorCollectionEnabled(true);
        e->shaderEffectEnabled();
        e->setShaderEffectEnabled(false);
        QStringList expected{"saturation(%1,%2)",    "setSaturation(%1,%2,0.5)",    "setSaturation(%1,%2,0.5)",
                             "brightness(%1,%2)",    "setBrightness(%1,%2,1)",      "contrast(%1,%2)",
                             "setContrast(%1,%2,2)", "blendColor(%1,%2)",           "setBlendColor(%1,%2,#80ff0000)",
                             "blendMode(%1,%2)",     "setBlendMode(%1,%2,Multiply)"};
        if (target == Fw::ScriptEffectTarget::Model)
            expected.append("setBackgroundBlendMode(%1,Multiply)");
        expected.append({"availableShaderIds(%1,%2)", "shaderIds(%1,%2)", "colorCollectionEnabled(%1,%2)",
                         "setColorCollectionEnabled(%1,%2,true)", "shaderEffectEnabled(%1,%2)",
                         "setShaderEffectEnabled(%1,%2,false)"});
        for (QString& call : expected)
            call = call.arg(n, t);
        EXPECT_EQ(delegate.calls, expected);
        EXPECT_EQ(saturation.size(), 2);
        EXPECT_EQ(mode.size(), 1);
    }
    auto* models = static_cast<Fw::ScriptModelEffect*>(effect(Fw::ScriptEffectTarget::Model));
    QSignalSpy blend(models, &Fw::ScriptModelEffect::backgroundBlendChanged);
    QSignalSpy opacity(models, &Fw::ScriptModelEffect::backgroundBlendOpacityChanged);
    delegate.calls.clear();
    models->backgroundBlend();
    models->setBackgroundBlend(true);
    models->backgroundBlendOpacity();
    models->setBackgroundBlendOpacity(0.25f);
    EXPECT_EQ(delegate.calls,
              (QStringList{"backgroundBlend(" + n + ")", "setBackgroundBlend(" + n + ",true)",
                           "backgroundBlendOpacity(" + n + ")", "setBackgroundBlendOpacity(" + n + ",0.25)"}));
    EXPECT_EQ(blend.size(), 1);
    EXPECT_EQ(opacity.size(), 1);
}

TEST_F(ScriptSceneTest, WithoutADelegateEffectsKeepTheirDefaultsAndAnnounceNothing)
{
    Fw::AbstractScriptEffect* e = effect(Fw::ScriptEffectTarget::Overall);
    auto* models = static_cast<Fw::ScriptModelEffect*>(effect(Fw::ScriptEffectTarget::Model));
    QSignalSpy saturation(e, &Fw::AbstractScriptEffect::saturationChanged);
    e->setSaturation(3);
    EXPECT_TRUE(saturation.isEmpty());
    EXPECT_EQ(e->saturation(), 0.0f);
    EXPECT_FALSE(e->blendColor().isValid());
    EXPECT_FLOAT_EQ(models->backgroundBlendOpacity(), 1.0f);
    EXPECT_EQ(e->add("Blur"), nullptr);
    EXPECT_EQ(e->layer("Blur"), nullptr);
    EXPECT_FALSE(e->remove(0));
    Fw::ScriptEffectLayer* handle = e->layer(0);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->setParameter("radius", 3));
    EXPECT_FALSE(handle->parameter("radius").isValid());
}

TEST_F(ScriptSceneTest, LayerHandlesNamePositionsOnePerEffect)
{
    RecordingScriptDelegate delegate;
    Fw::AbstractScriptEffect* overall = effect(Fw::ScriptEffectTarget::Overall);
    Fw::AbstractScriptEffect* models = effect(Fw::ScriptEffectTarget::Model);
    Fw::ScriptEffectLayer* five = overall->layer(5);
    EXPECT_EQ(overall->layer(5), five);
    EXPECT_EQ(five->index(), 5);
    Fw::ScriptEffectLayer* modelFirst = models->layer(0);
    EXPECT_NE(overall->layer(0), modelFirst);
    EXPECT_EQ(models->layer(0), modelFirst);

    delegate.answers.insert("shaderIds", QStringList{"Glow", "Blur", "Blur"});
    EXPECT_EQ(overall->layer("Blur"), overall->layer(1));
    EXPECT_EQ(overall->layer("Mosaic"), nullptr);

    delegate.answers.insert("addShader", 2);
    EXPECT_EQ(overall->add("Blur"), overall->layer(2));
    delegate.answers.insert("addShader", QVariant());
    EXPECT_EQ(overall->add("Blur"), nullptr);
    delegate.answers.insert("removeShader", true);
    EXPECT_TRUE(overall->remove(0));
    EXPECT_EQ(overall->layer(0)->index(), 0);

    // A handle's operations name its target and position; a write announces itself.
    const QString n = QString::number(scene.id());
    delegate.calls.clear();
    QSignalSpy enabled(modelFirst, &Fw::ScriptEffectLayer::enabledChanged);
    delegate.answers.insert("layerParameter", QJsonValue(0.75));
    modelFirst->parameterIds();
    modelFirst->enabled();
    modelFirst->setEnabled(true);
    modelFirst->setParameter("radius", QJsonValue(4));
    EXPECT_DOUBLE_EQ(modelFirst->parameter("radius").toDouble(), 0.75);
    EXPECT_EQ(delegate.calls,
              (QStringList{"layerParameterIds(" + n + ",1,0)", "layerEnabled(" + n + ",1,0)",
                           "setLayerEnabled(" + n + ",1,0,true)", "setLayerParameter(" + n + ",1,0,radius,4)",
                           "layerParameter(" + n + ",1,0,radius)"}));
    ASSERT_EQ(enabled.size(), 1);
    EXPECT_TRUE(enabled.at(0).at(0).toBool());
}

TEST_F(ScriptSceneTest, AnEffectOfAGoneSceneSaysSoAndAnnouncesNothing)
{
    RecordingScriptDelegate delegate;
    auto* gone = new Fw::Scene;
    QObject owner;
    auto* held = new ScriptScene(gone, &owner);
    auto* e = static_cast<Fw::AbstractScriptEffect*>(held->effect());
    delete gone;
    QSignalSpy saturation(e, &Fw::AbstractScriptEffect::saturationChanged);
    CaptureLog log;
    e->setSaturation(1);
    EXPECT_EQ(e->shaderIds(), QStringList());
    EXPECT_TRUE(saturation.isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, "Internal Script Error!! Parent Scene is null!!"), 2);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(ScriptSceneTest, NoScriptDeletesASceneItsEffectOrItsLayers)
{
    ScriptFolder folder;
    Fw::ScriptManager manager(folder.dir, nullptr);
    Fw::ApplicationScriptContext context(nullptr, nullptr);
    expose(&context, "theScene", wrapper);
    context.setSource("function start() { theScene.effect.layer(0).deleteLater(); theScene.effect.deleteLater();"
                      " theScene.deleteLater() }");
    context.evaluate();
    QPointer<QObject> layer = effect(Fw::ScriptEffectTarget::Overall)->layer(0);
    context.start();
    runDeferredDeletes();
    EXPECT_FALSE(layer.isNull());
    EXPECT_NE(wrapper->effect(), nullptr);
    EXPECT_EQ(scene.findChild<ScriptScene*>(), wrapper);
}

} // namespace
} // namespace ScriptTest
