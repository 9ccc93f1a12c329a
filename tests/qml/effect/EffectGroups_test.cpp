// A target's effects: the colour correction and its four layers, the shader list with its
// additions, removals, moves and imports, and the target's switch and document part.
#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"
#include "qml/effect/Effect.h"

using namespace Vexalo::Orvena::Viza::Qml;

namespace {

QStringList ids(const ShaderEffect& list)
{
    QStringList result;
    for (const EffectLayer* layer : list.list())
        result << layer->shaderId();
    return result;
}

QJsonObject element(const char* id, QJsonObject values = {}, QJsonValue enabled = QJsonValue::Undefined)
{
    QJsonObject object{{"id", id}, {"value", values}};
    if (!enabled.isUndefined())
        object.insert("enabled", enabled);
    return object;
}

} // namespace

TEST(EffectTest, ANewEffectIsOffAndExportsNothing)
{
    Effect effect;
    EXPECT_FALSE(effect.enabled());
    EXPECT_TRUE(effect.exportObj().isEmpty());
    EXPECT_EQ(effect.colorCorrection()->parent(), &effect);
    EXPECT_EQ(effect.shaderEffect()->parent(), &effect);
    EXPECT_NE(effect.colorCorrection()->groupId(), effect.shaderEffect()->groupId());
    Effect other;
    EXPECT_NE(other.colorCorrection()->groupId(), effect.colorCorrection()->groupId());
}

TEST(EffectTest, EitherGroupsSwitchAnnouncesTheEffectsState)
{
    Effect effect;
    QSignalSpy changed(&effect, &Effect::enabledChanged);
    effect.shaderEffect()->setEnabled(true);
    effect.colorCorrection()->setEnabled(true);
    effect.shaderEffect()->setEnabled(false);
    effect.colorCorrection()->setEnabled(false);
    ASSERT_EQ(changed.size(), 4);
    // Announced on every switch, also while the effect stays on.
    EXPECT_EQ(changed.at(1).at(0).toBool(), true);
    EXPECT_EQ(changed.at(2).at(0).toBool(), true);
    EXPECT_EQ(changed.at(3).at(0).toBool(), false);
}

TEST(ColorCorrectionTest, TheSwitchAndTheBlendColourOptionChooseTheLayers)
{
    ColorCorrection colors;
    for (EffectLayer* layer : {colors.blendColor(), colors.colorize(), colors.brightness(), colors.saturation()}) {
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(layer->subGroupEnabled());
        EXPECT_TRUE(layer->enabled());
        EXPECT_EQ(layer->parent(), &colors);
    }
    colors.setEnabled(true);
    for (EffectLayer* layer : {colors.blendColor(), colors.colorize(), colors.brightness(), colors.saturation()})
        EXPECT_TRUE(layer->subGroupEnabled());
    EXPECT_TRUE(colors.colorize()->enabled());
    EXPECT_FALSE(colors.blendColor()->enabled());

    QSignalSpy option(&colors, &ColorCorrection::blendColorEnabledChanged);
    colors.setBlendColorEnabled(true);
    colors.setBlendColorEnabled(true);
    EXPECT_EQ(option.size(), 1);
    EXPECT_FALSE(colors.colorize()->enabled());
    EXPECT_TRUE(colors.blendColor()->enabled());

    colors.setEnabled(false);
    EXPECT_FALSE(colors.colorize()->enabled());
    EXPECT_FALSE(colors.blendColor()->enabled());
    EXPECT_FALSE(colors.brightness()->subGroupEnabled());

    // The option changed while the correction is off switches neither layer on.
    colors.setBlendColorEnabled(false);
    EXPECT_FALSE(colors.colorize()->enabled());
    EXPECT_FALSE(colors.blendColor()->enabled());
    colors.setBlendColorEnabled(true);
    EXPECT_FALSE(colors.colorize()->enabled());
    EXPECT_FALSE(colors.blendColor()->enabled());
}

