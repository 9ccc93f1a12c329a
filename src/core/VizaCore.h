#pragma once
#include <memory>
#include <utility>

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QUrl>

#include "core/scene/SceneIds.h"
#include "output/RecorderHost.h"

class QNetworkAccessManager;
class MediaManager;

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
class ModelLoadManager;
class HandsTrackingInterface;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Spout2 {
class Manager;
}
namespace Vexalo::Orvena::Syphon {
class Manager;
}

namespace Vexalo::Orvena::Viza {

class AiChatManager;
class ApiPluginManager;
class Clipboard;
class CollaborationManager;
class CollaborationManagerPort;
class DisplayDelay;
class DownloadManager;
class EmotionAnalyzer;
class FontManager;
class GeneralActions;
class HotkeysManager;
class ImageProvider;
class Item;
class LipSyncManager;
class MaintenanceTool;
class MobileManager;
class MocopiManager;
class Model;
class OrvenaApiManager;
class Scene;
class SceneManager;
class ScriptManager;
class ScriptManagerPort;
class Settings;
class SttManager;
class SubtitleService;
class UploadManager;

// The hub of the application's live state. It creates and owns every manager (as QObject
// children, destroyed in creation order after it), ties their options to the settings, hands
// them out as guarded pointers (null once a manager is gone), keeps the current scene and drives
// every scene once per frame.
class VizaCore : public QObject, public RecorderHost
{
    Q_OBJECT
public:
    explicit VizaCore(QNetworkAccessManager* network);
    ~VizaCore() override;

    // What the video recorders ask of the core.
    Settings* recorderSettings() const override;
    SceneView recorderScene(qint64 sceneId) const override;

    Settings* settings() const;
    SceneManager* sceneManager() const;
    Clipboard* clipboard() const;
    FontManager* fontManager() const;
    MediaManager* mediaManager() const;
    CollaborationManager* collaborationManager() const;
    // The collaboration manager as the core's own code uses it.
    CollaborationManagerPort* collaborationManagerPort() const;
    MobileManager* mobileManager() const;
    Framework::ModelLoadManager* modelLoadManager() const;
    ImageProvider* imageProvider() const;
    LipSyncManager* lipSyncManager() const;
    ApiPluginManager* apiPluginManager() const;
    ScriptManager* scriptManager() const;
    // The script manager as the core's own code and its models use it.
    ScriptManagerPort* scriptManagerPort() const;
    OrvenaApiManager* marketApiManager() const;
    DownloadManager* downloadManager() const;
    UploadManager* uploadManager() const;
    MaintenanceTool* maintenanceTool() const;
    HotkeysManager* hotkeysManager() const;
    MocopiManager* mocopiManager() const;
    Spout2::Manager* spout2Manager() const;
    Syphon::Manager* syphonManager() const;
    AiChatManager* aiChatManager() const;
    SttManager* sttManager() const;
    EmotionAnalyzer* emotionAnalyzer() const;
    SubtitleService* subtitleService() const;
    GeneralActions* generalActions() const;
    std::shared_ptr<Framework::FaceTrackingInterface> faceMesh() const;
    std::shared_ptr<Framework::HandsTrackingInterface> hands() const;

    // The scene manager's scenes in creation order; a fresh list on every call.
    QList<Scene*> scenes() const;
    Scene* scene(SceneId id) const;
    // Only ids 0..9999 name a current scene.
    Scene* currentScene() const;
    Model* currentModel() const;
    // The current model of the current scene; null when either is missing.
    Model* currentSceneModel() const;
    void setCurrentSceneId(SceneId id);
    SceneId currentSceneId() const;
    // The first model over all scenes with that id (items are not searched).
    Model* model(ModelId id) const;
    // The first item over all scenes whose object has the id's number (the kind is not compared).
    Item* item(SceneObjectId id) const;
    // Only ids 10000..19999 name the AI model.
    Model* aiModel() const;
    // The one model whose face follows the AI chat's voice; null clears. A model that does not
    // take the AI source (its tracking is locked) leaves the previous AI model in place.
    void setAiModel(Model* model);
    // Leaves the application's event loop.
    void quit();

    // An empty scene, adopted at once.
    Scene* createScene();
    // Relays the scene's model and item signals as the core's own, makes it current and
    // announces it.
    Scene* adoptScene(Scene* scene);
    // Loads a model file or archive into a new scene, adopted only once the model is in. Only
    // local files load. Throws std::runtime_error ("Invalid URL!!", "File not found!!",
    // "Failed to load model!"); a failed load leaves no scene behind.
    std::pair<Model*, Scene*> loadModelFromUrl(const QUrl& url);
    // As loadModelFromUrl, with the files read on a load thread; the scene is none of the
    // core's until its model is in. A refusal or a failed load gives two nulls (and a log line).
    QFuture<std::pair<Model*, Scene*>> loadModelFromUrlAsync(const QUrl& url);
    // A participant's model archive in a new scene; throws as loadModelFromUrl.
    std::pair<Model*, Scene*> addCollaborationScene(const QByteArray& zipData, int userNo, const QMatrix4x4& matrix);
    // False when the core does not hold the scene. The last scene leaves its layout and effect
    // in the settings for the next start. The scene is deleted later.
    bool removeScene(Scene* scene);

    // One application script context per script file of the scripts folder; contexts of
    // files that are gone are dropped.
    void initialLoad();
    // Rebuilds the scene stored in the settings: models, their state and devices, items and
    // effect, then starts the scripts. A record that fails is logged and skipped.
    void createInitialScene();

    // One frame with the steady clock in nanoseconds: the scripts' application update, every
    // scene, the scripts' paint, then updated(). Nothing at all while suspended.
    void update(qint64 nowNs);
    void setUpdateSuspended(bool suspended);
    bool isUpdateSuspended() const;
    // How old the models' state is that the screen shows; the program feeds it the frames of
    // the main window (the updates come from update()). Null once the core is going.
    DisplayDelay* displayDelay() const;

signals:
    void updated();
    void sceneAdded(Vexalo::Orvena::Viza::Scene* scene);
    void sceneRemoved(Vexalo::Orvena::Viza::SceneId id);
    void modelAdded(Vexalo::Orvena::Viza::Model* model);
    void modelRemoved(Vexalo::Orvena::Viza::ModelId id);
    void modelChanged(Vexalo::Orvena::Viza::ModelId last, Vexalo::Orvena::Viza::ModelId current);
    void aiModelChanged();
    void itemAdded(Vexalo::Orvena::Viza::Item* item);
    void itemRemoved(Vexalo::Orvena::Viza::ItemId id);
    void currentSceneChanged(Vexalo::Orvena::Viza::Scene* scene);
    void currentModelChanged(Vexalo::Orvena::Viza::Model* model);
    void trackingStarted();
    void collaborationSceneFailed();

private:
    void wireCollaboration(CollaborationManagerPort* collaboration);
    void onCollaborationModelReceived(int userNo, const QByteArray& zipData, const QMatrix4x4& matrix);
    void onCollaborationItemReceived(int userNo, int itemLinkId, const QByteArray& zipData);
    // Forgets the AI model without touching its source (its scene is going away).
    void forgetAiModel();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
