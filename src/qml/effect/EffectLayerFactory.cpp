#include "qml/effect/EffectLayerFactory.h"

#include <initializer_list>

#include <QHash>
#include <QJsonValue>
#include <QList>

#include "qml/effect/EffectLayer.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

struct Parameter
{
    QString name;
    QJsonValue value;
};

// Defaults are single-precision constants, as every stored preset has them: 0.3 is kept (and
// written) as 0.30000001192092896. The few exact doubles are written as double literals.
QJsonValue real(float value)
{
    return QJsonValue(double(value));
}

QJsonValue exact(double value)
{
    return QJsonValue(value);
}

QJsonValue integer(int value)
{
    return QJsonValue(value);
}

QJsonValue text(const char* value)
{
    return QJsonValue(QString::fromUtf8(value));
}

QJsonValue flag(bool value)
{
    return QJsonValue(value);
}

QJsonValue blur(float radius, float deviation)
{
    return QJsonValue(blurParameterObject(radius, deviation));
}

using Table = QHash<QString, QList<Parameter>>;

// Every built-in shader id with its parameters, in the order they are added.
const Table& builtinTable()
{
    static const Table table = [] {
        Table t;
        auto add = [&t](const char* id, std::initializer_list<Parameter> parameters) {
            t.insert(QString::fromLatin1(id), QList<Parameter>(parameters));
        };
        add("Aberration", {{"distance", real(1.0f)}, {"radian", real(0.0f)}});
        add("AberrationCamera", {{"aberrate", real(0.3f)}, {"gradient", real(1.0f)}});
        add("AfterImage", {{"radius", real(2.0f)}, {"preOpacity", real(0.9f)}});
        add("AmbientLight", {{"blendMode", text("Mix")},
                             {"blendOpacity", real(0.5f)},
                             {"captureType", text("")},
                             {"captureTarget", text("")},
                             {"gradationEnabled", flag(false)},
                             {"gradationBegin", real(0.0f)},
                             {"gradationEnd", real(1.0f)},
                             {"gradationAngle", integer(0)}});
        add("AreaScaling",
            {{"delta", integer(5)}, {"color", text("#ff000000")}, {"opacity", real(1.0f)}, {"blurRate", real(0.0f)}});
        add("Backlight", {{"delta", real(0.1f)},
                          {"color", text("#ccffffff")},
                          {"opacity", real(0.8f)},
                          {"radian", real(0.0f)},
                          {"blur", blur(2.0f, 8.0f)}});
        add("Binary", {{"threshold", real(0.5f)}});
        add("BlendColor", {{"blendMode", text("Mix")}, {"opacity", real(0.15f)}});
        add("BlockTransition", {{"amountAppear", integer(3)},
                                {"amountTimer", integer(0)},
                                {"sizeBlock", integer(38)},
                                {"isInfinite", flag(true)},
                                {"switchAppear", flag(true)}});
        add("Bloom", {{"opacity", real(1.0f)}, {"threshold", real(0.9f)}, {"blur", blur(64.0f, 8.0f)}});
        add("Blur", {{"deviation", real(8.0f)}, {"radius", real(16.0f)}});
        add("Brightness", {{"brightness", real(0.0f)}, {"contrast", real(0.0f)}});
        add("CameraMap", {{"vanishingPointVisible", flag(true)},
                          {"vanishingPointX", real(0.5f)},
                          {"vanishingPointY", real(0.5f)},
                          {"zurashiX", real(0.0f)},
                          {"zurashiY", real(0.0f)}});
        add("CameraShake", {{"scale", real(1.0f)},
                            {"speedX", real(1.0f)},
                            {"speedY", real(1.0f)},
                            {"amplitudeX", real(0.05f)},
                            {"amplitudeY", real(0.1f)}});
        add("ColorGrading", {{"colorPreset", text("Retro")},
                             {"lumaPreservationEnabled", flag(false)},
                             {"rLift", real(-0.05f)},
                             {"rGamma", real(0.0f)},
                             {"rGain", real(1.05f)},
                             {"gLift", real(0.0f)},
                             {"gGamma", real(0.0f)},
                             {"gGain", real(1.0f)},
                             {"bLift", real(-0.03f)},
                             {"bGamma", real(0.0f)},
                             {"bGain", real(1.05f)},
                             {"contrast", real(1.1f)},
                             {"pivot", real(0.5f)}});
        add("Colorize", {{"blendMode", text("Colorize")}, {"color", text("#00ffffff")}});
        add("Comet", {{"amount", real(1.0f)},
                      {"scale", real(1.0f)},
                      {"speed", real(1.0f)},
                      {"angle", real(45.0f)},
                      {"opacity", real(0.9f)},
                      {"saturation", real(0.4f)},
                      {"brightness", real(1.0f)}});
        add("Comic", {{"shadowThreshold", real(0.1f)},
                      {"highlightThreshold", real(0.5f)},
                      {"toneType", text("dots")},
                      {"toneSize", real(5.0f)},
                      {"edgeWidth", real(1.0f)},
                      {"showOriginal", flag(false)}});
        add("Confetti",
            {{"color", text("#aaffffff")}, {"amount", real(1.0f)}, {"scale", real(1.0f)}, {"speed", real(1.0f)}});
        add("CRT", {{"switchChromatic", flag(true)},
                    {"switchDistortion", flag(true)},
                    {"switchPixelRGB", flag(true)},
                    {"switchScanLines", flag(true)},
                    {"speedScan", integer(123)},
                    {"chromaticAmount", exact(0.001)},
                    {"distortionAmount", exact(0.88)},
                    {"sizeLines", integer(3)},
                    {"mixScanlinesAmount", real(0.5f)},
                    {"switchNoiseVoltage", flag(true)},
                    {"switchWarpScanline", flag(true)},
                    {"warpScanlineDuration", integer(3)}});
        add("Diffusion", {{"multiplyOpacity", real(1.0f)}, {"screenOpacity", real(0.8f)}, {"blur", blur(16.0f, 8.0f)}});
        add("Dither", {{"pixelsize", integer(2)}, {"ditherOpacity", real(0.5f)}});
        add("Dust", {{"color", text("#ffffffff")},
                     {"amount", real(1.0f)},
                     {"scale", real(1.0f)},
                     {"speed", real(30.0f)},
                     {"opacity", real(1.0f)},
                     {"largeEnabled", flag(true)},
                     {"middleEnabled", flag(true)},
                     {"smallEnabled", flag(true)}});
        add("EditableParticle", {});
        add("Fisheye", {{"distortion", real(0.6f)},
                        {"distortionCenterX", real(0.5f)},
                        {"distortionCenterY", real(0.5f)},
                        {"scale", real(1.0f)}});
        add("Flare", {{"color", text("#b3ffffff")},
                      {"opacity", real(0.7f)},
                      {"endPosition", real(0.5f)},
                      {"angle", integer(0)}});
        add("Gaming", {{"period", real(20.0f)},
                       {"luminousOpacity", real(0.5f)},
                       {"saturation", real(1.0f)},
                       {"brightness", real(1.0f)},
                       {"blur", blur(0.0f, 8.0f)}});
        add("Glitch", {{"wavePower", real(0.5f)},
                       {"aberrateDist", real(4.0f)},
                       {"offsetX", real(15.0f)},
                       {"offsetY", real(3.0f)}});
        add("Glow", {{"inputMin", real(0.8f)},
                     {"inputMax", real(1.0f)},
                     {"outputMin", real(0.0f)},
                     {"outputMax", real(1.0f)},
                     {"median", real(0.5f)},
                     {"blendOpacity", real(0.5f)},
                     {"blur", blur(16.0f, 8.0f)}});
        add("Gradation", {{"blendMode", text("Mix")},
                          {"opacity", real(0.5f)},
                          {"beginColor", text("#ffffffff")},
                          {"beginAlpha", real(1.0f)},
                          {"endColor", text("#ff000000")},
                          {"endAlpha", real(0.5f)},
                          {"begin", real(0.0f)},
                          {"end", real(1.0f)},
                          {"angle", integer(0)}});
        add("Grain", {{"amount", exact(0.2)},
                      {"grainSize", integer(2)},
                      {"luminanceFactor", integer(0)},
                      {"animateEnabled", flag(true)}});
        add("Halftone", {{"amountC", integer(0)},
                         {"amountM", integer(0)},
                         {"amountY", integer(0)},
                         {"amountK", integer(0)},
                         {"darkAreaRGB", integer(0)},
                         {"brightAreaRGB", integer(0)},
                         {"brightArea", integer(0)},
                         {"darkArea", integer(0)},
                         {"size", integer(5)},
                         {"baseColor", text("#ffffff")},
                         {"checkPoint", integer(0)}});
        add("LensBlur", {{"shape", text("Hexagon")},
                         {"scale", real(2.0f)},
                         {"size", real(0.5f)},
                         {"angle", integer(0)},
                         {"brightness", real(4.8f)},
                         {"blur", real(0.32f)}});
        add("LensFlare", {{"lightPosX", exact(0.08)},
                          {"lightPosY", exact(0.12)},
                          {"lowLightRotationAngle", real(0.0f)},
                          {"lightIntensity", real(0.0f)},
                          {"whitenessAmount", real(0.0f)},
                          {"flareColor", text("#ffffff")},
                          {"woble", real(0.5f)},
                          {"blendMode", text("Screen")},
                          {"sensorFlareShape", real(7.0f)},
                          {"rays", real(7.0f)},
                          {"lengthRay", real(0.5f)},
                          {"sensorGhostingShape", real(7.0f)},
                          {"ghostingFlareRadius", real(0.5f)},
                          {"sensorFlareRadius", real(1.0f)},
                          {"switchDiffractionSpike", flag(true)},
                          {"switchVeilingFlare", flag(true)},
                          {"switchSensorFlare", flag(true)},
                          {"switchGhostingFlare", flag(true)}});
        add("LightFilter", {{"source", text("qrc:/qml/images/shadow_tree_fine.png")},
                            {"imageOffsetX", real(0.0f)},
                            {"imageOffsetY", real(0.0f)},
                            {"scaleParameter", real(1.0f)},
                            {"shadowBlendMode", text("Multiply")},
                            {"shadowColor", text("#000000")},
                            {"shadowOpacity", real(2.0f)},
                            {"shadowThreshold", real(1.0f)},
                            {"shadowBlur", real(32.0f)},
                            {"shadowOffsetOpacity", real(1.4f)},
                            {"shadowOffsetX", real(-1.0f)},
                            {"shadowOffsetY", real(0.4f)},
                            {"lightBlendMode", text("Screen")},
                            {"lightColor", text("#ff4800")},
                            {"lightOpacity", real(1.0f)},
                            {"lightBorderThreshold", real(0.6f)},
                            {"lightInModel", flag(true)},
                            {"windSpeed", real(4.0f)}});
        add("LightLeaks", {{"leaksIntensity", real(0.8f)},
                           {"leaksHueColor", real(0.0f)},
                           {"leaksHueColorOffset", real(0.12f)},
                           {"leaksAngle", real(0.0f)},
                           {"seedX", real(60.6f)},
                           {"seedY", real(873.8f)}});
        add("MirrorBall", {{"blendMode", text("Colorize")},
                           {"blendOpacity", real(0.7f)},
                           {"floorReflectionEnabled", flag(true)},
                           {"modelReflectionEnabled", flag(true)},
                           {"modelZ", real(-2.0f)},
                           {"viewX", real(0.0f)},
                           {"viewY", real(2.0f)},
                           {"viewZ", real(-8.0f)},
                           {"lightX", real(0.0f)},
                           {"lightY", real(3.0f)},
                           {"lightZ", real(-5.0f)},
                           {"lightIntensity", real(5.0f)},
                           {"raysAmount", real(8.0f)},
                           {"mirrorScale", real(0.35f)},
                           {"spotShape", text("Circle")},
                           {"monoColorEnabled", flag(false)},
                           {"lightColor", text("#00c9fc")},
                           {"secondaryLightColor", text("#a855f7")},
                           {"secondaryColorEnabled", flag(false)},
                           {"secondaryAutoChangeColor", flag(false)},
                           {"rainbowRim", real(0.0f)},
                           {"autoChangeColor", flag(false)},
                           {"rotationX", flag(true)},
                           {"rotationY", flag(true)},
                           {"rotationZ", flag(true)},
                           {"speed", real(0.3f)}});
        add("Mosaic", {{"divide", integer(25)}});
        add("Negation", {});
        add("Outline", {{"deltaX", real(0.1f)},
                        {"lineOpacity", real(1.0f)},
                        {"color", text("#ff000000")},
                        {"zoomScale", real(1.0f)},
                        {"showOriginal", flag(false)}});
        add("PixelArt", {{"downsamplingSize", real(2.0f)},
                         {"ditherStrength", real(0.25f)},
                         {"colorPaletteCsv", text("#000000, #3faeef, #ec0d8c, #faf201")}});
        add("Plexus", {{"effectColor", text("#ffffffff")},
                       {"effectGradationStrength", real(1.0f)},
                       {"effectGradationChangeSpeed", real(1.0f)},
                       {"layerSize", real(0.6f)},
                       {"circleSize", real(0.0f)},
                       {"shineSize", real(1.0f)},
                       {"rotateSpeed", real(0.0f)}});
        add("Posterize", {{"tone", real(5.0f)}, {"gamma", real(2.2f)}});
        add("RadialBlur", {{"radius", integer(32)}});
        add("Rain", {{"rainColor", text("#ffffffff")},
                     {"rainOffset", real(0.0f)},
                     {"rainWidth", real(1.5f)},
                     {"rainLength", real(1.0f)},
                     {"foregroundRainEnabled", flag(true)},
                     {"rainDensity", real(0.5f)},
                     {"rainSpeed", real(1.0f)},
                     {"lightningEnabled", flag(true)},
                     {"lightningCycle", real(60.0f)},
                     {"windEnabled", flag(true)},
                     {"blur", real(0.0f)},
                     {"blendMode", text("Add")},
                     {"blendOpacity", real(0.5f)}});
        add("RainWindow",
            {{"sizeScale", real(1.0f)}, {"amount", real(1.0f)}, {"intensity", real(1.0f)}, {"radius", real(3.0f)}});
        add("Saturation", {{"saturation", real(1.0f)}});
        add("Shadow", {{"opacity", real(1.0f)},
                       {"color", text("#ff000000")},
                       {"distance", real(100.0f)},
                       {"radian", real(0.0f)},
                       {"scale", real(1.0f)},
                       {"blur", blur(2.0f, 8.0f)}});
        add("Sharpen", {{"amount", real(13.1f)}});
        add("SlideTransition", {{"amountAppear", integer(1)},
                                {"amountTimer", integer(0)},
                                {"amountTransparency", integer(1)},
                                {"isInfinite", flag(true)},
                                {"switchAppear", flag(true)},
                                {"checkBoxScanlinesAppearRtoL", flag(true)},
                                {"checkBoxScanlinesAppearLtoR", flag(false)},
                                {"checkBoxScanlinesAppearUtoD", flag(false)},
                                {"checkBoxScanlinesAppearDtoU", flag(false)}});
        add("Smoke",
            {{"color", text("#ffffffff")}, {"speed", integer(5)}, {"rotate", integer(90)}, {"density", real(0.35f)}});
        add("Snow", {{"color", text("#ffffffff")},
                     {"amount", real(1.0f)},
                     {"scale", real(1.0f)},
                     {"speed", real(1.0f)},
                     {"largeEnabled", flag(true)},
                     {"middleEnabled", flag(true)},
                     {"smallEnabled", flag(true)}});
        add("SwapColor", {{"subjectColor", text("#ffffffff")},
                          {"goalColor", text("#ffffffff")},
                          {"hueRange", real(0.05f)},
                          {"saturationRange", real(0.3f)},
                          {"valueRange", real(0.3f)}});
        add("TextureSynthesis", {{"source", text("qrc:/qml/images/noise.png")},
                                 {"opacityParameter", real(0.3f)},
                                 {"scaleParameter", real(1.0f)},
                                 {"blendMode", text("Overlay")},
                                 {"fillMode", text("Tile")}});
        add("TintTritone", {{"highlightColor", text("#ffffff")},
                            {"midtoneColor", text("#3c3c7f")},
                            {"shadowColor", text("#000000")},
                            {"amount", real(1.0f)},
                            {"toneCount", integer(3)}});
        add("Transition", {{"amountAppear", integer(1)},
                           {"amountTimer", integer(0)},
                           {"amountTransparency", integer(1)},
                           {"isInfinite", flag(true)},
                           {"switchAppear", flag(true)}});
        add("Vignette", {{"color", text("#ff000000")},
                         {"in", real(0.2f)},
                         {"out", real(1.0f)},
                         {"powerBlur", integer(0)},
                         {"aberrate", real(0.0f)}});
        add("Woble", {{"amplitude", real(0.04f)}, {"frequency", integer(20)}});
        return t;
    }();
    return table;
}

} // namespace

QJsonObject blurParameterObject(float radius, float deviation)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("Blur")},
                       {QStringLiteral("value"), QJsonObject{{QStringLiteral("radius"), double(radius)},
                                                             {QStringLiteral("deviation"), double(deviation)}}}};
}

EffectLayer* createEffectLayer(const QString& shaderId, bool groupEnabled, QObject* parent)
{
    EffectLayer* layer = shaderId == QLatin1String("EditableParticle") ? new EditableParticleLayer(parent)
                                                                       : new EffectLayer(shaderId, true, parent);
    const Table& table = builtinTable();
    const auto it = table.constFind(shaderId);
    if (it == table.constEnd()) {
        layer->setAvailable(false);
    } else {
        for (const Parameter& parameter : *it)
            layer->addParameterInfo(parameter.name, parameter.value, false);
    }
    layer->setSubGroupEnabled(groupEnabled);
    return layer;
}

} // namespace Vexalo::Orvena::Viza::Qml