TEST(ColorCorrectionTest, ExportHasThreeLayersWithoutSwitchesAndImportFollowsTheIds)
{
    ColorCorrection colors;
    colors.brightness()->setEnabled(false);
    QJsonArray exported = colors.exportArray();
    ASSERT_EQ(exported.size(), 3);
    EXPECT_EQ(exported.at(0).toObject().keys(), (QStringList{"id", "value"}));
    EXPECT_EQ(exported.at(0).toObject().value("id"), QJsonValue("Colorize"));
    EXPECT_EQ(exported.at(1).toObject().value("id"), QJsonValue("Brightness"));
    EXPECT_EQ(exported.at(2).toObject().value("id"), QJsonValue("Saturation"));

    colors.importArray(QJsonArray{QJsonObject{}, element("BlendColor", {{"opacity", 0.5}, {"blendMode", "Screen"}}),
                                  element("Sepia"), element("Saturation", {{"saturation", 0.5}})});
    EXPECT_TRUE(colors.blendColorEnabled());
    EXPECT_EQ(colors.blendColor()->getParameter("blendMode"), QJsonValue("Screen"));
    EXPECT_EQ(colors.saturation()->getParameter("saturation"), QJsonValue(0.5));
    exported = colors.exportArray();
    EXPECT_EQ(exported.at(0).toObject().value("id"), QJsonValue("BlendColor"));

    QSignalSpy reset(&colors, &ColorCorrection::colorReset);
    colors.reset();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_FALSE(colors.blendColorEnabled());
    EXPECT_EQ(colors.saturation()->getParameter("saturation"), QJsonValue(1.0));
}

TEST(ShaderEffectTest, AddShaderAppendsOrAnswersTheLayerAlreadyThere)
{
    ShaderEffect list;
    QSignalSpy added(&list, &ShaderEffect::shaderAdded);
    EffectLayer* mosaic = list.addShader(0, "Mosaic");
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(list.addShader(0, "Blur"), mosaic);
    EXPECT_EQ(ids(list), QStringList{"Mosaic"});

    list.addShader(1, "Blur");
    list.addShader(5, "Blur");
    EXPECT_EQ(ids(list), (QStringList{"Mosaic", "Blur", "Blur"}));
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added.at(1).at(0).toInt(), 1);
    EXPECT_EQ(added.at(2).at(0).toInt(), 5);

    // A layer added while the list is off is held back until the list is on.
    EXPECT_FALSE(list.list().at(1)->subGroupEnabled());
    list.setEnabled(true);
    EXPECT_TRUE(list.list().at(1)->subGroupEnabled());
    EXPECT_TRUE(list.addShader(3, "Negation")->subGroupEnabled());
}

