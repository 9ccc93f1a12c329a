#pragma once
#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <chrono>
#include <variant>

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include "actions/ActionHost.h"
#include "core/model/SampleStamp.h"
#include "core/scene/Item.h"
#include "core/scene/SceneIds.h"
#include "framework/item/AttachPoint.h"
#include "framework/loading/LoadErrors.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "framework/vizasettings/Curve.h"
#include "tracking/AbstractTrackingSource.h"
#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"
#include "tracking/control/ControlHost.h"

namespace Vexalo::Orvena::Framework {
class ModelLoadManager;
class ScriptContext;
class ScriptModel;
class VizaSettings;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {

class ControlParameter;
class ExpressionAction;
class Item;
class MotionAction;
class Scene;
class SourceParameter;
class VexaloControlParameter;
class VizaCore;

// Where an item is pinned on a holder: the holder, its drawable, the triangle, the weights of
// the anchor and of the control point beside it, and the anchor in the holder's space.
using AttachTarget = Framework::AttachPoint;

// One loaded character model inside a scene: its tracking sources and value inputs, scripts,
// motions and expressions, items and live settings. A model is an ordinary (holder) model or an
// item model; the role is fixed at construction.
class Model : public Framework::Model, public ActionHost, public ControlHost
{
    Q_OBJECT
    Q_INTERFACES(Vexalo::Orvena::Viza::ControlHost)
public:
    using TrackingType = AbstractTrackingSource::Type;
    enum SourceErrorType
    {
        Camera = 0,
        Audio = 1,
        Ai = 2,
    };
    Q_ENUM(SourceErrorType)

    // Where the model's files came from; scripts of anything but the user's own folder run only
    // after the user approved them.
    enum class Origin
    {
        None = 0,
        Folder = 1,
        Archive = 2,
        ReceivedBytes = 3,
    };

    Model(QObject* owner, bool isItem, QObject* parent = nullptr);
    ~Model() override;

    bool isItem() const;
    // The scene object that holds the model, null once it is gone.
    QObject* scene() const;
    VizaCore* vizaCore() const;

    // The live settings child; throws std::runtime_error when it is missing.
    Framework::VizaSettings* vizaSettings() const override;

    // The live settings' file. After a scene model loads: default connections and, for a model
    // folder without a viza.json, a first one written beside the model; then the user-interface
    // objects, rebuilt whenever the live settings are loaded again.
    void initAnimationGraph();
    // Throws std::runtime_error ("File not found!!", "Failed to open viza.json file!!",
    // "Invalid viza.json!!").
    void loadVizaJson(const QUrl& url);
    // Throws std::logic_error for a URL that is no local file, std::runtime_error when the file
    // cannot be written. Saving never changes the live settings' file path.
    void saveVizaJson(const QUrl& url);
    // To the file the settings were read from, else the default file in the model's folder;
    // std::runtime_error when the model has no folder (it came from an archive).
    void saveVizaJson();
    // Merges the connections and physics weights of another viza.json's text.
    void pasteVizaJson(const QByteArray& bytes);
    // The .viza.json of the model's folder that was loaded or saved last (a file name; empty
    // when none): the one its next load takes when the folder holds several.
    QString vizaJsonName() const;
    // Which of several .viza.json files beside the model the last load took: the one saved last
    // (`lastSaved`), else the first by name. Handed out once, to the first that asks.
    struct VizaJsonNotice
    {
        QString taken;
        int count = 0;
        bool lastSaved = false;
    };
    std::optional<VizaJsonNotice> takeVizaJsonNotice();
    void addTrackingConnection(const QString& sourceName, const QString& controlId);
    void addAutomationConnection(const QString& controlId, float minimum, float maximum);
    void addTimeConnection(const QString& controlId, int mode);
    bool swapConnectionSources(const QString& sourceA, const QString& sourceB);
    QList<ControlParameter*> connectedControlParameters(const QString& sourceName) const;
    bool isVizaJsonEdited() const;

    // The live settings' item name for an item model that has one, else their model name, else
    // their item name; an item model with neither goes by its model file's base name.
    // displayName falls back to the model file's base name, then "No Name".
    QString name() const;
    QString displayName() const override;
    // A participant's received icon through the image provider, else the live settings' icon
    // file when it is a readable image inside the home folder; else empty.
    QUrl iconUrl() const override;
    QUrl modelUrl() const;
    // The scene-object lock; no signal.
    bool isLocked() const;
    void setLocked(bool locked);
    // The display names of parameters the display information does not list, a line each;
    // a note that it was not read when the model has none. The options screen and the scene's
    // report show it.
    QString missingParameterText() const;
    // Write through to the live settings (the motion-sync switch only for a model with motion
    // sync; the whole physics weight also without physics).
    void setRizadeZizaEnabled(bool enabled);
    void setPhysicsWeightWhole(float weight);

