#include "core/settings/SettingsBindings.h"

#include "core/settings/Settings.h"
#include "online/ai/AiChatManager.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/content/DownloadManager.h"
#include "online/stt/SttManager.h"
#include "online/stt/SubtitleService.h"
#include "plugin/ApiPluginManager.h"
#include "tracking/audio/LipSyncManager.h"

namespace Vexalo::Orvena::Viza {

void bindDownloadManager(Settings* settings, DownloadManager* downloads)
{
    // New catalogues and installed content make the content lists look again; the lists come
    // with the content library, so there is nothing to refresh yet.
    Q_UNUSED(settings);
    Q_UNUSED(downloads);
}

void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync)
{
    if (!settings || !lipSync)
        return;
    QObject::connect(lipSync, &LipSyncManager::lipSyncEnabledChanged, settings, &Settings::setLipSyncEnabled);
    QObject::connect(lipSync, &LipSyncManager::inputDeviceIdChanged, settings, &Settings::setLipSyncDeviceId);
    QObject::connect(lipSync, &LipSyncManager::scaleChanged, settings, &Settings::setLipSyncScale);
    QObject::connect(lipSync, &LipSyncManager::thresholdChanged, settings, &Settings::setLipSyncThreshold);
    QObject::connect(lipSync, &LipSyncManager::blendWithCameraChanged, settings,
                     &Settings::setLipSyncBlendWithCamera);
    lipSync->setInputDeviceId(settings->lipSyncDeviceId());
    lipSync->setScale(settings->lipSyncScale());
    lipSync->setThreshold(settings->lipSyncThreshold());
    lipSync->setBlendWithCamera(settings->lipSyncBlendWithCamera());
    lipSync->setLipSyncEnabled(settings->lipSyncEnabled());
}

void bindSubtitleService(Settings* settings, SubtitleService* subtitles)
{
    if (!settings || !subtitles)
        return;
    QObject::connect(subtitles, &SubtitleService::wsUrlChanged, settings,
                     [settings, subtitles] { settings->setObsWebSocketUrl(subtitles->wsUrl()); });
    subtitles->setWsUrl(settings->obsWebSocketUrl());
}

void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles)
{
    // The AI configuration documents come with the AI chat; nothing is mirrored yet.
    Q_UNUSED(settings);
    Q_UNUSED(chat);
    Q_UNUSED(subtitles);
}

void bindSttManager(Settings* settings, SttManager* stt)
{
    Q_UNUSED(settings);
    Q_UNUSED(stt);
}

void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer)
{
    if (!settings || !analyzer)
        return;
    QObject::connect(analyzer, &EmotionAnalyzer::enabledChanged, settings,
                     [settings, analyzer] { settings->setEmotionAnalysisEnabled(analyzer->isEnabled()); });
    analyzer->setEnabled(settings->emotionAnalysisEnabled());
}

void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins)
{
    if (!settings || !plugins)
        return;
    QObject::connect(plugins, &ApiPluginManager::listeningChanged, settings, &Settings::setPluginApiEnabled);
    QObject::connect(plugins, &ApiPluginManager::portChanged, settings, &Settings::setPluginApiPort);
    for (const ApiPluginSetting& stored : settings->apiPlugins()) {
        ApiPluginRecord record;
        record.token = stored.token;
        record.name = stored.name;
        record.developer = stored.developer;
        record.version = stored.version;
        record.icon = stored.icon;
        record.approved = stored.approved;
        record.enabled = stored.enabled;
        record.autoStart = stored.autoStart;
        record.programPath = stored.programPath;
        record.programHash = stored.programHash;
        record.isTrackingDevice = stored.isTrackingDevice;
        plugins->addPlugin(record);
    }
    plugins->setPort(settings->pluginApiPort());
    if (settings->pluginApiEnabled())
        plugins->setListening(true);
}

} // namespace Vexalo::Orvena::Viza
