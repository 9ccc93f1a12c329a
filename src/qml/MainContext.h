#pragma once
#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/scene/SceneIds.h"
#include "online/update/MaintenanceTool.h"
#include "output/VCam.h"
#include "qml/SceneModelContext.h"
#include "qml/camera/CameraContext.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/mocopi/MocopiSceneContext.h"
#include "qml/motion/ExpressionContext.h"
#include "qml/motion/MotionContext.h"
#include "qml/motionrecorder/MotionRecorderContext.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/scene/SceneContext.h"
#include "qml/sceneobject/SceneObjectContext.h"

class QQuickItem;
class QColor;

namespace Vexalo::Orvena::Framework {
class Scene;
}

namespace Vexalo::Morvex::Framework::Ex {
struct ModelLoadError;
}

namespace Vexalo::Orvena::VCam {
class VCam;
}

namespace Vexalo::Orvena::Viza {
class MaintenanceTool;
class Model;
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class EffectContext;
class ExpressionContext;
class InputSettings;
class MocopiSceneContext;
class MotionContext;
class MotionRecorderContext;
class ParameterSettingsContext;
class SceneContext;
class SceneModelContext;

// A modal critical box titled "Error" with one Ok button and text the mouse can select; the
// button chosen. Goes through the message-box seam.
int showErrorMessageBox(const QString& text);
// The first object of the scene's list whose number is the id's (the kind is not compared).
QObject* findObjectById(const Framework::Scene* scene, const SceneObjectId& id);

// The QML context of one scene window: what MainWindow.qml shows and asks of its scene. It
// keeps no scene state of its own: the scene is looked up by id on every use, so every read
// answers empty once the scene is gone.
class MainContext : public QObject
{
    Q_OBJECT
    // --- Window, scene and model ---
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString sceneName READ sceneName NOTIFY sceneNameChanged)
    Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
    Q_PROPERTY(int currentModelId READ currentModelId NOTIFY modelNameChanged)
    Q_PROPERTY(bool editedDocument READ editedDocument NOTIFY editedDocumentChanged)
    // Whether any model of the scene, items' models included, has unsaved edits of its settings.
    Q_PROPERTY(bool sceneEdited READ sceneEdited NOTIFY editedDocumentChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool finalizing READ finalizing NOTIFY recordingChanged)
    Q_PROPERTY(QString userMessage READ userMessage WRITE setUserMessageText NOTIFY userMessageChanged)
    Q_PROPERTY(QString userMessageLink READ userMessageLink NOTIFY userMessageLinkChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::MaintenanceTool* maintenanceTool READ maintenanceTool CONSTANT)
    Q_PROPERTY(QString highlightObject READ highlightObject NOTIFY highlightObjectChanged)
    Q_PROPERTY(bool hasModel READ hasModel WRITE setHasModel NOTIFY hasModelChanged)
    Q_PROPERTY(bool hasLocalModel READ hasLocalModel WRITE setHasLocalModel NOTIFY hasLocalModelChanged)
    Q_PROPERTY(bool hasItem READ hasItem WRITE setHasItem NOTIFY hasItemChanged)
    Q_PROPERTY(bool currentModelIsLocal READ currentModelIsLocal WRITE setCurrentModelIsLocal NOTIFY currentModelIsLocalChanged)
    Q_PROPERTY(bool sceneHasAiModel READ sceneHasAiModel NOTIFY sceneHasAiModelChanged)
    Q_PROPERTY(bool aiModelExists READ aiModelExists NOTIFY aiModelExistsChanged)
    Q_PROPERTY(bool currentModelIsAi READ currentModelIsAi WRITE setCurrentModelIsAi NOTIFY currentModelIsAiChanged)
    // --- Sub-contexts ---
    Q_PROPERTY(Vexalo::Orvena::VCam::VCam* vcam READ vcam CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::CameraContext* cameraContext READ cameraContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MocopiSceneContext* mocopiSceneContext READ mocopiSceneContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::EffectContext* effectContext READ effectContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MotionContext* motionContext READ motionContext WRITE setMotionContext NOTIFY motionContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MotionContext* itemMotionContext READ itemMotionContext WRITE setItemMotionContext NOTIFY itemMotionContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ExpressionContext* expressionContext READ expressionContext WRITE setExpressionContext NOTIFY expressionContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ExpressionContext* itemExpressionContext READ itemExpressionContext WRITE setItemExpressionContext NOTIFY itemExpressionContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ParameterSettingsContext* parameterSettingsContext READ parameterSettingsContext WRITE setParameterSettingsContext NOTIFY parameterSettingsContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ParameterSettingsContext* itemParameterSettingsContext READ itemParameterSettingsContext WRITE setItemParameterSettingsContext NOTIFY itemParameterSettingsContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneModelContext* sceneModelContext READ sceneModelContext WRITE setSceneModelContext NOTIFY sceneModelContextChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneContext* sceneContext READ sceneContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::MotionRecorderContext* motionRecorder READ motionRecorder CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneObjectContext* sceneObjectContext READ sceneObjectContext CONSTANT)

public:
    MainContext(VizaCore* core, SceneId sceneId, InputSettings* input, QObject* parent = nullptr);
    ~MainContext() override;