    // The connections of one control, as the editors' control parameters see them.
    bool hasConnection(const QString& controlId) const override;
    void removeConnection(const QString& controlId) override;
    // The part of the control's tracking curve the curve editor has selected, with its kind.
    std::optional<std::pair<QVector2D, Framework::CurvePointType>> selectedCurvePoint(const QString& controlId) const override;
    // Sets the weight of the physics settings of one parameter and stores all weights in the
    // live settings; only warns without physics.
    void setPhysicsWeight(const QString& parameterId, float weight) override;
    // The values of the transform controls "<X>", "<Y>" and "<Z>".
    QVector3D transformValues() const override;

    // Every load reads through this manager; the core hands it over when it is built.
    static void setModelLoadManager(Framework::ModelLoadManager* manager);
    static Framework::ModelLoadManager* modelLoadManager();
    // A .model3.json in a model folder, or a .zip archive.
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> load(const QUrl& url);
    // A model archive a collaboration peer sent.
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> load(const QByteArray& bytes);
    // As load(url), but the files are read and unpacked on a worker thread so the GUI keeps
    // running; the model is built on its own thread once they are in. A model destroyed
    // meanwhile cancels the result.
    QFuture<std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError>> loadAsync(const QUrl& url);
    Origin origin() const;
    QRectF initialBoundingRect() const;

    // Scripts of the model's "scripts" folder, kept in step with the folder.
    void refreshScripts();
    QList<Framework::ScriptContext*> scriptContexts() const;
    Framework::ScriptModel* scriptModel() const;
    // Whether the user allowed this model's scripts to run. On by default only for a model read
    // from a folder; any change of the scripts folder's content switches it off again.
    bool areScriptsApproved() const;
    void setScriptsApproved(bool approved);

    // One frame: the steady clock in nanoseconds and the tracking clock in 100-ns ticks. A local
    // model merges its inputs, evaluates its live settings into parameter values and advances its
    // framework model; a participant's model plays back the received frames instead.
    void update(qint64 nowNs, qint64 wallTicks);
    void resetUpdateClock();
    // Control id to a fraction 0..1 of the parameter's range ("<X>", "<Y>", "<Z>": the offsets).
    void applyParameterValues(const QHash<QString, float>& values);
    // Control id to a value in the parameter's own units.
    void applyDirectParameterValues(const QHash<QString, float>& values);
    void applyCollaborationMatrix(QMatrix4x4 matrix);
    void motionEventFired(const QString& text) override;
    // Runs the userEvent callback of the model's scripts, then of the application scripts.
    void userEvent(const QString& text);

    // Placement from matrices, at once; false, and the model stays, for a matrix the animated
    // transform refuses (one holding NaN or an infinity, or giving them).
    bool setPlacementMatrix(const QMatrix4x4& matrix);
    // Where a participant's model is placed by the one who shows it.
    void applyPlacement(const QMatrix4x4& matrix) { setPlacementMatrix(matrix); }
    void resetPlacementToView();
    bool setLocalMatrix(const QMatrix4x4& matrix);
    // Upright and unscaled at the centre of the view, at the view's own scale, at once:
    // resetTransformTo takes the view matrix, resetTransform the model's own view.
    void resetTransformTo(const QMatrix4x4& viewMatrix) { setPlacementMatrix(viewMatrix); }
    void resetTransform() { resetPlacementToView(); }
    // The bounding rectangle kept when the model was loaded.
    QRectF boundsRect() const { return initialBoundingRect(); }
    // The three control offsets x, y, z that "<X>", "<Y>" and "<Z>" drive.
    QVector3D controlOffset() const { return transformValues(); }

    // The merged tracking values of the last frame.
    Framework::SourceParameters sourceValues() const;

