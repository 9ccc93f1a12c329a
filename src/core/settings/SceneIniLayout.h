#pragma once
#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>

namespace Vexalo::Orvena::Viza {

// Per-drawable overrides of a stored model or item; only set members are stored.
struct DrawableSetting
{
    QString id;
    std::optional<bool> visible;
    std::optional<bool> itemAttachEnabled;
    std::optional<QColor> multiplyColor;
    std::optional<QColor> screenColor;
};

struct OffscreenSetting
{
    QString id;
    std::optional<QColor> multiplyColor;
    std::optional<QColor> screenColor;
};

// One motion of a model when a scene's layout was taken (not stored in the file).
struct MotionEventSetting
{
    int index = -1;
    QString eventName;
    bool running = false;
};

// One model of the stored start-up scene.
struct ModelGroupSetting
{
    QString path;
    QMatrix4x4 matrix;
    // False for the record made for the start-up model when the file keeps none: that model
    // keeps the placement it loads with, as a model the user opens does.
    bool placementStored = true;
    int order = -1;
    QList<int> actExpIndices;
    QList<int> actMtnIndices;
    QList<MotionEventSetting> motions;
    bool usingMobile = false;
    QString cameraId;
    QString handCameraId;
    bool usingMocopi = false;
    QString audioDeviceId;
    bool usingAi = false;
    QList<DrawableSetting> drawables;
    QList<OffscreenSetting> offscreens;
    bool lipSyncEnabled = true;
    QString collaborationUserName;
    QString pluginTrackingDeviceToken;
    // The model folder's .viza.json the user saved last: the one the next load takes.
    QString vizaJson;
};

// One item of the stored start-up scene. Model indices are positions in the layout's model list.
struct ItemGroupSetting
{
    QString path;
    QMatrix4x4 matrix;
    int order = -1;
    int modelIndex = -1;
    QString drawableId;
    int index0 = 0;
    int index1 = 0;
    int index2 = 0;
    QVector3D weight;
    QVector3D controlWeight;
    QVector2D attachPosition;
    int animationFps = 0;
    QVector3D rotationCenter;
    bool visible = true;
    bool locked = false;
    float effectorWeight = 1.0f;
    QList<int> actExpIndices;
    QList<int> actMtnIndices;
    QList<MotionEventSetting> motions;
    bool reverseHorizontal = false;
    bool reverseVertical = false;
    QVector2D scalingCenter;
    bool attachable = true;
    int interlayerTargetModelIndex = -1;
    int interlayerOrder = 0;
    int wrapTargetModelIndex = -1;
    int wrapOrder = 0;
    QList<DrawableSetting> drawables;
    QList<OffscreenSetting> offscreens;
    std::optional<QColor> imageMultiplyColor;
    std::optional<QColor> imageScreenColor;
    float physicsWeight = 0.0f;
    int breathCycle = 0;
};

// The stored start-up scene as one value.
struct SceneIniLayout
{
    QMatrix4x4 matrix;
    QList<ModelGroupSetting> modelGroups;
    QList<ItemGroupSetting> itemGroups;
    QJsonObject effect;
};

} // namespace Vexalo::Orvena::Viza
