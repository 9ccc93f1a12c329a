// The effect stacks: how each target's stack is built from its effects and follows the shader
// list, what each target offers, and the main window's composition of the three stacks.
#include <QQmlExpression>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "PixelScene.h"
#include "framework/LogCapture.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/ShaderEffect.h"

using namespace EffectPixels;
using Vexalo::Orvena::Viza::Qml::ColorCorrection;
using Vexalo::Orvena::Viza::Qml::Effect;
using Vexalo::Orvena::Viza::Qml::EffectLayer;

namespace {

class LayerStackTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "needs a display";
    }

    void build(const char* target)
    {
        scene = std::make_unique<PixelScene>(QSize(16, 16));
        scene->addPicture("input", gradientPicture(16, 16));
        ASSERT_TRUE(scene->load(QStringLiteral(R"(
Item {
    id: root
    width: 16; height: 16
    property QtObject effect: null
    Image { id: picture; anchors.fill: parent; source: "image://fixture/input" }
    LayerManager { id: stack; objectName: "stack"; anchors.fill: parent; targetType: "%1"; sourceList: [picture]; cpp: root.effect }
    function ids() { return stack.layerList.map(l => l.shaderId) }
    // Whether each entry's first input is the entry below it and only the top is the manager's.
    function chained() {
        const list = stack.layerList
        for (let i = 1; i < list.length; ++i) {
            if (list[i].inputs[0] !== list[i - 1])
                return false
        }
        return list[list.length - 1].parent === stack && stack.children.length === 1
    }
    // Whether the entry draws through its shader (an offscreen pass of its own).
    function drawing(i) {
        const children = stack.layerList[i].children
        for (let k = 0; k < children.length; ++k) {
            if (children[k].objectName === "processing")
                return children[k].layer.enabled
        }
        return false
    }
    function move(from, to) { stack.moveLayer(from, to) }
    // The entry the stack offers as its correction's one pass, or -1.
    function correction() { return stack.layerList.indexOf(stack.correctionLayer) }
    function drawElsewhere(on) { stack.correctionDrawnElsewhere = on }
    // Whether the stack offers the picture's own texture as its picture.
    function plain() { return stack.plainPicture === picture }
    function giveTexture() { stack.texture = picture }
    function show(on) { stack.visible = on }
})")
                                    .arg(QLatin1String(target))
                                    .toUtf8()));
        scene->rootItem()->setProperty("effect", QVariant::fromValue<QObject*>(&effect));
    }
    QStringList ids() { return call("ids").toStringList(); }
    bool chained() { return call("chained").toBool(); }
    QVariant call(const char* function, QVariant a = {}, QVariant b = {})
    {
        QVariant result;
        bool called = false;
        if (b.isValid())
            called = QMetaObject::invokeMethod(scene->rootItem(), function, Q_RETURN_ARG(QVariant, result),
                                               Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        else if (a.isValid())
            called = QMetaObject::invokeMethod(scene->rootItem(), function, Q_RETURN_ARG(QVariant, result),
                                               Q_ARG(QVariant, a));
        else
            called = QMetaObject::invokeMethod(scene->rootItem(), function, Q_RETURN_ARG(QVariant, result));
        EXPECT_TRUE(called) << function;
        return result;
    }
    void addShaders(const QStringList& list)
    {
        for (const QString& id : list)
            effect.shaderEffect()->addShader(int(effect.shaderEffect()->list().size()), id);
    }

    Effect effect;
    std::unique_ptr<PixelScene> scene;
};

const QStringList correction{"Effect", "Colorize", "Saturation", "Brightness"};
const QStringList modelCorrection{"Effect", "BlendColor", "Colorize", "Saturation", "Brightness"};

} // namespace

TEST_F(LayerStackTest, EachTargetStartsWithItsSourceAndColourCorrection)
{
    for (const char* target : {"background", "model", "overall"}) {
        SCOPED_TRACE(target);
        build(target);
        EXPECT_EQ(ids(), QString(target) == "model" ? modelCorrection : correction);
        EXPECT_TRUE(chained());
        // The correction is off, so its layers pass the picture through.
        for (int i = 1; i < ids().size(); ++i)
            EXPECT_FALSE(call("drawing", i).toBool()) << i;
    }
}