    // The model's one face tracking source (owned), or null.
    AbstractTrackingSource* faceTrackingSource() const;
    void setFaceTrackingSource(std::unique_ptr<AbstractTrackingSource> source);
    bool isUsingAudio() const;
    bool isUsingAi() const;
    // The face tracking source: at most one of webcam, video file, phone, collaboration
    // participant, microphone or AI voice. A collaboration-locked model refuses every change.
    int trackingSourceType() const;
    QString cameraDeviceId() const;
    // The webcam the user chose whose device failed to open or went away: the choice stays
    // (the layout keeps it), shown as missing, and the camera starts again by itself once its
    // device is listed again. Empty while the camera runs, and once another source is chosen.
    QString missingCameraDeviceId() const;
    // The missing camera's name as it was last listed, else its id.
    QString missingCameraName() const;
    // How often a missing camera's device is looked for (tests shorten it).
    static void setMissingCameraCheckInterval(int ms);
    QString videoFile() const;
    QString mobileUserId() const;
    bool isMobileWaiting() const;
    int collaborationUserNo() const;
    QString audioTrackingDeviceId() const;
    bool isCollaborationLocked() const;
    void setCameraDeviceId(const QString& deviceId);
    void setVideoFile(const QString& path);
    void setMobileUserId(const QString& userId);
    void setMobileWaiting();
    // The camera the face followed before a phone took it over, while a phone has it: the
    // camera the model goes back to, and what a stored scene keeps as its camera meanwhile.
    QString cameraBeforePhone() const;
    void setCameraBeforePhone(const QString& deviceId);
    // A phone link stopped: a model whose phone can no longer come through a running link gets
    // back the camera it had, or no face source when it had none.
    void releasePhone(bool wifiRunning, bool usbRunning);
    void setCollaborationUserNo(int userNo);
    void setAudioTrackingDeviceId(const QString& deviceId);
    void setUsingAudio(bool enable);
    void setUsingAi(bool enable);
    // Whether the core that owns the model's scene has this very model as its AI model.
    bool isAiModel() const;
    void clearFaceTrackingSource();
    void setupCollaborationModel(int userNo, QMatrix4x4 matrix);
    void requestBlink(bool doubleBlink);
    // The feeds besides the face source. Hand tracking runs while its camera does; mocopi and
    // plug-in values reach the model only from the sender and the plug-in chosen here. A
    // collaboration-locked model refuses every non-empty choice and accepts clearing.
    QString handTrackingDeviceId() const;
    bool isUsingHandTracking() const;
    void setHandTrackingDeviceId(const QString& deviceId);
    QString mocopiAddress() const;
    void setMocopiAddress(const QString& address);
    void activateMocopiSource();
    bool isMocopiWaiting() const;
    // Off for a participant's model whatever the switch says.
    void setLipSyncEnabled(bool enabled);
    bool isLipSyncEnabled() const;
    bool isRizadeZizaEnabled() const;
    QString pluginTrackingDeviceToken() const;
    void setPluginTrackingDeviceToken(const QString& token);

    // Makes this model take over the leader's tracking selection, now and whenever it changes,
    // through its own commands and with its own sources; null ends the link and keeps the
    // sources as they are.
    void followTracking(Model* leader);

    // Motion and expression properties by file key (or "Clear", "Stop"). A getter gives the
    // default when the live settings hold no entry, and creates none; a store creates the entry
    // first. A missing hotkey reads as Qt::Key_unknown.
    QString expressionName(const QString& key) const override;
    std::optional<std::chrono::milliseconds> expressionFadeIn(const QString& key) const override;
    std::optional<std::chrono::milliseconds> expressionFadeOut(const QString& key) const override;
    QKeyCombination expressionHotkey(const QString& key) const override;
    bool expressionHotkeyBackground(const QString& key) const override;
    bool expressionHotkeyToggle(const QString& key) const override;
    bool expressionIsExclusiveGroup(const QString& key) const;
    QString motionName(const QString& key) const override;
    QString motionEvent(const QString& key) const;
    std::optional<std::chrono::milliseconds> motionFadeIn(const QString& key) const;
    std::optional<std::chrono::milliseconds> motionFadeOut(const QString& key) const;
    QKeyCombination motionHotkey(const QString& key) const override;
    bool motionHotkeyBackground(const QString& key) const override;
    bool motionHotkeyToggle(const QString& key) const override;
    bool motionOverridingPhysics(const QString& key) const;

    // Stores one field (ExpressionField, MotionField and PropertyValue come with ActionHost); a
    // value of the wrong kind for the field throws std::logic_error.
    void storeExpressionProperty(const QString& key, ExpressionField field, const PropertyValue& value) override;
    void storeMotionProperty(const QString& key, MotionField field, const PropertyValue& value) override;

