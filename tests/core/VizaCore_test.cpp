#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/GeneralActions.h"
#include "actions/Hotkey.h"
#include "actions/HotkeysManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"
#include "keystate/testing/FakeKeyState.h"
#include "app/Clipboard.h"
#include "app/FontManager.h"
#include "app/ImageProvider.h"
#include "app/UploadManager.h"
#include "online/ai/AiChatManager.h"
#include "online/content/DownloadManager.h"
#include "online/market/OrvenaApiManager.h"
#include "online/rooms/CollaborationManager.h"
#include "online/stt/SubtitleService.h"
#include "online/update/MaintenanceTool.h"
#include "output/MediaManager.h"
#include "output/SyphonManager.h"
#include "tracking/audio/LipSyncManager.h"
#include "core/model/Model.h"
#include "framework/loading/ModelLoadManager.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/rooms/NetworkUpdater.h"
#include "online/stt/SttManager.h"
#include "output/Spout2Manager.h"
#include "plugin/ApiPluginManager.h"
#include "script/ScriptManager.h"
#include "tracking/camera/MediaPipeFaceMesh.h"
#include "tracking/mobile/MobileManager.h"
#include "core/settings/SettingsIni.h"
#include <QSettings>
#include <QUdpSocket>
#include "tracking/mobile/MocopiManager.h"
#include "tracking/TrackingTuning.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

// Every manager the core hands out, so a test can walk them all.
QList<QObject*> managersOf(const VizaCore& core)
{
    return {core.sceneManager(),     core.settings(),          core.clipboard(),        core.fontManager(),
            core.mediaManager(),     core.collaborationManager(), core.mobileManager(),  core.imageProvider(),
            core.lipSyncManager(),   core.apiPluginManager(),  core.scriptManager(),    core.marketApiManager(),
            core.downloadManager(),  core.uploadManager(),     core.maintenanceTool(),  core.hotkeysManager(),
            core.mocopiManager(),    core.spout2Manager(),     core.syphonManager(),    core.aiChatManager(),
            core.sttManager(),       core.emotionAnalyzer(),   core.subtitleService(),  core.generalActions()};
}

} // namespace

TEST_F(FullCoreTest, AfterConstructionEveryManagerIsAChildOfTheCoreInTableOrder)
{
    const QList<QObject*> managers = managersOf(*core);
    for (QObject* manager : managers) {
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->parent(), core.get());
    }
    // Children are deleted in creation order: the scene manager first, the settings next, the
    // general actions last of the managers.
    const QObjectList children = core->children();
    EXPECT_EQ(children.indexOf(core->sceneManager()), 0);
    EXPECT_EQ(children.indexOf(core->settings()), 1);
    EXPECT_LT(children.indexOf(core->hotkeysManager()), children.indexOf(core->generalActions()));
    EXPECT_EQ(core->sceneManager()->objectName(), "Scene Manager");
    EXPECT_NE(core->faceMesh(), nullptr);
    EXPECT_NE(core->hands(), nullptr);
    EXPECT_EQ(core->settings()->vizaCore(), core.get());
}

TEST_F(CoreTest, WithoutScenesLookupsAreNullAndTheFrameStillEmitsUpdated)
{
    EXPECT_TRUE(core->scenes().isEmpty());
    EXPECT_EQ(core->currentScene(), nullptr);
    EXPECT_EQ(core->currentModel(), nullptr);
    EXPECT_EQ(core->model(10000), nullptr);
    EXPECT_EQ(core->aiModel(), nullptr);
    EXPECT_EQ(core->currentSceneId(), -1);

    setScripting(core.get(), true);
    QSignalSpy updated(core.get(), &VizaCore::updated);
    QSignalSpy appHook(core->scriptManager(), &Framework::ScriptManager::applicationUpdateEventOccurred);
    QSignalSpy paintHook(core->scriptManager(), &Framework::ScriptManager::paintEventOccurred);
    core->update(1'000'000);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(appHook.count(), 0);
    EXPECT_EQ(paintHook.count(), 0);
    setScripting(core.get(), false);
}

