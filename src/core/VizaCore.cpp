#include "core/VizaCore.h"

#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

#include "actions/GeneralActions.h"
#include "actions/HotkeysManager.h"
#include "app/Clipboard.h"
#include "app/DisplayDelay.h"
#include "app/FontManager.h"
#include "app/ImageProvider.h"
#include "app/UploadManager.h"
#include "core/CoreParts.h"
#include "core/VizaJsonConverter.h"
#include "core/model/Model.h"
#include "core/profile/ProfileQueue.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/rendering/SingleFrame.h"
#include "online/ai/AiChatManager.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/content/DownloadManager.h"
#include "online/market/OrvenaApiManager.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/stt/SttManager.h"
#include "online/stt/SubtitleService.h"
#include "online/update/MaintenanceTool.h"
#include "output/MediaManager.h"
#include "output/Spout2Manager.h"
#include "output/SyphonManager.h"
#include "script/ScriptContext.h"
#include "script/ScriptTemplateList.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/camera/MediaPipeHands.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileManagerBinding.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/TrackingTuning.h"
#include "online/ai/EmotionType.h"

namespace Vexalo::Orvena::Viza {

namespace {
// A manager above the core, made by its installed creator: guarded through the port the core
// uses, handed out as its own type, which the core does not know.
template <class Port, class Manager>
struct UpperManager
{
    QPointer<Port> port;
    Manager* manager = nullptr;

    template <class Creator, class... Args>
    void create(const Creator& creator, Args&&... args)
    {
        if (!creator)
            return;
        const UpperPart<Port, Manager> part = creator(std::forward<Args>(args)...);
        port = part.port;
        manager = part.manager;
    }
    Manager* get() const { return port ? manager : nullptr; }
};
} // namespace

// The members are declared in construction order; the managers belong to the core through the
// QObject parent relation, so releasing this part deletes none of them.
struct VizaCore::Impl
{
    QPointer<SceneManager> sceneManager;
    SceneId currentSceneId = -1;
    QPointer<ModelUploader::FileApiManager> fileApiManager;
    QPointer<Settings> settings;
    QPointer<Clipboard> clipboard;
    QPointer<FontManager> fontManager;
    QPointer<MediaManager> mediaManager;
    UpperManager<CollaborationManagerPort, CollaborationManager> collaborationManager;
    QPointer<MobileManager> mobileManager;
    QPointer<Framework::ModelLoadManager> modelLoadManager;
    QPointer<ImageProvider> imageProvider;
    QPointer<LipSyncManager> lipSyncManager;
    UpperManager<ApiPluginManagerPort, ApiPluginManager> apiPluginManager;
    UpperManager<ScriptManagerPort, ScriptManager> scriptManager;
    QPointer<OrvenaApiManager> marketApiManager;
    QPointer<DownloadManager> downloadManager;
    QPointer<UploadManager> uploadManager;
    QPointer<MaintenanceTool> maintenanceTool;
    QPointer<HotkeysManager> hotkeysManager;
    QPointer<MocopiManager> mocopiManager;
    QPointer<Spout2::Manager> spout2Manager;
    QPointer<Syphon::Manager> syphonManager;
    QPointer<AiChatManager> aiChatManager;
    QPointer<SttManager> sttManager;
    QPointer<EmotionAnalyzer> emotionAnalyzer;
    QPointer<SubtitleService> subtitleService;
    QPointer<GeneralActions> generalActions;
    std::shared_ptr<MediaPipeFaceMesh> faceMesh;
    std::shared_ptr<MediaPipeHands> hands;
    bool updateSuspended = false;
    // A frame that runs an event loop of its own (a script's dialog opened from its update)
    // would run the next frame inside it, half-way through its scenes.
    bool inFrame = false;
    // The scenes of the frame under way, kept for their room.
    QList<Scene*> frameScenes;
    // Fed from the render thread too: it locks itself.
    mutable DisplayDelay displayDelay;
    ModelId aiModelId = -1;
    // Reactions whose context is another manager but which reach into the core; they are cut
    // before this part goes, since those managers outlive it.
    QList<QMetaObject::Connection> coreReactions;