    // The user-interface objects: control parameters, source parameters and actions, children
    // of the model. setupUi creates them once; rebuildUi replaces them.
    void setupUi();
    void rebuildUi();
    QList<ExpressionAction*> expressionActions() const override;
    QList<MotionAction*> motionActions() const;
    // Null for an index outside the model's expressions (motions) or its actions.
    ExpressionAction* expressionActionAt(int index) const;
    MotionAction* motionActionAt(int index) const;
    QList<ControlParameter*> controlParameters() const;
    QList<SourceParameter*> sourceParameters() const;
    SourceParameter* sourceParameter(const QString& name) const;
    void addSourceParameter(const QString& name);
    QList<VexaloControlParameter*> physicsControlParameters() const;
    int physicsControlParameterCount() const;
    // kind 0: parameter controls, 1: transform controls, 2: any control; other kinds give null.
    ControlParameter* controlParameter(const QString& controlId, int kind) const;
    // Whether a parameter control (not "<X>", "<Y>", "<Z>") has the id.
    bool hasControl(const QString& controlId) const;
    QList<QObject*> actionObjects() const;

    // A motion or expression file added while the model runs: a file from outside is copied
    // into the home folder (beside, as "name (n)", a different file of that name, never over
    // it), gets its property entry and its action. Adding an existing one gives its action again.
    // addExpression throws std::logic_error for a path that is no file and std::runtime_error
    // when the copy, the open or the read fails; addMotion gives the error text instead.
    ExpressionAction* addExpression(const QString& path);
    std::expected<MotionAction*, QString> addMotion(const QString& path);
    // By the full path; the file stays on disk. False when no expression (motion) has the path.
    bool removeExpression(const QString& path);
    bool removeMotion(const QString& path);

    // Playing by index of the framework model's lists. A negative index throws std::logic_error
    // (but resetExpression gives false); an index past the end gives false.
    bool startMotion(int index) override;
    bool stopMotion(int index) override;
    bool startExpression(int index);
    bool resetExpression(int index);
    bool clearExpressions() override;
    bool stopMotions() override;
    // True when the model takes care of starting the action's exclusive expression itself.
    bool startExclusiveExpression(ExpressionAction* action) override;
    ExpressionAction* activeExclusiveExpressionAction(ExpressionAction* except = nullptr) const;
    void enforceExclusiveExpression(ExpressionAction* action);
    // Key events of the phone app, fired on the hotkey actions that bear the key.
    void activateHotkeyTrigger(QKeyCombination key);
    void deactivateHotkeyTrigger(QKeyCombination key);
    void triggerAction(QKeyCombination key);

    // Items pinned to this model's drawables. Only ordinary (holder) models take items; an
    // item model asks ownerModel() for the holder it is pinned to. attach, attachItem and
    // attachAt throw for an item whose wrapped object is gone or cannot follow a model; detach
    // throws std::invalid_argument for a null item or one this model does not hold.
    QList<Item*> attachedItems() const;
    bool isAttached(Item* item) const;
    void attach(Item* item, const AttachTarget& target);
    // A stored target, used as it stands; an unknown drawable id leaves the drawable null.
    void attachItem(Item* item, const QString& drawableId, int index0, int index1, int index2, QVector3D weight,
                    QVector3D controlWeight, QVector2D attachPosition);
    // Pins the item to the front-most drawable under the view point that accepts items; the
    // drawable's id, or empty text when nothing was attached.
    QString attachAt(Item* item, const QVector2D& viewPoint);
    void detach(Item* item);
    void detachAll();
    Model* ownerModel() const;

    // Value inputs. Producers only store values here; the frame reads them at its own pace.
    // Values of unregistered attributes and values that are not finite are dropped.
    void pushSourceValues(const QString& key, const Framework::SourceParameters& values, const SampleStamp& stamp);
    void pushSourceValuesNow(const QString& key, const Framework::SourceParameters& values);
    // The same by a source's layout, whose ids the model's buffer finds once.
    void pushSourceRow(const QString& key, const Framework::SourceRow& row, const SampleStamp& stamp);
    void pushSourceRowNow(const QString& key, const Framework::SourceRow& row);
    void setPluginSourceValues(const Framework::SourceParameters& values);
    void setPluginParameterValues(const Framework::SourceParameters& values);
    void previewParameterValue(const QString& parameterId, float value);
    void previewSourceValue(const QString& name, float value);
    bool pushCollaborationParameterValues(const QList<float>& values, qint64 ticks);
    bool pushCollaborationPartOpacities(const QList<float>& values, qint64 ticks);
    bool pushCollaborationMatrix(const QMatrix4x4& matrix, qint64 ticks);
    void setCollaborationMode(int mode);
    int collaborationMode() const;
    // Stores the participant's placement (its z translation zeroed) without moving the model;
    // one holding a value that is no finite number is refused (false) and the one before stays,
    // since every placement the model takes from the participant is computed from it.
    bool setCollaborationMatrix(QMatrix4x4 matrix);
    QMatrix4x4 collaborationMatrix() const;
    int participantUserNo() const;
    void setEmotion(int emotion);
    void resetEmotion();