TEST_F(LayerStackTest, TheShaderListIsDrawnAboveTheCorrectionInItsOrder)
{
    build("overall");
    effect.shaderEffect()->setEnabled(true);
    addShaders({"Negation", "Binary", "Posterize"});
    EXPECT_EQ(ids(), correction + QStringList({"Negation", "Binary", "Posterize"}));
    EXPECT_TRUE(chained());

    effect.shaderEffect()->removeShader(1);
    EXPECT_EQ(ids(), correction + QStringList({"Negation", "Posterize"}));
    EXPECT_TRUE(chained());

    effect.shaderEffect()->removeAllShaders();
    EXPECT_EQ(ids(), correction);
    EXPECT_TRUE(chained());
}

TEST_F(LayerStackTest, AnEffectWithoutAComponentKeepsItsPlace)
{
    build("overall");
    effect.shaderEffect()->setEnabled(true);
    addShaders({"Negation", "Sparkle3D", "Binary"});
    EXPECT_EQ(ids(), correction + QStringList({"Negation", "Sparkle3D", "Binary"}));
    EXPECT_TRUE(call("drawing", 4).toBool());
    EXPECT_FALSE(call("drawing", 5).toBool());
    effect.shaderEffect()->removeShader(2);
    EXPECT_EQ(ids(), correction + QStringList({"Negation", "Sparkle3D"}));

    // An import that replaces a layer in place draws the new one there.
    effect.shaderEffect()->importArray(QJsonArray{QJsonObject{{"id", "Negation"}}, QJsonObject{{"id", "Dither"}}});
    EXPECT_EQ(ids(), correction + QStringList({"Negation", "Dither"}));
    EXPECT_TRUE(chained());
}