    Impl(VizaCore* core, QNetworkAccessManager* network);
    void wireSettings(VizaCore* core);
    void wireAi(VizaCore* core);
};

namespace {

// The automatic icons of registered content are drawn on one offscreen context, made at the
// first icon and kept for the later ones; effect icons come from the image provider.
void bindContentIcons(Settings* settings, ImageProvider* images)
{
    auto renderer = std::make_shared<std::unique_ptr<Framework::Rendering::SingleFrameRenderer>>();
    settings->setSingleFrameRender(
        [renderer](const QString& path, int height, const QSize& maskTextureSize, const QSize& canvas) {
            if (!*renderer)
                *renderer = std::make_unique<Framework::Rendering::SingleFrameRenderer>();
            const QImage frame = (*renderer)->render(path, {height, maskTextureSize});
            return Framework::Rendering::fitImageToCanvas(frame, canvas);
        });
    QPointer<ImageProvider> provider(images);
    settings->setImageLookup([provider](const QString& id) { return provider ? provider->image(id) : QImage(); });
}

} // namespace

VizaCore::Impl::Impl(VizaCore* core, QNetworkAccessManager* network)
{
    sceneManager = new SceneManager(core);
    currentSceneId = -1;
    fileApiManager = new ModelUploader::FileApiManager(nullptr);
    settings = new Settings(core, core);
    clipboard = new Clipboard(core);
    fontManager = new FontManager(core);
    mediaManager = new MediaManager(core);
    const CoreParts& upper = CoreParts::installed();
    collaborationManager.create(upper.collaborationManager, network, fileApiManager.data(), core);
    mobileManager = new MobileManager(core);
    modelLoadManager = new Framework::ModelLoadManager(core);
    imageProvider = new ImageProvider(core);
    lipSyncManager = new LipSyncManager(core);
    apiPluginManager.create(upper.apiPluginManager, core);
    scriptManager.create(upper.scriptManager, core);
    marketApiManager = new OrvenaApiManager(network, core);
    downloadManager = new DownloadManager(network, core);
    uploadManager = new UploadManager(network, fileApiManager, nullptr, core);
    maintenanceTool = new MaintenanceTool(network, core);
    hotkeysManager = new HotkeysManager(core);
    mocopiManager = new MocopiManager(settings, core);
    spout2Manager = new Spout2::Manager(core);
    syphonManager = new Syphon::Manager(core);
    aiChatManager = new AiChatManager(network, core);
    sttManager = new SttManager(network, core);
    emotionAnalyzer = new EmotionAnalyzer(network, core);
    subtitleService = new SubtitleService(core);

    if (CollaborationManagerPort* rooms = collaborationManager.port)
        rooms->setNetworkFrameInterval(std::chrono::milliseconds(settings->collaborationFrameInterval()));
    Model::setModelLoadManager(modelLoadManager);

    faceMesh = std::make_shared<MediaPipeFaceMesh>();
    hands = std::make_shared<MediaPipeHands>();
    // The process-wide slot is the converter's only owner.
    Framework::setVizaJsonConverter(std::make_shared<VizaJsonConverter>());

    bindDownloadManager(settings, downloadManager);
    bindContentIcons(settings, imageProvider);
    settings->initialize();
    bindLipSyncManager(settings, lipSyncManager);
    bindSubtitleService(settings, subtitleService);
    bindAiSettings(settings, aiChatManager, subtitleService);
    bindSttManager(settings, sttManager);
    bindEmotionAnalyzer(settings, emotionAnalyzer);

    if (ScriptManagerPort* scripts = scriptManager.port)
        scripts->templateList()->load(appScriptsDir());
    sceneManager->setObjectName(QStringLiteral("Scene Manager"));

    wireSettings(core);
    generalActions = new GeneralActions(settings, hotkeysManager, core);
    wireAi(core);
}

void VizaCore::Impl::wireSettings(VizaCore* core)
{
    Settings* s = settings;
    using Framework::TrackingTuning;

    connect(s, &Settings::inputCorrectionLevelChanged, s,
            [](int level) { TrackingTuning::inputCorrectionLevel = level; });
    TrackingTuning::inputCorrectionLevel = s->inputCorrectionLevel();

    QPointer<Settings> guarded = s;
    auto publishBlinkSync = [guarded] {
        if (guarded)
            TrackingTuning::blinkSyncRange = guarded->blinkSyncEnabled() ? guarded->blinkSyncRange() : 0.0f;
    };
    connect(s, &Settings::blinkSyncEnabledChanged, core, publishBlinkSync);
    connect(s, &Settings::blinkSyncRangeChanged, core, publishBlinkSync);
    publishBlinkSync();
    auto publishAutoBlink = [guarded] {
        if (guarded)
            TrackingTuning::autoBlinkFrequency = guarded->autoBlinkEnabled() ? guarded->autoBlinkFrequency() : 0.0f;
    };
    connect(s, &Settings::autoBlinkEnabledChanged, core, publishAutoBlink);
    connect(s, &Settings::autoBlinkFrequencyChanged, core, publishAutoBlink);
    publishAutoBlink();
    connect(s, &Settings::autoBlinkIfNoTrackingChanged, core,
            [](bool on) { TrackingTuning::autoBlinkIfNoTracking = on; });
    TrackingTuning::autoBlinkIfNoTracking = s->autoBlinkIfNoTracking();

    std::weak_ptr<MediaPipeFaceMesh> face = faceMesh;
    connect(s, &Settings::adaptiveSamplerEnabledChanged, core, [face](bool on) {
        if (auto tracker = face.lock())
            tracker->setAdaptiveSamplerEnabled(on);
    });
    faceMesh->setAdaptiveSamplerEnabled(s->adaptiveSamplerEnabled());

    bindMobileManagerToSettings(mobileManager, s);
    // A phone link that stops gives the models it drove back the camera they had.
    QPointer<MobileManager> phones = mobileManager;
    const auto releasePhones = [core, phones](MobileManager::Status status) {
        if (status != MobileManager::NotRun || !phones)
            return;
        for (Scene* scene : core->scenes())
            for (Model* model : scene->models())
                model->releasePhone(phones->isUdpRunning(), phones->isUsbmuxRunning());
    };
    connect(mobileManager, &MobileManager::udpStatusChanged, core, releasePhones);
    connect(mobileManager, &MobileManager::usbmuxStatusChanged, core, releasePhones);

    connect(lipSyncManager, &LipSyncManager::blendWithCameraChanged, core,
            [](bool on) { TrackingTuning::blendWithCamera = on; });
    TrackingTuning::blendWithCamera = lipSyncManager->blendWithCamera();

    QPointer<HotkeysManager> hotkeys = hotkeysManager;
    connect(s, &Settings::backgroundHotkeyChanged, core, [hotkeys](bool on) {
        if (hotkeys)
            hotkeys->setEnabled(on);
    });
    hotkeysManager->setEnabled(s->backgroundHotkey());

    if (ScriptManagerPort* scripts = scriptManager.port) {
        scripts->setEnabled(s->scriptEnabled());
        scripts->setEnabledScriptPaths(s->enabledScriptPaths());
    }
    // A script file dropped into the application scripts folder is loaded at once, and runs
    // only when the user enabled its path before; a file that goes takes its script along.
    QPointer<ScriptManagerPort> scriptPort = scriptManager.port;
    connect(s, &Settings::scriptPathAppended, core, [core, scriptPort](const QString& path) {
        if (!scriptPort)
            return;
        for (Framework::ScriptContext* context : scriptPort->applicationContexts()) {
            if (context->filePath() == path)
                return;
        }
        try {
            auto* context = new Framework::ApplicationScriptContext(nullptr, core);
            context->load(path);
            scriptPort->addContext(context);
        } catch (const std::exception& e) {
            qWarning() << "[VizaCore::scriptPathAppended]" << path << e.what();
        }
    });
    connect(s, &Settings::scriptPathRemoved, core, [scriptPort](const QString& path) {
        if (!scriptPort)
            return;
        qDebug() << "script auto remove" << path;
        scriptPort->removeContext(path);
    });

    mocopiManager->setListening(s->mocopiEnabled());

    connect(spout2Manager, &Spout2::Manager::enabledChanged, s, &Settings::setSpout2Enabled);
    connect(s, &Settings::spout2EnabledChanged, spout2Manager, &Spout2::Manager::setEnabled);
    spout2Manager->setEnabled(s->spout2Enabled());
    connect(syphonManager, &Syphon::Manager::enabledChanged, s, &Settings::setSyphonEnabled);
    connect(s, &Settings::syphonEnabledChanged, syphonManager, &Syphon::Manager::setEnabled);
    syphonManager->setEnabled(s->syphonEnabled());
}

void VizaCore::Impl::wireAi(VizaCore* core)
{
    sttManager->setLanguage(settings->language());
    connect(settings, &Settings::languageChanged, sttManager, &SttManager::setLanguage);

    // The recogniser's model is kept loaded only while an AI character may speak to it.
    QPointer<SttManager> stt = sttManager;
    auto recogniserFollowsAiModel = [core, stt] {
        if (!stt)
            return;
        if (core->aiModel() && stt->hasModel() && SttManager::isSupported())
            stt->preload();
        else
            stt->releaseModel();
    };
    connect(core, &VizaCore::aiModelChanged, sttManager, recogniserFollowsAiModel);
    coreReactions.append(connect(sttManager, &SttManager::modelPresenceChanged, sttManager, recogniserFollowsAiModel));

    connect(aiChatManager, &AiChatManager::turnCompleted, emotionAnalyzer, &EmotionAnalyzer::analyze);
    QPointer<EmotionAnalyzer> analyzer = emotionAnalyzer;
    connect(core, &VizaCore::aiModelChanged, emotionAnalyzer, [core, analyzer] {
        if (analyzer)
            analyzer->setAiCharacterPresent(core->aiModel() != nullptr);
    });

    connect(emotionAnalyzer, &EmotionAnalyzer::classified, core, [core](Framework::EmotionType type) {
        if (Model* ai = core->aiModel())
            ai->setEmotion(static_cast<int>(type));
    });
    connect(emotionAnalyzer, &EmotionAnalyzer::enabledChanged, core, [core, analyzer] {
        if (analyzer && !analyzer->enabled()) {
            if (Model* ai = core->aiModel())
                ai->resetEmotion();
        }
    });

    connect(aiChatManager, &AiChatManager::assistantTextUpdated, subtitleService, &SubtitleService::setText);
}

VizaCore::VizaCore(QNetworkAccessManager* network)
    : QObject(nullptr)
{
    auto impl = std::make_unique<Impl>(this, network);
    d = std::move(impl);

    if (ApiPluginManagerPort* plugins = d->apiPluginManager.port) {
        plugins->bindToSettings(d->settings);
        plugins->bindDownloadManager();
    }
    if (ScriptManagerPort* scripts = d->scriptManager.port)
        scripts->bindDownloadManager();

    wireCollaboration(d->collaborationManager.port);

    connect(this, &VizaCore::modelRemoved, this, [this](ModelId id) {
        if (d && id == d->aiModelId) {
            d->aiModelId = -1;
            emit aiModelChanged();
        }
    });
}

VizaCore::~VizaCore()
{
    Settings* s = d->settings;
    if (s) {
        QList<ApiPluginSetting> plugins;
        if (ApiPluginManagerPort* manager = d->apiPluginManager.port)
            plugins = manager->pluginSettings();
        s->setApiPlugins(plugins);
        if (ScriptManagerPort* scripts = d->scriptManager.port)
            s->setEnabledScriptPaths(scripts->enabledScriptPaths());
        s->setScriptEnabled(Framework::ScriptManager::isEnabled());
    }
    for (const QMetaObject::Connection& connection : std::as_const(d->coreReactions))
        disconnect(connection);
    // Loads still reading on their threads end here, before anything they read goes (the
    // model framework is disposed after the core).
    if (Framework::ModelLoadManager* loads = d->modelLoadManager)
        loads->cancelLoads();
    // The analysis threads end before the trackers they call and the sources they report to.
    finishAnalysisThreads();
    // The file storage client has no parent; it goes with the core. Its users hold it guarded.
    delete d->fileApiManager.data();
    // From here on every accessor reads null; the children go with the QObject base, the scene
    // manager first, without any signal of the core.
    d.reset();
}

#define VIZA_CORE_ACCESSOR(Type, name) \
    Type* VizaCore::name() const { return d ? d->name.data() : nullptr; }

VIZA_CORE_ACCESSOR(Settings, settings)
VIZA_CORE_ACCESSOR(SceneManager, sceneManager)
VIZA_CORE_ACCESSOR(Clipboard, clipboard)
VIZA_CORE_ACCESSOR(FontManager, fontManager)
VIZA_CORE_ACCESSOR(MediaManager, mediaManager)
VIZA_CORE_ACCESSOR(MobileManager, mobileManager)
VIZA_CORE_ACCESSOR(Framework::ModelLoadManager, modelLoadManager)
VIZA_CORE_ACCESSOR(ImageProvider, imageProvider)
VIZA_CORE_ACCESSOR(LipSyncManager, lipSyncManager)
VIZA_CORE_ACCESSOR(OrvenaApiManager, marketApiManager)
VIZA_CORE_ACCESSOR(DownloadManager, downloadManager)
VIZA_CORE_ACCESSOR(UploadManager, uploadManager)
VIZA_CORE_ACCESSOR(MaintenanceTool, maintenanceTool)
VIZA_CORE_ACCESSOR(HotkeysManager, hotkeysManager)
VIZA_CORE_ACCESSOR(MocopiManager, mocopiManager)
VIZA_CORE_ACCESSOR(Spout2::Manager, spout2Manager)
VIZA_CORE_ACCESSOR(Syphon::Manager, syphonManager)
VIZA_CORE_ACCESSOR(AiChatManager, aiChatManager)
VIZA_CORE_ACCESSOR(SttManager, sttManager)
VIZA_CORE_ACCESSOR(EmotionAnalyzer, emotionAnalyzer)
VIZA_CORE_ACCESSOR(SubtitleService, subtitleService)
VIZA_CORE_ACCESSOR(GeneralActions, generalActions)

#undef VIZA_CORE_ACCESSOR

// The managers above the core, as their own types.
CollaborationManager* VizaCore::collaborationManager() const
{
    return d ? d->collaborationManager.get() : nullptr;
}

ApiPluginManager* VizaCore::apiPluginManager() const
{
    return d ? d->apiPluginManager.get() : nullptr;
}

ScriptManager* VizaCore::scriptManager() const
{
    return d ? d->scriptManager.get() : nullptr;
}

ScriptManagerPort* VizaCore::scriptManagerPort() const
{
    return d ? d->scriptManager.port.data() : nullptr;
}

CollaborationManagerPort* VizaCore::collaborationManagerPort() const
{
    return d ? d->collaborationManager.port.data() : nullptr;
}

std::shared_ptr<Framework::FaceTrackingInterface> VizaCore::faceMesh() const
{
    return d ? d->faceMesh : nullptr;
}

std::shared_ptr<Framework::HandsTrackingInterface> VizaCore::hands() const
{
    return d ? d->hands : nullptr;
}

namespace {
// The scenes among the manager's children, in child order, appended to a list the caller keeps.
void appendScenes(const SceneManager* manager, QList<Scene*>& into)
{
    if (!manager)
        return;
    for (QObject* child : manager->children()) {
        auto* scene = qobject_cast<Scene*>(child);
        if (scene && scene->objectName() == QLatin1String("orvena VIZA Scene"))
            into.append(scene);
    }
}
} // namespace

QList<Scene*> VizaCore::scenes() const
{
    QList<Scene*> list;
    appendScenes(sceneManager(), list);
    return list;
}

Item* VizaCore::item(SceneObjectId id) const
{
    for (Scene* s : scenes()) {
        for (Item* candidate : s->items()) {
            QObject* wrapped = candidate->object();
            if (wrapped && candidate->sceneObjectId().id == id.id)
                return candidate;
        }
    }
    return nullptr;
}

Scene* VizaCore::scene(SceneId id) const
{
    for (Scene* s : scenes()) {
        if (s->id() == id)
            return s;
    }
    return nullptr;
}

Scene* VizaCore::currentScene() const
{
    const SceneId id = currentSceneId();
    if (static_cast<quint64>(id) >= 10000)
        return nullptr;
    return scene(id);
}

Model* VizaCore::currentModel() const
{
    Scene* s = currentScene();
    return s ? s->currentModel() : nullptr;
}

Model* VizaCore::currentSceneModel() const
{
    return currentModel();
}

SceneId VizaCore::currentSceneId() const
{
    return d ? d->currentSceneId : -1;
}

void VizaCore::setCurrentSceneId(SceneId id)
{
    if (!d || id == d->currentSceneId)
        return;
    d->currentSceneId = id;
    emit currentSceneChanged(currentScene());
    emit currentModelChanged(currentModel());
}

Model* VizaCore::model(ModelId id) const
{
    for (Scene* s : scenes()) {
        for (Model* m : s->models()) {
            if (static_cast<ModelId>(m->id()) == id)
                return m;
        }
    }
    return nullptr;
}

Model* VizaCore::aiModel() const
{
    if (!d || static_cast<quint64>(d->aiModelId - 10000) > 9999)
        return nullptr;
    return model(d->aiModelId);
}

void VizaCore::setAiModel(Model* model)
{
    if (!d)
        return;
    const ModelId id = model ? static_cast<ModelId>(model->id()) : -1;
    if (id == d->aiModelId)
        return;
    if (model) {
        model->setUsingAi(true);
        if (!model->isUsingAi()) {
            qWarning("Failed to enable AI tracking; not registering as AI model");
            return;
        }
    }
    // The new model takes the source before the old one gives it up.
    if (Model* previous = aiModel(); previous && previous != model)
        previous->setUsingAi(false);
    d->aiModelId = id;
    emit aiModelChanged();
}

void VizaCore::forgetAiModel()
{
    if (!d)
        return;
    d->aiModelId = -1;
    emit aiModelChanged();
}

void VizaCore::quit()
{
    QCoreApplication::quit();
}

void VizaCore::update(qint64 nowNs)
{
    if (!d || d->updateSuspended || d->inFrame)
        return;
    d->inFrame = true;
    const auto frameEnds = qScopeGuard([this] {
        if (d)
            d->inFrame = false;
    });
    Framework::ProfileScope scope(Framework::ProfileQueue::Main);
    // Taken out while walked, so the walk is over this frame's own list.
    QList<Scene*> list = std::move(d->frameScenes);
    list.clear();
    appendScenes(sceneManager(), list);
    if (!list.isEmpty()) {
        ScriptManagerPort* scripts = scriptManagerPort();
        if (scripts)
            scripts->applicationUpdate();
        for (Scene* s : std::as_const(list)) {
            // One scene's failure must not stop the frame of the others.
            try {
                s->update(nowNs);
            } catch (const std::exception& e) {
                qWarning() << "[VizaCore::update] scene" << s->id() << "failed:" << e.what();
            } catch (...) {
                qWarning() << "[VizaCore::update] scene" << s->id() << "failed";
            }
        }
        if (scripts)
            scripts->paint();
    }
    if (d) {
        d->frameScenes = std::move(list);
        d->displayDelay.updated(nowNs);
    }
    emit updated();
}

DisplayDelay* VizaCore::displayDelay() const
{
    return d ? &d->displayDelay : nullptr;
}

void VizaCore::setUpdateSuspended(bool suspended)
{
    if (d)
        d->updateSuspended = suspended;
}

bool VizaCore::isUpdateSuspended() const
{
    return d && d->updateSuspended;
}

} // namespace Vexalo::Orvena::Viza