    // Distinct source keys a model keeps buffers for, and pushes per key and second it accepts;
    // both far above what real trackers send, so a runaway producer cannot grow memory.
    static constexpr qsizetype maxSourceKeys = 256;
    static constexpr int maxPushesPerSecond = 1000;

signals:
    void currentActiveSourceNameChanged(const QString& name);
    void trackingTypeChanged(Vexalo::Orvena::Viza::Model::TrackingType type);
    void cameraDeviceIdChanged(const QString& id);
    void missingCameraDeviceIdChanged(const QString& id);
    void mobileUserIdChanged(const QString& id);
    void collaborationUserNoChanged(int userNo);
    void isUsingHandTrackingChanged(bool using_);
    void handTrackingDeviceIdChanged(const QString& id);
    void audioTrackingDeviceIdChanged(const QString& id);
    void mocopiAddressChanged(const QString& address);
    void pluginTrackingDeviceTokenChanged(const QString& token);
    void sourceErrorOccured(Vexalo::Orvena::Viza::Model::SourceErrorType type, const QString& errorString);
    void videoFileChanged(const QString& path);
    void motionLoadFailed(const QStringList& errors);
    void descriptionChanged(const QString& description);
    void sourceValuesChanged(const Vexalo::Orvena::Framework::SourceParameters& values);
    void nameChanged(const QString& name);
    void attached(Vexalo::Orvena::Viza::Item* item);
    void detached(Vexalo::Orvena::Viza::Item* item);
    void collaborationExpired();
    void requestRemoveCollaborationItems(int userNo, const QList<QPointer<Vexalo::Orvena::Viza::Item>>& items);
    void moved();
    void motionCountChanged();
    void expressionCountChanged();
    void motionAdded(const QString& src, const QString& copied);
    void expressionAdded(const QString& src, const QString& copied);
    void vizaJsonEdited();
    void vizaJsonLoaded();
    void vizaJsonSaved();
    // The load found several .viza.json files beside the model; takeVizaJsonNotice tells which
    // it took. A turn after the load.
    void severalVizaJsonsFound();
    void trackingConnectionAdded();
    void automationConnectionAdded();
    void timeConnectionAdded();

protected:
    void childEvent(QChildEvent* event) override;

private:
    void rebuildControlIndex() const;
    // The actions' view of the model: itself, and the hotkeys manager of its core.
    QObject* actionHostObject() override { return this; }
    HotkeysManager* actionHotkeysManager() const override;
    void connectSourceValues(QObject* context,
                             std::function<void(const Framework::SourceParameters&)> receiver) override;

    struct Impl;
    std::unique_ptr<Impl> d;

    // The live settings' values of this frame, as applyParameterValues applies them, by the
    // places of their controls: each control's parameter is found once, not by its id each frame.
    void applyControlValues();

    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> finishUrlLoad(
        const QString& path,
        const std::expected<Framework::ModelFiles, Vexalo::Morvex::Framework::Ex::ModelLoadError>& result);
    std::optional<Vexalo::Morvex::Framework::Ex::ModelLoadError> setUpLoaded(const Framework::ModelFiles& files,
                                                                              bool fromBytes);
    void connectPhysicsHandlers();
    // The face source goes; a missing camera's choice stays.
    void releaseFaceTrackingSource();
    void keepMissingCamera(const QString& id);
    void forgetMissingCamera();
    void lookForMissingCamera();
    void connectDevices(VizaCore* core);
    void receiveHandRow(const Framework::SourceRow& row);
    void receiveMicrophoneValues(const Framework::SourceParameters& values);
    void feedRizadeZiza(const QByteArray& buffer);
};

} // namespace Vexalo::Orvena::Viza
