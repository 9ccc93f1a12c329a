#pragma once
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include "core/VizaCore.h"
#include "framework/rendering/ItemReadback.h"
#include "output/PipeManager.h"
#include "output/Recorder.h"
#include "output/VCam.h"
#include "qml/MainContext.h"
#include "qml/SceneModelContext.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/input/InputSettings.h"
#include "qml/mocopi/MocopiSceneContext.h"
#include "qml/motion/ExpressionContext.h"
#include "qml/motion/MotionContext.h"
#include "qml/motionrecorder/MotionRecorderContext.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/scene/SceneContext.h"

namespace Vexalo::Orvena::Viza::Qml {

// The private part of a main window context, shared by the files that implement it.
struct MainContext::Impl
{
    // --- Window, scene and flags ---
    SceneId id = -1;
    QPointer<VizaCore> core;
    QPointer<InputSettings> input;
    QString userMessage;
    QString userMessageLink;
    bool hasModel = false;
    bool hasLocalModel = false;
    bool hasItem = false;
    bool currentModelIsLocal = false;
    bool lastAiModelExists = false;
    bool lastSceneHasAiModel = false;
    bool currentModelIsAi = false;
    bool closedOnce = false;
    QPointer<QQuickItem> sceneItem;
    // Where the scene's picture is shown when not in the scene item's own place.
    QPointer<QQuickItem> sceneView;
    // The item whose picture goes to the outputs (setCaptureItems).
    QPointer<QQuickItem> grabbedItem;
    // Reads the grabbed item's picture back from its own texture while a consumer wants frames.
    QPointer<Framework::Rendering::ItemReadback> readback;

    // --- Sub-contexts, all children of the context ---
    QPointer<VCam::VCam> vcam;
    QPointer<CameraContext> cameraContext;
    QPointer<MocopiSceneContext> mocopiSceneContext;
    QPointer<EffectContext> effectContext;
    QPointer<MotionContext> motionContext;
    QPointer<MotionContext> itemMotionContext;
    QPointer<ExpressionContext> expressionContext;
    QPointer<ExpressionContext> itemExpressionContext;
    QPointer<ParameterSettingsContext> parameterSettingsContext;
    QPointer<ParameterSettingsContext> itemParameterSettingsContext;
    QPointer<SceneModelContext> sceneModelContext;
    QPointer<SceneContext> sceneContext;
    QPointer<MotionRecorderContext> motionRecorder;
    QPointer<SceneObjectContext> sceneObjectContext;
    QPointer<PipeManager> pipeManager;
    QPointer<Recorder> recorder;

    // --- Commands ---
    qint64 currentItemModelId = -1;

    // --- Reactions ---
    // The live-settings reload of the current model: one connection, to the current model only.
    QMetaObject::Connection currentModelReload;
    QPointer<QObject> cameraResetTarget;
    // A modal box runs a nested event loop, in which the frame goes on and its signals arrive.
    // A box asked for meanwhile waits in line and opens after the first has closed, so no
    // reaction runs again inside its own box.
    bool errorBoxOpen = false;
    QStringList pendingErrorBoxes;
};

} // namespace Vexalo::Orvena::Viza::Qml
