// The built-in parameter table: every shader id with its parameters in order, their JSON types
// and defaults as the effects' catalogue gives them.
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "qml/effect/EffectLayer.h"
#include "qml/effect/EffectLayerFactory.h"

using namespace Vexalo::Orvena::Viza::Qml;

namespace {

// One parameter as "name type default": type i (integer), r (real; a trailing f marks a
// single-precision constant), b, s (the rest of the line, possibly empty) or o (a blur object
// "radius,deviation").
struct Expected
{
    const char* id;
    std::vector<const char*> parameters;
};

const std::vector<Expected>& catalogue()
{
    static const std::vector<Expected> table = {
        {"Aberration", {"distance r 1", "radian r 0"}},
        {"AberrationCamera", {"aberrate r 0.3f", "gradient r 1"}},
        {"AfterImage", {"radius r 2", "preOpacity r 0.9f"}},
        {"AmbientLight",
         {"blendMode s Mix", "blendOpacity r 0.5", "captureType s ", "captureTarget s ", "gradationEnabled b false",
          "gradationBegin r 0", "gradationEnd r 1", "gradationAngle i 0"}},
        {"AreaScaling", {"delta i 5", "color s #ff000000", "opacity r 1", "blurRate r 0"}},
        {"Backlight", {"delta r 0.1f", "color s #ccffffff", "opacity r 0.8f", "radian r 0", "blur o 2,8"}},
        {"Binary", {"threshold r 0.5"}},
        {"BlendColor", {"blendMode s Mix", "opacity r 0.15f"}},
        {"BlockTransition",
         {"amountAppear i 3", "amountTimer i 0", "sizeBlock i 38", "isInfinite b true", "switchAppear b true"}},
        {"Bloom", {"opacity r 1", "threshold r 0.9f", "blur o 64,8"}},
        {"Blur", {"deviation r 8", "radius r 16"}},
        {"Brightness", {"brightness r 0", "contrast r 0"}},
        {"CameraMap",
         {"vanishingPointVisible b true", "vanishingPointX r 0.5", "vanishingPointY r 0.5", "zurashiX r 0",
          "zurashiY r 0"}},
        {"CameraShake", {"scale r 1", "speedX r 1", "speedY r 1", "amplitudeX r 0.05f", "amplitudeY r 0.1f"}},
        {"ColorGrading",
         {"colorPreset s Retro", "lumaPreservationEnabled b false", "rLift r -0.05f", "rGamma r 0", "rGain r 1.05f",
          "gLift r 0", "gGamma r 0", "gGain r 1", "bLift r -0.03f", "bGamma r 0", "bGain r 1.05f", "contrast r 1.1f",
          "pivot r 0.5"}},
        {"Colorize", {"blendMode s Colorize", "color s #00ffffff"}},
        {"Comet",
         {"amount r 1", "scale r 1", "speed r 1", "angle r 45", "opacity r 0.9f", "saturation r 0.4f",
          "brightness r 1"}},
        {"Comic",
         {"shadowThreshold r 0.1f", "highlightThreshold r 0.5", "toneType s dots", "toneSize r 5", "edgeWidth r 1",
          "showOriginal b false"}},
        {"Confetti", {"color s #aaffffff", "amount r 1", "scale r 1", "speed r 1"}},
        {"CRT",
         {"switchChromatic b true", "switchDistortion b true", "switchPixelRGB b true", "switchScanLines b true",
          "speedScan i 123", "chromaticAmount r 0.001", "distortionAmount r 0.88", "sizeLines i 3",
          "mixScanlinesAmount r 0.5", "switchNoiseVoltage b true", "switchWarpScanline b true",
          "warpScanlineDuration i 3"}},
        {"Diffusion", {"multiplyOpacity r 1", "screenOpacity r 0.8f", "blur o 16,8"}},
        {"Dither", {"pixelsize i 2", "ditherOpacity r 0.5"}},
        {"Dust",
         {"color s #ffffffff", "amount r 1", "scale r 1", "speed r 30", "opacity r 1", "largeEnabled b true",
          "middleEnabled b true", "smallEnabled b true"}},
        {"EditableParticle", {}},
        {"Fisheye", {"distortion r 0.6f", "distortionCenterX r 0.5", "distortionCenterY r 0.5", "scale r 1"}},
        {"Flare", {"color s #b3ffffff", "opacity r 0.7f", "endPosition r 0.5", "angle i 0"}},
        {"Gaming", {"period r 20", "luminousOpacity r 0.5", "saturation r 1", "brightness r 1", "blur o 0,8"}},
        {"Glitch", {"wavePower r 0.5", "aberrateDist r 4", "offsetX r 15", "offsetY r 3"}},
        {"Glow",
         {"inputMin r 0.8f", "inputMax r 1", "outputMin r 0", "outputMax r 1", "median r 0.5", "blendOpacity r 0.5",
          "blur o 16,8"}},
        {"Gradation",
         {"blendMode s Mix", "opacity r 0.5", "beginColor s #ffffffff", "beginAlpha r 1", "endColor s #ff000000",
          "endAlpha r 0.5", "begin r 0", "end r 1", "angle i 0"}},
        {"Grain", {"amount r 0.2", "grainSize i 2", "luminanceFactor i 0", "animateEnabled b true"}},
        {"Halftone",
         {"amountC i 0", "amountM i 0", "amountY i 0", "amountK i 0", "darkAreaRGB i 0", "brightAreaRGB i 0",
          "brightArea i 0", "darkArea i 0", "size i 5", "baseColor s #ffffff", "checkPoint i 0"}},
        {"LensBlur", {"shape s Hexagon", "scale r 2", "size r 0.5", "angle i 0", "brightness r 4.8f", "blur r 0.32f"}},
        {"LensFlare",
         {"lightPosX r 0.08", "lightPosY r 0.12", "lowLightRotationAngle r 0", "lightIntensity r 0",
          "whitenessAmount r 0", "flareColor s #ffffff", "woble r 0.5", "blendMode s Screen", "sensorFlareShape r 7",
          "rays r 7", "lengthRay r 0.5", "sensorGhostingShape r 7", "ghostingFlareRadius r 0.5",
          "sensorFlareRadius r 1", "switchDiffractionSpike b true", "switchVeilingFlare b true",
          "switchSensorFlare b true", "switchGhostingFlare b true"}},
        {"LightFilter",
         {"source s qrc:/qml/images/shadow_tree_fine.png", "imageOffsetX r 0", "imageOffsetY r 0", "scaleParameter r 1",
          "shadowBlendMode s Multiply", "shadowColor s #000000", "shadowOpacity r 2", "shadowThreshold r 1",
          "shadowBlur r 32", "shadowOffsetOpacity r 1.4f", "shadowOffsetX r -1", "shadowOffsetY r 0.4f",
          "lightBlendMode s Screen", "lightColor s #ff4800", "lightOpacity r 1", "lightBorderThreshold r 0.6f",
          "lightInModel b true", "windSpeed r 4"}},
        {"LightLeaks",
         {"leaksIntensity r 0.8f", "leaksHueColor r 0", "leaksHueColorOffset r 0.12f", "leaksAngle r 0",
          "seedX r 60.6f", "seedY r 873.8f"}},
        {"MirrorBall",
         {"blendMode s Colorize",
          "blendOpacity r 0.7f",
          "floorReflectionEnabled b true",
          "modelReflectionEnabled b true",
          "modelZ r -2",
          "viewX r 0",
          "viewY r 2",
          "viewZ r -8",
          "lightX r 0",
          "lightY r 3",
          "lightZ r -5",
          "lightIntensity r 5",
          "raysAmount r 8",
          "mirrorScale r 0.35f",
          "spotShape s Circle",
          "monoColorEnabled b false",
          "lightColor s #00c9fc",
          "secondaryLightColor s #a855f7",
          "secondaryColorEnabled b false",
          "secondaryAutoChangeColor b false",
          "rainbowRim r 0",
          "autoChangeColor b false",
          "rotationX b true",
          "rotationY b true",
          "rotationZ b true",
          "speed r 0.3f"}},
        {"Mosaic", {"divide i 25"}},
        {"Negation", {}},
        {"Outline", {"deltaX r 0.1f", "lineOpacity r 1", "color s #ff000000", "zoomScale r 1", "showOriginal b false"}},
        {"PixelArt",
         {"downsamplingSize r 2", "ditherStrength r 0.25", "colorPaletteCsv s #000000, #3faeef, #ec0d8c, #faf201"}},
        {"Plexus",
         {"effectColor s #ffffffff", "effectGradationStrength r 1", "effectGradationChangeSpeed r 1",
          "layerSize r 0.6f", "circleSize r 0", "shineSize r 1", "rotateSpeed r 0"}},
        {"Posterize", {"tone r 5", "gamma r 2.2f"}},
        {"RadialBlur", {"radius i 32"}},
        {"Rain",
         {"rainColor s #ffffffff", "rainOffset r 0", "rainWidth r 1.5", "rainLength r 1",
          "foregroundRainEnabled b true", "rainDensity r 0.5", "rainSpeed r 1", "lightningEnabled b true",
          "lightningCycle r 60", "windEnabled b true", "blur r 0", "blendMode s Add", "blendOpacity r 0.5"}},
        {"RainWindow", {"sizeScale r 1", "amount r 1", "intensity r 1", "radius r 3"}},
        {"Saturation", {"saturation r 1"}},
        {"Shadow", {"opacity r 1", "color s #ff000000", "distance r 100", "radian r 0", "scale r 1", "blur o 2,8"}},
        {"Sharpen", {"amount r 13.1f"}},
        {"SlideTransition",
         {"amountAppear i 1", "amountTimer i 0", "amountTransparency i 1", "isInfinite b true", "switchAppear b true",
          "checkBoxScanlinesAppearRtoL b true", "checkBoxScanlinesAppearLtoR b false",
          "checkBoxScanlinesAppearUtoD b false", "checkBoxScanlinesAppearDtoU b false"}},
        {"Smoke", {"color s #ffffffff", "speed i 5", "rotate i 90", "density r 0.35f"}},
        {"Snow",
         {"color s #ffffffff", "amount r 1", "scale r 1", "speed r 1", "largeEnabled b true", "middleEnabled b true",
          "smallEnabled b true"}},
        {"SwapColor",
         {"subjectColor s #ffffffff", "goalColor s #ffffffff", "hueRange r 0.05f", "saturationRange r 0.3f",
          "valueRange r 0.3f"}},
        {"TextureSynthesis",
         {"source s qrc:/qml/images/noise.png", "opacityParameter r 0.3f", "scaleParameter r 1", "blendMode s Overlay",
          "fillMode s Tile"}},
        {"TintTritone",
         {"highlightColor s #ffffff", "midtoneColor s #3c3c7f", "shadowColor s #000000", "amount r 1",
          "toneCount i 3"}},
        {"Transition",
         {"amountAppear i 1", "amountTimer i 0", "amountTransparency i 1", "isInfinite b true", "switchAppear b true"}},
        {"Vignette", {"color s #ff000000", "in r 0.2f", "out r 1", "powerBlur i 0", "aberrate r 0"}},
        {"Woble", {"amplitude r 0.04f", "frequency i 20"}},
    };
    return table;
}

struct Parsed
{
    QString name;
    char type;
    QJsonValue value;
};

Parsed parse(const char* line)
{
    const QString text = QString::fromUtf8(line);
    const int first = text.indexOf(' ');
    const QString name = text.left(first);
    const char type = text.at(first + 1).toLatin1();
    const QString rest = text.mid(first + 3);
    switch (type) {
    case 'i':
        return {name, type, QJsonValue(rest.toInt())};
    case 'b':
        return {name, type, QJsonValue(rest == "true")};
    case 's':
        return {name, type, QJsonValue(rest)};
    case 'o': {
        const QStringList sizes = rest.split(',');
        return {name, type, QJsonValue(blurParameterObject(sizes.at(0).toFloat(), sizes.at(1).toFloat()))};
    }
    default:
        if (rest.endsWith('f'))
            return {name, type, QJsonValue(double(rest.chopped(1).toFloat()))};
        return {name, type, QJsonValue(rest.toDouble())};
    }
}

// JSON keeps no difference between 1 and 1.0, so an integer is a number without fraction.
char typeOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return 'n';
    case QJsonValue::Bool:
        return 'b';
    case QJsonValue::String:
        return 's';
    case QJsonValue::Object:
        return 'o';
    default:
        return '?';
    }
}