    // --- Window and life cycle ---
    // The scene id when it is below 10000, else -1.
    Q_INVOKABLE int id() const;
    // "MainContext%1": the key of VizaGui.contexts and the window's contextId.
    QString contextName() const;
    // One line for the log: id, scene name, application name and version.
    QString description() const;
    QString title() const;
    // The window's scene, looked up afresh; null once it is gone.
    Scene* scene() const;
    VizaCore* vizaCore() const;
    // Called by the window when it goes: the scene window is closed.
    Q_INVOKABLE void close();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void setCurrentScene();
    Q_INVOKABLE bool isCurrent() const;
    Q_INVOKABLE bool fileExists(const QUrl& url) const;
    Q_INVOKABLE QPoint cursorPos() const;

    // --- Properties ---
    QString sceneName() const;
    QString modelName() const;
    int currentModelId() const;
    bool editedDocument() const;
    bool sceneEdited() const;
    bool recording() const;
    bool finalizing() const;
    QString userMessage() const;
    QString userMessageLink() const;
    // Stores both texts and tells both, also when they are unchanged (the banner starts again).
    void setUserMessage(const QString& message, const QString& link = QString());
    // What QML writes: the message with an empty link.
    void setUserMessageText(const QString& message);
    MaintenanceTool* maintenanceTool() const;
    QString highlightObject() const;
    bool hasModel() const;
    void setHasModel(bool value);
    bool hasLocalModel() const;
    void setHasLocalModel(bool value);
    bool hasItem() const;
    void setHasItem(bool value);
    bool currentModelIsLocal() const;
    void setCurrentModelIsLocal(bool value);
    bool sceneHasAiModel() const;
    bool aiModelExists() const;
    bool currentModelIsAi() const;
    void setCurrentModelIsAi(bool value);

    // The participant number the scene's current model was added for, or -1.
    int currentModelCollaborationUserNo() const;

    // --- Sub-contexts ---
    VCam::VCam* vcam() const;
    // The tracking devices of the scene's models.
    CameraContext* cameraContext() const;
    MocopiSceneContext* mocopiSceneContext() const;
    EffectContext* effectContext() const;
    MotionContext* motionContext() const;
    void setMotionContext(MotionContext* context);
    MotionContext* itemMotionContext() const;
    void setItemMotionContext(MotionContext* context);
    ExpressionContext* expressionContext() const;
    void setExpressionContext(ExpressionContext* context);
    ExpressionContext* itemExpressionContext() const;
    void setItemExpressionContext(ExpressionContext* context);
    ParameterSettingsContext* parameterSettingsContext() const;
    void setParameterSettingsContext(ParameterSettingsContext* context);
    ParameterSettingsContext* itemParameterSettingsContext() const;
    void setItemParameterSettingsContext(ParameterSettingsContext* context);
    SceneModelContext* sceneModelContext() const;
    void setSceneModelContext(SceneModelContext* context);
    SceneContext* sceneContext() const;
    MotionRecorderContext* motionRecorder() const;
    // The layer list of this window's scene.
    SceneObjectContext* sceneObjectContext() const;