TEST_F(CoreTest, TheAiRepliesAreTheSubtitlesText)
{
    SubtitleService* subtitles = core->subtitleService();
    subtitles->setEnabled(true);
    emit core->aiChatManager()->assistantTextUpdated(QStringLiteral("返事の途中"));
    EXPECT_EQ(subtitles->text(), "返事の途中");
    // The caption is written when the throttle's wait is over.
    const auto shown = [path = subtitles->filePath()] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "返事の途中"; }, 5000));
    // A cleared conversation clears the caption at once.
    emit core->aiChatManager()->assistantTextUpdated(QString());
    EXPECT_EQ(shown(), "");
    subtitles->setEnabled(false);
}

TEST_F(CoreTest, AnAccessorReadsNullOnceItsManagerIsGone)
{
    QPointer<GeneralActions> actions = core->generalActions();
    delete core->hotkeysManager();
    EXPECT_EQ(core->hotkeysManager(), nullptr);
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->hotkeysManager(), nullptr);
    EXPECT_EQ(actions->settings(), core->settings());

    delete core->sceneManager();
    EXPECT_EQ(core->sceneManager(), nullptr);
    EXPECT_TRUE(core->scenes().isEmpty());
    EXPECT_EQ(core->scene(0), nullptr);
    EXPECT_EQ(core->currentScene(), nullptr);
    core->update(1);
}

TEST_F(FullCoreTest, DestructionStoresThePluginsAndScriptsAndEmitsNoSceneSignals)
{
    ApiPluginRecord plugin;
    plugin.token = "t1";
    plugin.name = "Plug";
    plugin.enabled = true;
    core->apiPluginManager()->addPlugin(plugin);
    core->scriptManager()->setEnabledScriptPaths({"/a.js", "/b.js"});
    setScripting(core.get(), true);
    new Scene(core->sceneManager());

    QSignalSpy sceneRemoved(core.get(), &VizaCore::sceneRemoved);
    QSignalSpy modelRemoved(core.get(), &VizaCore::modelRemoved);
    // The scene manager goes first; the settings are still alive then and must already hold
    // what the core copied into them.
    QPointer<Settings> settings = core->settings();
    QList<ApiPluginSetting> storedPlugins;
    QStringList storedPaths;
    bool storedScripting = false;
    bool settingsAliveWhenScenesWent = false;
    QObject::connect(core->sceneManager(), &QObject::destroyed, [&] {
        settingsAliveWhenScenesWent = !settings.isNull();
        if (settings) {
            storedPlugins = settings->apiPlugins();
            storedPaths = settings->enabledScriptPaths();
            storedScripting = settings->scriptEnabled();
        }
    });
    core.reset();
    setScripting(core.get(), false);

    EXPECT_TRUE(settingsAliveWhenScenesWent);
    ASSERT_EQ(storedPlugins.size(), 1);
    EXPECT_EQ(storedPlugins[0].token, "t1");
    EXPECT_TRUE(storedPlugins[0].enabled);
    EXPECT_EQ(storedPaths, (QStringList{"/a.js", "/b.js"}));
    EXPECT_TRUE(storedScripting);
    EXPECT_EQ(sceneRemoved.count(), 0);
    EXPECT_EQ(modelRemoved.count(), 0);
}

TEST_F(FullCoreTest, ManagersDestroyedWithTheCoreSeeItAsGone)
{
    // The children go after the core itself: a manager that still looks for its core then (the
    // settings keep it as a guarded pointer) must find null, never the half-destroyed core.
    QPointer<Settings> settings = core->settings();
    QPointer<ScriptManager> scripts = core->scriptManager();
    bool settingsAlive = false;
    VizaCore* coreSeenBySettings = reinterpret_cast<VizaCore*>(1);
    VizaCore* coreSeenByScripts = reinterpret_cast<VizaCore*>(1);
    QObject::connect(core->sceneManager(), &QObject::destroyed, [&] {
        settingsAlive = !settings.isNull();
        if (settings)
            coreSeenBySettings = settings->vizaCore();
        if (scripts)
            coreSeenByScripts = scripts->vizaCore();
    });
    core.reset();
    EXPECT_TRUE(settingsAlive);
    EXPECT_EQ(coreSeenBySettings, nullptr);
    EXPECT_EQ(coreSeenByScripts, nullptr);
}