QByteArray written(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(EffectTableTest, EveryIdHasTheCataloguesParametersInOrder)
{
    ASSERT_EQ(catalogue().size(), 58u);
    for (const Expected& expected : catalogue()) {
        SCOPED_TRACE(expected.id);
        std::unique_ptr<EffectLayer> layer(createEffectLayer(QString::fromLatin1(expected.id), true, nullptr));
        EXPECT_TRUE(layer->available());
        EXPECT_TRUE(layer->enabled());
        const QList<EffectParameterEntry> infos = layer->parameterInfos();
        ASSERT_EQ(infos.size(), qsizetype(expected.parameters.size()));
        for (qsizetype i = 0; i < infos.size(); ++i) {
            const Parsed want = parse(expected.parameters[size_t(i)]);
            SCOPED_TRACE(want.name.toStdString());
            EXPECT_EQ(infos[i].name, want.name);
            EXPECT_EQ(typeOf(infos[i].value), want.type == 'i' || want.type == 'r' ? 'n' : want.type);
            if (want.type == 'i') {
                EXPECT_EQ(infos[i].value.toDouble(), double(infos[i].value.toInt()));
            }
            if (want.type == 'o') {
                // An object default is held as its nested layer's export.
                const QJsonObject nested = infos[i].value.toObject();
                EXPECT_EQ(nested.value("id"), QJsonValue("Blur"));
                EXPECT_EQ(nested.value("value"), want.value.toObject().value("value"));
                ASSERT_NE(layer->layer(want.name), nullptr);
            } else {
                EXPECT_EQ(written(infos[i].value), written(want.value));
            }
            EXPECT_EQ(infos[i].defaultValue, infos[i].value);
        }
    }
}

TEST(EffectTableTest, SinglePrecisionDefaultsAreWrittenWidenedAndTheExactOnesAsThey)
{
    const struct
    {
        const char* id;
        const char* parameter;
        QByteArray text;
    } cases[] = {
        {"AberrationCamera", "aberrate", "[0.30000001192092896]"},
        {"Outline", "deltaX", "[0.10000000149011612]"},
        {"AfterImage", "preOpacity", "[0.8999999761581421]"},
        {"ColorGrading", "rGain", "[1.0499999523162842]"},
        {"CRT", "chromaticAmount", "[0.001]"},
        {"CRT", "distortionAmount", "[0.88]"},
        {"Grain", "amount", "[0.2]"},
        {"LensFlare", "lightPosX", "[0.08]"},
        {"LensFlare", "lightPosY", "[0.12]"},
        {"Blur", "radius", "[16]"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<EffectLayer> layer(createEffectLayer(c.id, true, nullptr));
        EXPECT_EQ(written(layer->getParameter(c.parameter)), c.text) << c.id << " " << c.parameter;
    }
}

TEST(EffectTableTest, IdsMatchExactlyAndTheGroupSwitchStartsTheLayer)
{
    for (const char* id : {"blur", "ABERRATION", "Particles", ""}) {
        std::unique_ptr<EffectLayer> layer(createEffectLayer(id, true, nullptr));
        EXPECT_FALSE(layer->available()) << id;
        EXPECT_TRUE(layer->parameterNames().isEmpty()) << id;
    }
    std::unique_ptr<EffectLayer> off(createEffectLayer("Saturation", false, nullptr));
    EXPECT_FALSE(off->subGroupEnabled());
    EXPECT_TRUE(off->enabled());
    EXPECT_EQ(off->parameterNames(), QStringList{"saturation"});
    std::unique_ptr<EffectLayer> on(createEffectLayer("Saturation", true, nullptr));
    EXPECT_TRUE(on->subGroupEnabled());
}

TEST(EffectTableTest, BloomsBlurIsANestedLayerWithItsOwnSizes)
{
    std::unique_ptr<EffectLayer> bloom(createEffectLayer("Bloom", true, nullptr));
    const QJsonObject blur = bloom->getParameter("blur").toObject();
    EXPECT_EQ(blur.value("id"), QJsonValue("Blur"));
    EXPECT_EQ(blur.value("value").toObject(), (QJsonObject{{"radius", 64.0}, {"deviation", 8.0}}));
    EffectLayer* nested = bloom->layer("blur");
    ASSERT_NE(nested, nullptr);
    QStringList names = nested->parameterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"deviation", "radius"}));
}