    // --- Model and item commands ---
    Q_INVOKABLE Vexalo::Orvena::Viza::Model* addModel(const QUrl& url);
    Q_INVOKABLE void changeModel(const QUrl& url);
    // Puts the AI character of URL into this scene in place of the one it has; aiModelChosen
    // follows once it is the AI-driven model.
    Q_INVOKABLE void setAiModel(const QUrl& url);
    Q_INVOKABLE void addItem(const QString& urlString);
    Q_INVOKABLE void addTemporaryItem(const QUrl& url);
    // A drop that held files no item can be made of: an "Error" box saying why, with their names,
    // once the drop has ended.
    Q_INVOKABLE void refuseDroppedFiles(const QList<QUrl>& urls);
    Q_INVOKABLE void saveVizaSettings();
    Q_INVOKABLE void saveMultiVizaSettings(const QList<int>& sceneObjectIds);
    Q_INVOKABLE QList<int> editedVizaSettingsIds() const;
    Q_INVOKABLE QStringList editedVizaSettingsFiles() const;
    Q_INVOKABLE QStringList editedVizaSettingsMessages() const;
    Q_INVOKABLE void setBackgroundColor(const QColor& color);
    Q_INVOKABLE void setBackgroundImageUrl(const QUrl& url);
    Q_INVOKABLE void setBackgroundInvisible();
    Q_INVOKABLE void setCurrentItemModelId(int modelId);

    // --- The canvas (MainContextCanvas.cpp, MainContextCapture.cpp) ---
    // Puts the scene's picture into the container, filling it; it follows the container's size,
    // gives the scene its rendered size as viewport and is drawn again after every frame. With
    // `shownIn` the picture is shown there instead, filling it, and the container shows nothing.
    Q_INVOKABLE void createRhiTextureItem(QQuickItem* container, QQuickItem* shownIn = nullptr);
    Q_INVOKABLE void setViewportWidth(int width);
    Q_INVOKABLE void setViewportHeight(int height);
    Q_INVOKABLE void setRenderSizeFixed(bool fixed);

    // Frames of `scene` are grabbed after scene updates while a consumer wants them; the area is
    // offered to the texture senders under "orvena VIZA <id>".
    Q_INVOKABLE void setCaptureItems(QQuickItem* scene, QQuickItem* captureArea);
    // Whether anything takes the scene's frames now (a pending picture, a running recording, an
    // active virtual camera, a reader connected to the OBS plug-in's socket); the frame is grabbed
    // only then.
    bool frameConsumerAttached() const;
    // Grabs the scene item at its own size while a consumer is attached and the window is shown;
    // runs after each scene update.
    void requestSceneGrab();
    // Hands a grabbed picture to the virtual camera, the pending pictures, the OBS plug-in and
    // the recorder, in that order.
    void captureHandler(QImage image);
    // Keeps whether the virtual camera runs for the next start; the window calls it as it closes.
    Q_INVOKABLE void saveVCamActive();
    // A screenshot kept for the preview (screenshotCaptured), or saved at once.
    Q_INVOKABLE void captureImage();
    Q_INVOKABLE void quickCaptureImage();
    // Crop values are fractions of the kept picture's size.
    Q_INVOKABLE void saveCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH);
    Q_INVOKABLE bool copyCaptureImage(const QString& path, float cropX, float cropY, float cropW, float cropH);
    Q_INVOKABLE void removeCaptureImage(const QString& path);
    // Recording of this window's scene; repeated calls are harmless (the recorder starts only
    // when idle and stops only while recording).
    Q_INVOKABLE void startRecord();
    Q_INVOKABLE void stopRecord();
    // Saves a screenshot into the screenshot folder (clipboard first); false with its box shown.
    bool saveScreenshotFile(const QImage& image);

    // Points are normalised view coordinates: x -1..1 left to right, y -1..1 bottom to top.
    Q_INVOKABLE bool hitTest(QPointF ndc = QPointF());
    Q_INVOKABLE QString hitTestDrawable(QPointF ndc = QPointF());
    Q_INVOKABLE QStringList hitTestDrawables(QPointF ndc = QPointF());
    // Outlines as SVG path text in pixels of the scene picture.
    Q_INVOKABLE QString polygonEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString allHitAreaEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString drawablesEdgesSvg(int sceneObjectId, const QStringList& ids);
    Q_INVOKABLE QString allDrawablesEdgesSvg(int sceneObjectId);
    Q_INVOKABLE QString highlightPolygonEdgesSvg();
    Q_INVOKABLE QString highlightDrawableSvg(const QString& id);
    Q_INVOKABLE QString highlightDrawablesSvg(const QStringList& ids);
    Q_INVOKABLE void resetHighlightObject();
    Q_INVOKABLE void setNormalizedMouseX(double x);
    Q_INVOKABLE void setNormalizedMouseY(double y);

    // The selected items, or else the selected models, follow the canvas over moveDelayMs.
    Q_INVOKABLE void move(QPointF current, QPointF last);
    Q_INVOKABLE void moveScene(QPointF current, QPointF last);
    Q_INVOKABLE void rotate(float degree, QPointF center = QPointF());
    Q_INVOKABLE void zoom(float scale, QPointF center = QPointF());
    Q_INVOKABLE void zoomScene(float scale, QPointF center = QPointF());
    Q_INVOKABLE void reset();
    Q_INVOKABLE void resetAll();

    Q_INVOKABLE void updateSelection();
    Q_INVOKABLE void selectCurrentModel();
    Q_INVOKABLE void detachSelectedItems();
    Q_INVOKABLE void clearItemSelection();
    Q_INVOKABLE void updateItemAttach(QPointF ndc = QPointF());
    Q_INVOKABLE void updateItemScalingCenter(QPointF ndc = QPointF());

    // --- Reactions ---
    // The object the camera-reset shortcuts calibrate: the window's camera context; tests
    // stand in for it. Null gives the camera context back.
    void setCameraResetTarget(QObject* target);
    // The user's words for a recorder error: value 0 with its detail on a second line, 1 to 3
    // their own texts, anything else empty.
    static QString recorderErrorText(int error, const QString& detail);
    // An "Error" box; one asked for while another is open opens after it closes.
    void showQueuedErrorBox(const QString& text);