TEST_F(CoreTest, ATrackerShareOutlivesTheCore)
{
    std::shared_ptr<Framework::FaceTrackingInterface> face = core->faceMesh();
    auto* mesh = dynamic_cast<MediaPipeFaceMesh*>(face.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->isAdaptiveSamplerEnabled());
    core->settings()->setAdaptiveSamplerEnabled(false);
    EXPECT_FALSE(mesh->isAdaptiveSamplerEnabled());
    core.reset();
    EXPECT_EQ(face->name(), "MediaPipe FaceMesh");
    EXPECT_EQ(face->state(7), 0);
}

TEST_F(CoreTest, CollaborationFrameIntervalIsPublishedAtConstruction)
{
    EXPECT_EQ(NetworkUpdater::frameInterval, std::chrono::milliseconds(33));
}

// Outside a room nothing is shared, and asking to share another model says why it cannot.
TEST_F(FullCoreTest, OutsideARoomNoModelIsSharedAndSharingAnotherIsRefused)
{
    CollaborationManager* room = core->collaborationManager();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->isCollaborating());
    EXPECT_FALSE(room->isParameterSource());
    EXPECT_EQ(room->parameterSourceModelId(), -1);
    EXPECT_THROW(room->startParameterCollaboration(QUrl()), std::invalid_argument);
    try {
        room->startParameterCollaboration(QUrl::fromLocalFile("/tmp/model.model3.json"));
        ADD_FAILURE() << "no error outside a room";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid state");
    }
}

// --- Current scene and signals -------------------------------------------------------------

TEST_F(CoreTest, SettingTheCurrentSceneEmitsSceneThenModelOnlyOnAChange)
{
    auto* first = new Scene(core->sceneManager());
    auto* second = new Scene(core->sceneManager());
    QList<QString> order;
    QList<Scene*> scenesSeen;
    QObject::connect(core.get(), &VizaCore::currentSceneChanged, [&](Scene* s) {
        order.append("scene");
        scenesSeen.append(s);
    });
    QObject::connect(core.get(), &VizaCore::currentModelChanged, [&](Model*) { order.append("model"); });

    core->setCurrentSceneId(second->id());
    EXPECT_EQ(core->currentScene(), second);
    core->setCurrentSceneId(second->id());
    EXPECT_EQ(order, (QList<QString>{"scene", "model"}));
    EXPECT_EQ(scenesSeen, (QList<Scene*>{second}));

    order.clear();
    scenesSeen.clear();
    core->setCurrentSceneId(first->id() + 500);
    EXPECT_EQ(order, (QList<QString>{"scene", "model"}));
    EXPECT_EQ(scenesSeen, (QList<Scene*>{nullptr}));
    EXPECT_EQ(core->currentScene(), nullptr);
}

TEST_F(CoreTest, OnlyIdsBelowTenThousandNameACurrentScene)
{
    auto* s = new Scene(core->sceneManager());
    EXPECT_EQ(core->scene(s->id()), s);
    for (SceneId id : {SceneId(-1), SceneId(10000), SceneId(123456)}) {
        core->setCurrentSceneId(id);
        EXPECT_EQ(core->currentScene(), nullptr) << id;
    }
    core->setCurrentSceneId(s->id());
    EXPECT_EQ(core->currentScene(), s);
}

