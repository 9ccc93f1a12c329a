#include "FixedRecords.h"

#include <limits>

#include <QJsonArray>

namespace fixed {

QList<VizaParameterInfo> vizaParameters()
{
    return {
        {QStringLiteral("FaceAngleX"), QStringLiteral("orvena VIZA"), QStringLiteral("Face"), 30.0f, -30.0f, 0.0f,
         false},
        {QStringLiteral("HostDial"), QStringLiteral("Host plug-in"), QStringLiteral("Plugin"), 1.0f, 0.0f, 0.1f, true}};
}

QHash<QString, float> vizaValues()
{
    return {{QStringLiteral("FaceAngleX"), 12.5f}, {QStringLiteral("HostDial"), 0.1f}};
}

QList<MorvexParameterInfo> morvexParameters()
{
    return {{QStringLiteral("ParamAngleX"), QStringLiteral("Angle X"), 30.0f, -30.0f, 0.0f},
            {QStringLiteral("ParamEyeLOpen"), QStringLiteral("Eye L Open"), 1.0f, 0.0f, 1.0f}};
}

QHash<QString, float> morvexValues()
{
    return {{QStringLiteral("ParamAngleX"), -4.25f},
            {QStringLiteral("ParamBroken"), std::numeric_limits<float>::quiet_NaN()}};
}

QList<ModelInfo> models()
{
    return {{true, 10000, 0, QStringLiteral("Nori"), QStringLiteral("/models/Nori/Nori.model3.json"),
             QStringLiteral("/models/Nori/ico_Nori.png"), 0.5f, -0.25f, 1.5f, -90.0f},
            {false, 10001, 1, QStringLiteral("Guest"), QString(), QString(), 0.0f, 0.0f, 1.0f, 0.0f}};
}

QList<ItemInfo> items()
{
    return {{20000, 0, QStringLiteral("Still"), QStringLiteral("Star"), QStringLiteral("/items/star.png"), QString(),
             1.0f, 2.0f, 0.5f, 45.0f}};
}

QList<SceneInfo> scenes()
{
    const QList<ModelInfo> all = models();
    return {{0, {all[0]}, items()}, {1, {all[1]}, {}}};
}

QList<RegisteredModelInfo> registeredModels()
{
    return {{QStringLiteral("Nori"), QStringLiteral("/models/Nori/Nori.model3.json"),
             QStringLiteral("/models/Nori/ico_Nori.png")}};
}

QList<RegisteredModelIcon> registeredModelIcons()
{
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    icon.setPixel(1, 0, qRgba(0, 0, 255, 128));
    return {{QStringLiteral("/models/Nori/Nori.model3.json"), icon}};
}

PartsTreeNode partsTree()
{
    const PartsTreeNode drawable{QStringLiteral("ArtMeshEye"), QStringLiteral("Eye"), QStringLiteral("Drawable"), {}};
    const PartsTreeNode head{QStringLiteral("PartHead"), QStringLiteral("Head"), QStringLiteral("Part"), {drawable}};
    const PartsTreeNode empty{QStringLiteral("PartEmpty"), QStringLiteral("Empty"), QStringLiteral("Part"), {}};
    const PartsTreeNode body{QStringLiteral("ArtMeshBody"), QStringLiteral("Body"), QStringLiteral("Drawable"), {}};
    return {QStringLiteral("10000"), QStringLiteral("Nori"), QStringLiteral("Model"), {head, empty, body}};
}

QList<PartInfo> parts()
{
    return {{QStringLiteral("PartHead"), QStringLiteral("Head")},
            {QStringLiteral("PartEmpty"), QStringLiteral("Empty")}};
}

QList<DrawableInfo> drawables()
{
    return {{QStringLiteral("ArtMeshEye")}, {QStringLiteral("ArtMeshBody")}};
}

QList<MotionInfo> motions()
{
    return {{QStringLiteral("Idle"), QStringLiteral("/models/Nori/motions/idle.motion3.json")}};
}

QList<ExpressionInfo> expressions()
{
    return {{QStringLiteral("Smile"), QStringLiteral("/models/Nori/expressions/smile.exp3.json"), true},
            {QStringLiteral("Angry"), QStringLiteral("/models/Nori/expressions/angry.exp3.json"), false}};
}

QList<RegisteredItemInfo> registeredItems()
{
    return {{QStringLiteral("Sparkle"), QStringLiteral("/items/sparkle.gif"), QStringLiteral("/items/sparkle_icon.png"),
             QStringLiteral("Animated"), QStringLiteral("Twinkles"), true, 0.5f, 24},
            {QStringLiteral("Star"), QStringLiteral("/items/star.png"), QString(), QStringLiteral("Still"), QString(),
             false, 0.0f, 30},
            {QStringLiteral("Odd"), QStringLiteral("/items/odd.gif"), QString(), QStringLiteral("animated"), QString(),
             false, 1.0f, 12}};
}

QList<EffectInfo> effects()
{
    return {{30000, 0, QStringLiteral("colorize"), QStringLiteral("background"), true},
            {30001, 1, QStringLiteral("blur"), QStringLiteral("overall"), false}};
}

QList<EffectParameterInfo> effectParameters()
{
    return {{QStringLiteral("Intensity"), 0.5},
            {QStringLiteral("Enabled"), true},
            {QStringLiteral("Tint"), QJsonArray{1, 0.5, 0}},
            {QStringLiteral("Mode"), QStringLiteral("soft")}};
}

QList<EffectGroupInfo> effectGroups()
{
    return {{40000, 0, QStringLiteral("colorCorrection"), QStringLiteral("model"), false},
            {40001, 0, QStringLiteral("shaderEffect"), QStringLiteral("model"), true}};
}

FrameData frame()
{
    return {{{10000, vizaValues(), morvexValues()}, {10002, {}, {{QStringLiteral("ParamAngleY"), 1.0f}}}}};
}

} // namespace fixed