public slots:
    void resetParameterSettingsWindow();
    void resetItemParameterSettingsWindow();

signals:
    void motionContextChanged();
    void expressionContextChanged();
    void parameterSettingsContextChanged();
    void itemParameterSettingsContextChanged();
    void itemMotionContextChanged();
    void itemExpressionContextChanged();
    void sceneNameChanged();
    void modelNameChanged();
    void editedDocumentChanged();
    void recordingChanged();
    void userMessageChanged(const QString& message);
    void userMessageLinkChanged(const QString& link);
    // The window is asked to close as its user would close it (its checks come first).
    void closeRequested();
    void closed();
    void afterSceneUpdating();
    void sceneModelContextChanged();
    void itemAttachChanged();
    void imageCaptured(int requestId, const QImage& image);
    void screenshotCaptured(const QString& path);
    void stayOnTopChanged(bool value);
    void highlightObjectChanged();
    void hasModelChanged();
    void hasLocalModelChanged();
    void hasItemChanged();
    void currentModelIsLocalChanged();
    void sceneHasAiModelChanged();
    // The user put an AI character into this scene (not a scene restored with one).
    void aiModelChosen();
    void aiModelExistsChanged();
    void currentModelIsAiChanged();
    void renderSizeFixedChanged(bool fixed);
    void currentModelIdChanged();

private:
    // The connections of the constructor, in their order (MainContextReactions.cpp).
    void connectCameraResetShortcuts();
    void connectScene(Scene* scene);
    void connectSettingsAndSubContexts(Scene* scene);
    void computeInitialFlags(Scene* scene);
    void connectDerivedFlags(Scene* scene);
    void connectMessagesAndRecording(Scene* scene);
    void onCurrentModelChanged(Model* model);
    void onCollaborationExpired(ModelId id);
    void onItemRemoved(const ItemId& id);
    void onSourceError(int type, const QString& errorString);
    void onMotionLoadFailed(const QStringList& errors);
    // Tells, once, which of several .viza.json files beside the model its load took.
    void showVizaJsonNotice(Model* model);
    void recomputeHasModel();
    void recomputeHasLocalModel();
    void recomputeHasItem();
    void recomputeCurrentModelIsLocal();
    void recomputeCurrentModelIsAi();
    void recomputeAiFlags();
    QObject* cameraResetTarget() const;
    // One box per record of the failed load that has a code, one after the other.
    void showModelLoadError(const Vexalo::Morvex::Framework::Ex::ModelLoadError& error);

    // The canvas.
    struct Canvas;
    void setUpCanvas();
    void requestCapture(bool quick);
    std::unique_ptr<Canvas> canvas;

public:
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