TEST_F(CoreTest, AReneamedSceneIsNoLongerAScene)
{
    auto* s = new Scene(core->sceneManager());
    auto* other = new Scene(core->sceneManager());
    EXPECT_EQ(core->scenes(), (QList<Scene*>{s, other}));
    s->setObjectName("something else");
    EXPECT_EQ(core->scenes(), (QList<Scene*>{other}));
    EXPECT_EQ(core->scene(s->id()), nullptr);
}

TEST_F(CoreTest, ModelLookupFindsTheFirstMatchInSceneOrderAndSkipsItems)
{
    auto* s = new Scene(core->sceneManager());
    auto* holder = new Model(s, false, s);
    auto* item = new Model(s, true, s);
    EXPECT_EQ(core->model(holder->id()), holder);
    EXPECT_EQ(core->model(item->id()), nullptr);
    EXPECT_EQ(s->models(), (QList<Model*>{holder}));
    EXPECT_EQ(holder->vizaCore(), core.get());
}

// --- Frame update ---------------------------------------------------------------------------

namespace {
// A scene that records its frames (and can fail one), so the core's frame can be observed.
class RecordingScene : public Scene
{
public:
    RecordingScene(QObject* parent, QStringList* log, bool fails = false)
        : Scene(parent)
        , log(log)
        , fails(fails)
    {
    }
    void update(qint64 nowNs) override
    {
        log->append(QStringLiteral("scene %1 @%2").arg(id()).arg(nowNs));
        if (fails)
            throw std::runtime_error("broken scene");
    }

private:
    QStringList* log;
    bool fails;
};
} // namespace

TEST_F(FullCoreTest, OneFrameRunsTheHooksAroundEverySceneInOrderWithOneTime)
{
    setScripting(core.get(), true);
    QStringList log;
    auto* first = new RecordingScene(core->sceneManager(), &log);
    auto* second = new RecordingScene(core->sceneManager(), &log);
    QObject::connect(core->scriptManager(), &Framework::ScriptManager::applicationUpdateEventOccurred,
                     [&] { log.append("app update"); });
    QObject::connect(core->scriptManager(), &Framework::ScriptManager::paintEventOccurred,
                     [&] { log.append("paint"); });
    QObject::connect(core.get(), &VizaCore::updated, [&] { log.append("updated"); });

    core->update(16'666'667);
    setScripting(core.get(), false);
    EXPECT_EQ(log, (QStringList{"app update", QString("scene %1 @16666667").arg(first->id()),
                                QString("scene %1 @16666667").arg(second->id()), "paint", "updated"}));
}

// A script's update that opens a dialog runs the event loop, whose next tick asks for a frame
// inside the one under way: that one is skipped, and the frame after it runs whole.
TEST_F(FullCoreTest, AFrameAskedForInsideAFrameIsSkipped)
{
    setScripting(core.get(), true);
    QStringList log;
    auto* scene = new RecordingScene(core->sceneManager(), &log);
    bool nested = true;
    QObject::connect(core->scriptManager(), &Framework::ScriptManager::applicationUpdateEventOccurred, [&] {
        if (std::exchange(nested, false))
            core->update(1);
    });
    QSignalSpy updated(core.get(), &VizaCore::updated);
    core->update(2);
    core->update(3);
    setScripting(core.get(), false);
    EXPECT_EQ(log, (QStringList{QString("scene %1 @2").arg(scene->id()), QString("scene %1 @3").arg(scene->id())}));
    EXPECT_EQ(updated.count(), 2);
}