// A layer whose values leave the picture as it is draws no pass of its own, and draws one again
// as soon as a value changes the picture; the correction's colorize and saturation are drawn in the
// pass of its brightness layer while that is on.
TEST_F(LayerStackTest, ALayerThatChangesNothingDrawsNoPass)
{
    build("model");
    effect.colorCorrection()->setEnabled(true);
    effect.colorCorrection()->setBlendColorEnabled(true);
    ColorCorrection* colors = effect.colorCorrection();
    const int blendColor = 1, colorize = 2, saturation = 3, brightness = 4;
    const struct
    {
        int entry;
        EffectLayer* layer;
        const char* name;
        QJsonValue unchanged;
        QJsonValue changed;
    } cases[] = {
        {blendColor, colors->blendColor(), "opacity", 0.0, 0.3},
        {brightness, colors->saturation(), "saturation", 1.0, 1.2},
        {brightness, colors->brightness(), "brightness", 0.0, 0.1},
        {brightness, colors->brightness(), "contrast", 0.0, -0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.layer->setParameter(c.name, c.unchanged);
        EXPECT_FALSE(call("drawing", c.entry).toBool());
        c.layer->setParameter(c.name, c.changed);
        EXPECT_TRUE(call("drawing", c.entry).toBool());
        EXPECT_FALSE(call("drawing", saturation).toBool());
        c.layer->setParameter(c.name, c.unchanged);
        EXPECT_FALSE(call("drawing", c.entry).toBool());
    }
    // A colour at no opacity, whatever its channels (colorize stands in for the blend colour).
    colors->setBlendColorEnabled(false);
    colors->colorize()->setParameter("color", QColor(255, 128, 0, 0));
    EXPECT_FALSE(call("drawing", brightness).toBool());
    colors->colorize()->setParameter("color", QColor(255, 128, 0, 51));
    EXPECT_TRUE(call("drawing", brightness).toBool());
    EXPECT_FALSE(call("drawing", colorize).toBool());
    // With the brightness off, the colorize and the saturation draw their own passes.
    colors->saturation()->setParameter("saturation", QJsonValue(1.2));
    colors->brightness()->setEnabled(false);
    EXPECT_FALSE(call("drawing", brightness).toBool());
    EXPECT_TRUE(call("drawing", colorize).toBool());
    EXPECT_TRUE(call("drawing", saturation).toBool());

    effect.shaderEffect()->setEnabled(true);
    addShaders({"Blur"});
    EffectLayer* blur = effect.shaderEffect()->list().last();
    blur->setParameter("radius", QJsonValue(0.0));
    EXPECT_FALSE(call("drawing", 5).toBool());
    blur->setParameter("radius", QJsonValue(4.0));
    EXPECT_TRUE(call("drawing", 5).toBool());
}

// The stack offers its brightness layer as the correction's one pass only while nothing else of
// the stack draws; drawn elsewhere, that layer passes its input on, and draws again when taken back.
TEST_F(LayerStackTest, TheCorrectionIsOfferedAsOnePassOnlyWhileNothingElseOfTheStackDraws)
{
    build("model");
    ColorCorrection* colors = effect.colorCorrection();
    const int brightness = 4;
    EXPECT_EQ(call("correction").toInt(), brightness) << "a correction that is off leaves the picture as it is";
    colors->setEnabled(true);
    colors->colorize()->setParameter("color", QColor(255, 128, 0, 51));
    colors->saturation()->setParameter("saturation", QJsonValue(1.2));
    EXPECT_EQ(call("correction").toInt(), brightness);
    EXPECT_TRUE(call("drawing", brightness).toBool());

    call("drawElsewhere", true);
    EXPECT_FALSE(call("drawing", brightness).toBool());
    EXPECT_EQ(call("correction").toInt(), brightness);
    call("drawElsewhere", false);
    EXPECT_TRUE(call("drawing", brightness).toBool());

    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
        bool brightnessDraws;
    } cases[] = {
        {"the brightness off: colorize and saturation draw their own passes",
         [&] { colors->brightness()->setEnabled(false); }, [&] { colors->brightness()->setEnabled(true); }, false},
        {"the blend colour drawn",
         [&] {
             colors->setBlendColorEnabled(true);
             colors->blendColor()->setParameter("opacity", QJsonValue(0.3));
         },
         [&] { colors->setBlendColorEnabled(false); }, true},
        {"a shader layer, even one that is off", [&] { addShaders({"Negation"}); },
         [&] { effect.shaderEffect()->removeAllShaders(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        call("drawElsewhere", true);
        c.change();
        EXPECT_EQ(call("correction").toInt(), -1);
        // Not offered, the layer draws its own pass again.
        EXPECT_EQ(call("drawing", brightness).toBool(), c.brightnessDraws);
        c.undo();
        EXPECT_EQ(call("correction").toInt(), brightness);
        call("drawElsewhere", false);
    }
}

// A blur draws the fisheye directly above it in its own last pass, only while both draw; any
// other neighbour, and the fisheye anywhere else, draws its own pass.
TEST_F(LayerStackTest, ABlurDrawsTheFisheyeAboveItWhileBothDraw)
{
    build("overall");
    effect.shaderEffect()->setEnabled(true);
    addShaders({"Negation", "Blur", "Fisheye"});
    const QList<EffectLayer*> list = effect.shaderEffect()->list();
    EffectLayer *blur = list[1], *fisheye = list[2];
    const auto drawn = [&] {
        QList<bool> passes;
        for (int i = 4; i < ids().size(); ++i)
            passes << call("drawing", i).toBool();
        return passes;
    };
    EXPECT_EQ(drawn(), QList<bool>({true, true, false}));

    blur->setParameter("radius", QJsonValue(0.0));
    EXPECT_EQ(drawn(), QList<bool>({true, false, true}));
    blur->setParameter("radius", QJsonValue(16.0));
    blur->setEnabled(false);
    EXPECT_EQ(drawn(), QList<bool>({true, false, true}));
    blur->setEnabled(true);
    fisheye->setEnabled(false);
    EXPECT_EQ(drawn(), QList<bool>({true, true, false}));
    fisheye->setEnabled(true);
    EXPECT_EQ(drawn(), QList<bool>({true, true, false}));

    // Moved below the blur, the fisheye draws itself; moved back, the link returns.
    call("move", 6, 4);
    EXPECT_EQ(ids().mid(4), QStringList({"Fisheye", "Negation", "Blur"}));
    EXPECT_EQ(drawn(), QList<bool>({true, true, true}));
    call("move", 4, 6);
    EXPECT_EQ(drawn(), QList<bool>({true, true, false}));

    effect.shaderEffect()->removeShader(1);
    EXPECT_EQ(ids().mid(4), QStringList({"Negation", "Fisheye"}));
    EXPECT_EQ(drawn(), QList<bool>({true, true}));
}

TEST_F(LayerStackTest, TheEleventhLayerIsNotDrawn)
{
    build("overall");
    FrameworkTest::LogCapture log;
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << "Negation";
    addShaders(eleven);
    EXPECT_EQ(ids().size(), 4 + 10);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Maximum effect size!"));
}

TEST_F(LayerStackTest, AMovedEntryLandsAtItsPlaceAndTheChainFollows)
{
    build("overall");
    addShaders({"Negation", "Binary", "Posterize", "Dither", "Halftone", "Saturation"});
    const QStringList before = ids();
    ASSERT_EQ(before.size(), 10);
    call("move", 6, 8);
    QStringList expected = before;
    expected.move(6, 8);
    EXPECT_EQ(ids(), expected);
    EXPECT_EQ(ids().mid(5), QStringList({"Binary", "Dither", "Halftone", "Posterize", "Saturation"}));
    EXPECT_TRUE(chained());
    call("move", 0, 3);
    call("move", 3, 3);
    EXPECT_EQ(ids(), expected);
}

TEST_F(LayerStackTest, EachTargetOffersTheEffectsMadeForIt)
{
    for (const char* target : {"background", "model", "overall"}) {
        SCOPED_TRACE(target);
        Effect fresh;
        build(target);
        scene->rootItem()->setProperty("effect", QVariant::fromValue<QObject*>(&fresh));
        const QStringList offered = fresh.shaderEffect()->availableShaderIds();
        EXPECT_EQ(offered.contains("Smoke"), QString(target) == "overall");
        EXPECT_EQ(offered.contains("AfterImage"), QString(target) == "model");
        EXPECT_TRUE(offered.contains("Negation"));
        EXPECT_EQ(offered.first(), "Negation");
        scene.reset();
    }
}

TEST_F(LayerStackTest, WithEveryEffectOffTheWindowShowsTheSceneOverItsBackground)
{
    PixelScene window(QSize(32, 24));
    // The model's picture where the view of the scene's texture stands: opaque left,
    // transparent right.
    QImage model = cornersPicture(32, 24);
    window.addPicture("model", model);
    ASSERT_TRUE(window.load(R"(
import "qrc:/qml/main"
MainForm {
    id: form
    width: 32; height: 24
    Component.onCompleted: {
        backgroundScene.color = "#204060"
        backgroundScene.backgroundState = "color"
        modelPicture.createObject(modelSceneCopy)
    }
    property Component modelPicture: Image { anchors.fill: parent; source: "image://fixture/model" }
})"));
    QQuickItem* scene = window.rootItem()->property("scene").value<QQuickItem*>();
    ASSERT_NE(scene, nullptr);
    const QColor background("#204060");
    expectPixels(window.grab(scene), model, [&](Rgba m, int, int) {
        const float b[3] = {float(background.redF()), float(background.greenF()), float(background.blueF())};
        return Rgba{m.r + b[0] * (1 - m.a), m.g + b[1] * (1 - m.a), m.b + b[2] * (1 - m.a), 1};
    });
}

// While every layer passes its input on, the stack's picture is its source's own texture, which a
// layer reading the stack reads in place of a copy; a layer that draws (a pass, or particles
// without one) or a hidden stack makes it copy again.
TEST_F(LayerStackTest, TheStacksPictureIsItsSourcesTextureOnlyWhileEveryLayerPassesItOn)
{
    build("model");
    effect.shaderEffect()->setEnabled(true);
    EXPECT_FALSE(call("plain").toBool()) << "no texture given";
    call("giveTexture");
    EXPECT_TRUE(call("plain").toBool()) << "the correction, off, passes the picture on";
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"the correction drawn",
         [&] {
             effect.colorCorrection()->setEnabled(true);
             effect.colorCorrection()->saturation()->setParameter("saturation", QJsonValue(1.2));
         },
         [&] { effect.colorCorrection()->setEnabled(false); }},
        {"a shader layer drawn", [&] { addShaders({"Negation"}); }, [&] { effect.shaderEffect()->removeAllShaders(); }},
        {"particles, which draw without a pass", [&] { addShaders({"EditableParticle"}); },
         [&] { effect.shaderEffect()->removeAllShaders(); }},
        {"the stack hidden", [&] { call("show", false); }, [&] { call("show", true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_FALSE(call("plain").toBool());
        c.undo();
        EXPECT_TRUE(call("plain").toBool());
    }
    // A shader layer that is off passes the picture on.
    addShaders({"Negation"});
    effect.shaderEffect()->list().first()->setEnabled(false);
    EXPECT_TRUE(call("plain").toBool());
}
