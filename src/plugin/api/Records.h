#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

// The plain values that cross the plug-in API between the adapter and the plug-in manager:
// copied member by member, no behaviour of their own.
namespace Vexalo::Orvena::PluginApi {

// Who a plug-in says it is, from its RegisterPlugin or EstablishConnection request.
struct PluginInfo
{
    QString token;
    QString name;
    QString developer;
    QString version;
    QString apiVersion;
    QImage icon;
    bool isTrackingDevice = false;
    // The Origin header of the connection the request came on: a browser sends the address of
    // the page that opened the socket, a native program sends none. Any page the user visits
    // can reach a loopback port, so the approval question names it beside the plug-in's name.
    QString origin;
};

// A live (tracking) parameter that a plug-in adds.
struct VizaParameterInfo
{
    QString id;
    QString createdBy;
    QString group;
    float max = 0.0f;
    float min = 0.0f;
    float base = 0.0f;
    bool repeat = false;
};

// One parameter of a loaded model.
struct MorvexParameterInfo
{
    QString id;
    QString name;
    float max = 0.0f;
    float min = 0.0f;
    float defaultValue = 0.0f;
};

struct ModelInfo
{
    bool local = false;
    qulonglong modelId = 0;
    qulonglong sceneId = 0;
    QString name;
    QString modelPath;
    QString iconPath;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float scale = 0.0f;
    float rotation = 0.0f;
};

struct ItemInfo
{
    qulonglong itemId = 0;
    qulonglong sceneId = 0;
    QString itemType;
    QString name;
    QString itemPath;
    QString iconPath;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float scale = 0.0f;
    float rotation = 0.0f;
};

struct SceneInfo
{
    qulonglong sceneId = 0;
    QList<ModelInfo> models;
    QList<ItemInfo> items;
};

struct PartInfo
{
    QString id;
    QString name;
};

struct DrawableInfo
{
    QString id;
};

// One node of a model's part hierarchy: the model itself at the root, then parts and drawables.
struct PartsTreeNode
{
    QString id;
    QString name;
    QString type;
    QList<PartsTreeNode> children;
};

// Colour overrides; an invalid colour asks for no override.
struct DrawableColor
{
    QColor multiplyColor;
    QColor screenColor;
};

struct MotionInfo
{
    QString name;
    QString motionPath;
};

struct ExpressionInfo
{
    QString name;
    QString expressionPath;
    bool active = false;
};

struct RegisteredModelInfo
{
    QString name;
    QString modelPath;
    QString iconPath;
};

struct RegisteredModelIcon
{
    QString modelPath;
    QImage icon;
};

struct RegisteredItemInfo
{
    QString name;
    QString itemPath;
    QString iconPath;
    QString itemType;
    QString description;
    bool favorite = false;
    float effectorWeight = 0.0f;
    int fps = 0;
};

struct EffectInfo
{
    qulonglong effectId = 0;
    qulonglong sceneId = 0;
    QString name;
    QString target;
    bool enabled = false;
};

struct EffectGroupInfo
{
    qulonglong groupId = 0;
    qulonglong sceneId = 0;
    QString name;
    QString target;
    bool enabled = false;
};

struct EffectParameterInfo
{
    QString id;
    QJsonValue base;
};

// The values of one model in one frame.
struct ModelFrame
{
    qulonglong modelId = 0;
    QHash<QString, float> vizaParameterValues;
    QHash<QString, float> morvexParameterValues;
};

struct FrameData
{
    QList<ModelFrame> models;
};

// The values of one SetTrackingParameterValues request: each id once, in the order it first
// came, with the value of its last entry. While a connection keeps sending the same ids in the
// same order, `ids` stays the same shared list and `layout` the same number, so a reader may
// keep what it found for them; any other ids get a number never given before.
struct TrackingValues
{
    QList<QString> ids;
    std::vector<float> values;
    std::uint64_t layout = 0;
};

// A requested move of a model or item; absent components leave that part of the placement alone.
struct Transition
{
    bool absolute = false;
    float delay = 0.0f;
    int easing = 0; // QEasingCurve::Linear
    std::optional<float> positionX;
    std::optional<float> positionY;
    std::optional<float> scale;
    std::optional<float> rotation;
};

// What no scene, model, item, effect or group is ever numbered: an id that could not be read.
inline constexpr qulonglong noId = ~0ULL;

// The record types and their lists under their full names, and the connection pointer the
// event slots take, for queued connections and QVariant arguments of the adapter's signals and
// slots. Safe to call more than once.
void registerMetaTypes();

} // namespace Vexalo::Orvena::PluginApi

Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::PluginInfo)
Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::DrawableColor)
Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::Transition)
Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::FrameData)
Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::TrackingValues)
Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::PartsTreeNode)