TEST_F(CoreTest, ScriptHooksStayQuietWhileScriptingIsOff)
{
    QStringList log;
    new RecordingScene(core->sceneManager(), &log);
    QSignalSpy appHook(core->scriptManager(), &Framework::ScriptManager::applicationUpdateEventOccurred);
    QSignalSpy updated(core.get(), &VizaCore::updated);
    core->update(5);
    EXPECT_EQ(appHook.count(), 0);
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(CoreTest, ASuspendedFrameDoesNothingUntilResumed)
{
    QStringList log;
    new RecordingScene(core->sceneManager(), &log);
    QSignalSpy updated(core.get(), &VizaCore::updated);
    core->setUpdateSuspended(true);
    core->update(1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(updated.count(), 0);
    core->setUpdateSuspended(false);
    core->update(2);
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(CoreTest, AFailingSceneDoesNotStopTheFrame)
{
    QStringList log;
    new RecordingScene(core->sceneManager(), &log, true);
    new RecordingScene(core->sceneManager(), &log);
    QSignalSpy updated(core.get(), &VizaCore::updated);
    EXPECT_NO_THROW(core->update(3));
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(updated.count(), 1);
}

// --- Wiring to the settings ---------------------------------------------------------------

TEST_F(CoreTest, SettingsDriveTheManagersAndManagersWriteBack)
{
    Settings* s = core->settings();
    // Stored defaults were applied at once.
    EXPECT_TRUE(core->hotkeysManager()->isEnabled());
    s->setBackgroundHotkey(false);
    EXPECT_FALSE(core->hotkeysManager()->isEnabled());

    EXPECT_FALSE(core->spout2Manager()->enabled());
    s->setSpout2Enabled(true);
    EXPECT_TRUE(core->spout2Manager()->enabled());
    core->spout2Manager()->setEnabled(false);
    EXPECT_FALSE(s->spout2Enabled());

    EXPECT_FALSE(core->mocopiManager()->isListening());
    EXPECT_EQ(core->sttManager()->language(), s->language());
    s->setLanguageIndex(3);
    EXPECT_EQ(core->sttManager()->language(), "ko");
}

// The desktop's key state, scripted, under the core's global poll.
struct ScriptedDesktop
{
    std::shared_ptr<platform::keystate::FakeKeyState> keys = std::make_shared<platform::keystate::FakeKeyState>();
    ScriptedDesktop() { Vexalo::Orvena::KeyEvent::Windows::NativeKeyEventHandler::setKeyStateSource(keys); }
    ~ScriptedDesktop() { Vexalo::Orvena::KeyEvent::Windows::NativeKeyEventHandler::setKeyStateSource({}); }
};

TEST_F(CoreTest, TheBackgroundHotkeySettingStartsAndStopsTheGlobalPoll)
{
    ScriptedDesktop desktop;
    Settings* s = core->settings();
    HotkeysManager* hotkeys = core->hotkeysManager();
    QObject owner;
    Hotkey* k = hotkeys->registerHotkey(Qt::Key_K, &owner);
    QSignalSpy fired(k, &Hotkey::pressed);
    QSignalSpy polling(hotkeys, &HotkeysManager::nativeEventEnabledChanged);

    s->setBackgroundHotkey(false);
    s->setBackgroundHotkey(true);
    EXPECT_TRUE(hotkeys->nativeEventEnabled());
    desktop.keys->hold({{platform::keystate::fakecode::K}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 1; }, 2000));

    s->setBackgroundHotkey(false);
    EXPECT_FALSE(hotkeys->nativeEventEnabled());
    ASSERT_FALSE(polling.isEmpty());
    EXPECT_FALSE(polling.last().at(0).toBool());
    const int reads = desktop.keys->reads();
    QTest::qWait(50);
    EXPECT_EQ(desktop.keys->reads(), reads);
}

TEST_F(CoreTest, ThePhoneServerAndTheSettingsFollowEachOther)
{
    Settings* s = core->settings();
    MobileManager* phone = core->mobileManager();
    EXPECT_EQ(phone->udpPort(), 54321);
    EXPECT_FALSE(phone->isUdpRunning());

    // A port that settings.ini may hold but no socket can take is refused and shown as before.
    s->setPort(70000);
    EXPECT_EQ(phone->udpPort(), 54321);
    EXPECT_EQ(s->port(), 54321);
    s->setPort(0);
    EXPECT_EQ(s->port(), 54321);

    // The asked-for port is taken by another program: this run uses one the system picks, and
    // the settings, in memory and in their file, keep the user's port for the next start.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    const int busy = holder.localPort();
    s->setPort(busy);
    EXPECT_EQ(phone->udpPort(), busy);
    s->setWifiMobileEnabled(true);
    EXPECT_TRUE(phone->isUdpRunning());
    EXPECT_EQ(phone->udpStatus(), MobileManager::Running);
    EXPECT_NE(phone->udpPort(), busy);
    EXPECT_EQ(s->port(), busy);
    s->save();
    EXPECT_EQ(QSettings(settingsIniPath(), QSettings::IniFormat).value("port").toInt(), busy);

    // A port change while the server runs is refused and the asked-for port is shown again.
    s->setPort(40000);
    EXPECT_EQ(s->port(), busy);
    EXPECT_EQ(phone->requestedUdpPort(), busy);

    phone->stopUdp();
    EXPECT_FALSE(s->wifiMobileEnabled());
    EXPECT_EQ(phone->udpPort(), busy);
    s->setPort(40000);
    EXPECT_EQ(phone->udpPort(), 40000);

    s->setUsbMobileEnabled(true);
    EXPECT_TRUE(phone->isUsbmuxRunning());
    phone->setUdpBeaconEnabled(true);
    EXPECT_TRUE(s->wifiMobileBeaconEnabled());
    s->setWifiMobileBeaconEnabled(false);
    EXPECT_FALSE(phone->isUdpBeaconEnabled());
}

TEST_F(CoreTest, TheEmotionAnalyserHearsWhetherAnAiCharacterIsPresent)
{
    EXPECT_FALSE(core->emotionAnalyzer()->isAiCharacterPresent());
    emit core->aiModelChanged();
    EXPECT_FALSE(core->emotionAnalyzer()->isAiCharacterPresent());
    EXPECT_FALSE(core->sttManager()->isModelLoaded());
}

TEST_F(CoreTest, TrackingTuningFollowsTheSettings)
{
    using Framework::TrackingTuning;
    Settings* s = core->settings();
    EXPECT_EQ(TrackingTuning::inputCorrectionLevel, s->inputCorrectionLevel());
    s->setInputCorrectionLevel(40);
    EXPECT_EQ(TrackingTuning::inputCorrectionLevel, 40);

    // The blink-sync range is published only while blink sync is on.
    s->setBlinkSyncEnabled(false);
    EXPECT_EQ(TrackingTuning::blinkSyncRange, 0.0f);
    s->setBlinkSyncRange(0.3f);
    EXPECT_EQ(TrackingTuning::blinkSyncRange, 0.0f);
    s->setBlinkSyncEnabled(true);
    EXPECT_FLOAT_EQ(TrackingTuning::blinkSyncRange, 0.3f);

    s->setAutoBlinkFrequency(0.8f);
    EXPECT_EQ(TrackingTuning::autoBlinkFrequency, 0.0f);
    s->setAutoBlinkEnabled(true);
    EXPECT_FLOAT_EQ(TrackingTuning::autoBlinkFrequency, 0.8f);

    s->setAutoBlinkIfNoTracking(true);
    EXPECT_TRUE(TrackingTuning::autoBlinkIfNoTracking);
    core->lipSyncManager()->setBlendWithCamera(true);
    EXPECT_TRUE(TrackingTuning::blendWithCamera);
    // The settings follow the manager, since they keep its state across runs.
    EXPECT_TRUE(s->lipSyncBlendWithCamera());
}

TEST_F(CoreTest, EveryModelLoadGoesThroughTheCoresLoadManager)
{
    Framework::ModelLoadManager* manager = core->modelLoadManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Model::modelLoadManager(), manager);
    const QObjectList children = core->children();
    EXPECT_LT(children.indexOf(core->mobileManager()), children.indexOf(manager));
    EXPECT_LT(children.indexOf(manager), children.indexOf(core->lipSyncManager()));
    core.reset();
    EXPECT_EQ(Model::modelLoadManager(), nullptr);
}