TEST(ShaderEffectTest, MovesAndRemovalsKeepTheOrder)
{
    ShaderEffect list;
    for (const char* id : {"A", "B", "C"})
        list.addShader(int(list.list().size()), id);
    QSignalSpy moved(&list, &ShaderEffect::shaderMoved);
    list.moveShader(0, 2);
    EXPECT_EQ(ids(list), (QStringList{"B", "C", "A"}));
    list.moveShader(2, 0);
    EXPECT_EQ(ids(list), (QStringList{"A", "B", "C"}));
    list.moveShader(1, 1);
    EXPECT_EQ(ids(list), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(moved.size(), 3);
    EXPECT_EQ(moved.at(2).at(0).toInt(), 1);

    QSignalSpy removed(&list, &ShaderEffect::shaderRemoved);
    QPointer<EffectLayer> gone = list.list().at(1);
    list.removeShader(1);
    EXPECT_EQ(ids(list), (QStringList{"A", "C"}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(gone->parent(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    QSignalSpy all(&list, &ShaderEffect::shaderAllRemoved);
    list.removeAllShaders();
    list.removeAllShaders();
    EXPECT_TRUE(list.list().isEmpty());
    EXPECT_EQ(all.size(), 2);
}

TEST(ShaderEffectTest, IndicesOutsideTheListAreRefused)
{
    ShaderEffect list;
    list.addShader(0, "Mosaic");
    QSignalSpy added(&list, &ShaderEffect::shaderAdded);
    QSignalSpy removed(&list, &ShaderEffect::shaderRemoved);
    QSignalSpy moved(&list, &ShaderEffect::shaderMoved);
    EXPECT_EQ(list.addShader(-1, "Blur"), nullptr);
    list.removeShader(1);
    list.removeShader(-1);
    list.moveShader(0, 1);
    list.moveShader(-1, 0);
    EXPECT_EQ(ids(list), QStringList{"Mosaic"});
    EXPECT_EQ(added.size() + removed.size() + moved.size(), 0);
}

TEST(ShaderEffectTest, ImportKeepsLayersOfTheSameIdAndReplacesOthersInPlace)
{
    ShaderEffect list;
    list.setEnabled(true);
    EffectLayer* mosaic = list.addShader(0, "Mosaic");
    EffectLayer* blur = list.addShader(1, "Blur");
    QSignalSpy added(&list, &ShaderEffect::shaderAdded);
    QSignalSpy removed(&list, &ShaderEffect::shaderRemoved);

    list.importArray(QJsonArray{element("Blur", {{"radius", 4.0}}), element("Blur", {{"radius", 8.0}}, false)});
    EXPECT_EQ(ids(list), (QStringList{"Blur", "Blur"}));
    ASSERT_EQ(removed.size(), 1);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(added.at(0).at(0).toInt(), 0);
    EXPECT_NE(list.list().at(0), mosaic);
    EXPECT_TRUE(list.list().at(0)->subGroupEnabled());
    EXPECT_EQ(list.list().at(0)->getParameter("radius"), QJsonValue(4.0));
    // The layer of the same id stays, so what draws it stays bound.
    EXPECT_EQ(list.list().at(1), blur);
    EXPECT_FALSE(blur->enabled());
    EXPECT_EQ(blur->getParameter("radius"), QJsonValue(8.0));

    added.clear();
    removed.clear();
    list.importArray(QJsonArray{element("Blur", {}, "yes")});
    EXPECT_EQ(ids(list), QStringList{"Blur"});
    EXPECT_TRUE(list.list().at(0)->enabled());
    EXPECT_EQ(added.size(), 0);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
}

TEST(ShaderEffectTest, ImportingFewerLayersRemovesTheRestFromTheEnd)
{
    ShaderEffect list;
    for (const char* id : {"Mosaic", "Blur", "Negation", "Sharpen"})
        list.addShader(int(list.list().size()), id);
    EffectLayer* first = list.list().at(0);
    QSignalSpy removed(&list, &ShaderEffect::shaderRemoved);
    list.importArray(QJsonArray{element("Mosaic", {{"divide", 10}}), element("Blur")});
    EXPECT_EQ(ids(list), (QStringList{"Mosaic", "Blur"}));
    EXPECT_EQ(list.list().at(0), first);
    EXPECT_EQ(first->getParameter("divide"), QJsonValue(10));
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(removed.at(1).at(0).toInt(), 2);
}

TEST(ShaderEffectTest, ADocumentGivesATargetAtMostTenLayers)
{
    ShaderEffect list;
    QJsonArray many;
    for (int i = 0; i < 20; ++i)
        many.append(element("Negation"));
    FrameworkTest::LogCapture log;
    list.importArray(many);
    EXPECT_EQ(list.list().size(), ShaderEffect::maxImportedShaders);
    EXPECT_EQ(log.count(QtWarningMsg, "ShaderEffect::importArray:"), 1);
}

TEST(ShaderEffectTest, AvailableIdsAreAnnouncedOnlyWhenTheyChange)
{
    ShaderEffect list;
    QSignalSpy changed(&list, &ShaderEffect::availableShaderIdsChanged);
    list.setAvailableShaderIds({"Blur", "Mosaic"});
    list.setAvailableShaderIds({"Blur", "Mosaic"});
    list.setAvailableShaderIds({"Mosaic", "Blur"});
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(list.availableShaderIds(), (QStringList{"Mosaic", "Blur"}));
}

TEST(EffectTest, ImportAndResetSwitchTheGroupsByWhatTheDocumentHolds)
{
    Effect effect;
    effect.importObj(QJsonObject{{"shaderEffect", QJsonArray{}}});
    EXPECT_TRUE(effect.shaderEffect()->enabled());
    EXPECT_FALSE(effect.colorCorrection()->enabled());
    EXPECT_EQ(effect.exportObj(), (QJsonObject{{"shaderEffect", QJsonArray{}}}));

    // A correction array that holds no blend colour leaves the option off: the import resets.
    effect.colorCorrection()->setBlendColorEnabled(true);
    effect.importObj(QJsonObject{{"colorCorrection", QJsonArray{element("Colorize"), element("Brightness")}},
                                 {"shaderEffect", QJsonArray{element("Mosaic")}}});
    EXPECT_TRUE(effect.colorCorrection()->enabled());
    EXPECT_FALSE(effect.colorCorrection()->blendColorEnabled());
    EXPECT_EQ(ids(*effect.shaderEffect()), QStringList{"Mosaic"});

    effect.importObj(QJsonObject{{"shaderEffect", "not a list"}});
    EXPECT_FALSE(effect.colorCorrection()->enabled());
    EXPECT_FALSE(effect.shaderEffect()->enabled());
    EXPECT_TRUE(effect.shaderEffect()->list().isEmpty());

    effect.importObj(QJsonObject{{"colorCorrection", QJsonArray{element("Brightness", {{"brightness", 0.5}})}},
                                 {"shaderEffect", QJsonArray{element("Mosaic", {{"divide", 9}})}}});
    EffectLayer* mosaic = effect.shaderEffect()->list().at(0);
    effect.reset();
    EXPECT_FALSE(effect.enabled());
    EXPECT_TRUE(effect.shaderEffect()->list().isEmpty());
    EXPECT_EQ(effect.colorCorrection()->brightness()->getParameter("brightness"), QJsonValue(0.0));
    // The layers' defaults come back before they go.
    EXPECT_EQ(mosaic->getParameter("divide"), QJsonValue(25));
}
