#include "qml/ai/AiChatContext.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/settings/Settings.h"
#include "online/ai/AiChatHistoryModel.h"
#include "online/ai/AiChatManager.h"
#include "online/ai/LlmClient.h"
#include "online/voice/VvmDownloader.h"

namespace Vexalo::Orvena::Viza::Qml {

AiChatContext::AiChatContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
    setObjectName(QStringLiteral("AI Chat"));
    manager = core ? core->aiChatManager() : nullptr;
    devices = new QMediaDevices(this);

    if (core) {
        connect(core, &VizaCore::aiModelChanged, this, &AiChatContext::aiModelIconSourceChanged);
        connect(core, &VizaCore::aiModelChanged, this, &AiChatContext::followAiModel);
        followAiModel();
    }
    AiChatManager* m = manager;
    if (m) {
        connect(m, &AiChatManager::busyChanged, this, &AiChatContext::busyChanged);
        connect(m, &AiChatManager::baseUrlChanged, this, &AiChatContext::baseUrlChanged);
        connect(m, &AiChatManager::modelNameChanged, this, &AiChatContext::modelNameChanged);
        connect(m, &AiChatManager::apiKeyChanged, this, &AiChatContext::apiKeyChanged);
        connect(m, &AiChatManager::connectionStatusChanged, this, &AiChatContext::connectionStatusChanged);
        connect(m, &AiChatManager::systemPromptChanged, this, &AiChatContext::systemPromptChanged);
        connect(m, &AiChatManager::profileChanged, this, &AiChatContext::profileChanged);
        connect(m, &AiChatManager::ttsEnabledChanged, this, &AiChatContext::ttsEnabledChanged);
        connect(m, &AiChatManager::ttsVolumeChanged, this, &AiChatContext::ttsVolumeChanged);
        connect(m, &AiChatManager::ttsSpeedChanged, this, &AiChatContext::ttsSpeedChanged);
        connect(m, &AiChatManager::ttsOutputDeviceIdChanged, this, &AiChatContext::ttsOutputDeviceIndexChanged);
    }
    connect(devices, &QMediaDevices::audioOutputsChanged, this, [this] {
        emit ttsOutputDeviceListChanged();
        emit ttsOutputDeviceIndexChanged();
    });
    // Queued: the default speaker's name is read again once the new translation is installed.
    if (Settings* settings = core ? core->settings() : nullptr)
        connect(settings, &Settings::languageChanged, this, &AiChatContext::ttsOutputDeviceListChanged,
                Qt::QueuedConnection);
    if (m) {
        connect(m, &AiChatManager::ttsStyleIdChanged, this, &AiChatContext::ttsStyleIdChanged);
        connect(m, &AiChatManager::voiceStylesChanged, this, &AiChatContext::voiceStylesChanged);
        connect(m, &AiChatManager::voicevoxDownloadStateChanged, this, &AiChatContext::voicevoxDownloadStateChanged);
        connect(m, &AiChatManager::voicevoxDownloadProgressChanged, this,
                &AiChatContext::voicevoxDownloadProgressChanged);
        connect(m, &AiChatManager::voicevoxModelInstalledChanged, this, &AiChatContext::voicevoxModelInstalledChanged);
        connect(m, &AiChatManager::errorOccurred, this,
                [this](Llm::Error kind, int status) { setErrorText(errorMessage(kind, status)); });
        connect(m, &AiChatManager::summarizeEnabledChanged, this, &AiChatContext::summarizeEnabledChanged);
        connect(m, &AiChatManager::summarizeIntervalChanged, this, &AiChatContext::summarizeIntervalChanged);
        connect(m, &AiChatManager::runawayGuardEnabledChanged, this, &AiChatContext::runawayGuardEnabledChanged);
        connect(m, &AiChatManager::runawayGuardMinutesChanged, this, &AiChatContext::runawayGuardMinutesChanged);
        connect(m, &AiChatManager::roundTripLimitEnabledChanged, this, &AiChatContext::roundTripLimitEnabledChanged);
        connect(m, &AiChatManager::roundTripLimitChanged, this, &AiChatContext::roundTripLimitChanged);
        connect(m, &AiChatManager::roundTripCountChanged, this, &AiChatContext::roundTripCountChanged);
        connect(m, &AiChatManager::roundTripLimitReached, this, &AiChatContext::roundTripLimitReached);
    }
}

AiChatContext::~AiChatContext() = default;

VizaCore* AiChatContext::liveCore() const
{
    return core;
}

QString AiChatContext::errorMessage(Llm::Error kind, int status)
{
    switch (kind) {
    case Llm::Error::InvalidUrl:
        return tr("接続先 URL が不正です");
    case Llm::Error::InsecureUrl:
        return tr("API キーを使用する場合は https の接続先を指定してください");
    case Llm::Error::RequestFailed:
        return tr("通信に失敗しました。接続先 URL・モデル名・API キーをご確認ください");
    case Llm::Error::Timeout:
        return tr("応答がタイムアウトしました");
    case Llm::Error::EmptyResponse:
        return tr("応答が空でした");
    case Llm::Error::ResponseTooLong:
        return tr("応答が長すぎるため途中で打ち切りました");
    case Llm::Error::Redirected:
        return tr("接続先が別の URL へ転送しようとしたため中止しました。接続先 URL をご確認ください");
    case Llm::Error::ServerError:
        return status > 0 ? tr("接続先のサーバーでエラーが発生しました（HTTP %1）").arg(status)
                          : tr("接続先のサーバーでエラーが発生しました");
    case Llm::Error::KeyRefused:
        return tr("API キーが受け付けられませんでした。API キーをご確認ください");
    case Llm::Error::Unreachable:
        return tr("接続先に接続できませんでした。接続先 URL をご確認ください");
    case Llm::Error::UnreadableResponse:
        return tr("応答を読み取れませんでした");
    }
    return tr("不明なエラーが発生しました");
}

void AiChatContext::setErrorText(const QString& text)
{
    if (error == text)
        return;
    error = text;
    emit errorTextChanged();
}

QAbstractListModel* AiChatContext::messages() const
{
    return manager->historyModel();
}

QUrl AiChatContext::aiModelIconSource() const
{
    const Model* model = core ? core->aiModel() : nullptr;
    return model ? model->iconUrl() : QUrl();
}

bool AiChatContext::otherTrackingDrivesAiModel() const
{
    const Model* model = core ? core->aiModel() : nullptr;
    return model && !model->isUsingAi() && model->trackingSourceType() != AbstractTrackingSource::None;
}

void AiChatContext::followAiModel()
{
    disconnect(aiModelSource);
    if (Model* model = core ? core->aiModel() : nullptr)
        aiModelSource =
            connect(model, &Model::trackingTypeChanged, this, &AiChatContext::otherTrackingDrivesAiModelChanged);
    emit otherTrackingDrivesAiModelChanged();
}

QString AiChatContext::baseUrl() const
{
    return manager->baseUrl();
}
void AiChatContext::setBaseUrl(const QString& url)
{
    manager->setBaseUrl(url);
}
QString AiChatContext::modelName() const
{
    return manager->modelName();
}
void AiChatContext::setModelName(const QString& name)
{
    manager->setModelName(name);
}
QString AiChatContext::apiKey() const
{
    return manager->apiKey();
}
void AiChatContext::setApiKey(const QString& key)
{
    manager->setApiKey(key);
}
QString AiChatContext::connectionStatus() const
{
    return manager->connectionStatus();
}
QString AiChatContext::systemPrompt() const
{
    return manager->systemPrompt();
}
void AiChatContext::setSystemPrompt(const QString& prompt)
{
    manager->setSystemPrompt(prompt);
}
QString AiChatContext::profileNickname() const
{
    return manager->profileNickname();
}
void AiChatContext::setProfileNickname(const QString& text)
{
    manager->setProfileNickname(text);
}
QString AiChatContext::profileLikes() const
{
    return manager->profileLikes();
}
void AiChatContext::setProfileLikes(const QString& text)
{
    manager->setProfileLikes(text);
}
QString AiChatContext::profileDislikes() const
{
    return manager->profileDislikes();
}
void AiChatContext::setProfileDislikes(const QString& text)
{
    manager->setProfileDislikes(text);
}
QString AiChatContext::profileHobbies() const
{
    return manager->profileHobbies();
}
void AiChatContext::setProfileHobbies(const QString& text)
{
    manager->setProfileHobbies(text);
}
QVariantList AiChatContext::profileCustomFields() const
{
    return manager->profileCustomFields();
}
bool AiChatContext::busy() const
{
    return manager->busy();
}
QString AiChatContext::errorText() const
{
    return error;
}
bool AiChatContext::ttsAvailable() const
{
    return manager->ttsAvailable();
}
bool AiChatContext::ttsEnabled() const
{
    return manager->ttsEnabled();
}
void AiChatContext::setTtsEnabled(bool on)
{
    manager->setTtsEnabled(on);
}
float AiChatContext::ttsVolume() const
{
    return manager->ttsVolume();
}
void AiChatContext::setTtsVolume(float volume)
{
    manager->setTtsVolume(volume);
}
float AiChatContext::ttsSpeed() const
{
    return manager->ttsSpeed();
}
void AiChatContext::setTtsSpeed(float speed)
{
    manager->setTtsSpeed(speed);
}

QStringList AiChatContext::ttsOutputDeviceNames() const
{
    QStringList names{tr("既定のスピーカー")};
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        names.append(device.description());
    return names;
}

int AiChatContext::ttsOutputDeviceIndex() const
{
    const QString id = manager->ttsOutputDeviceId();
    if (id.isEmpty())
        return 0;
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        if (QString::fromUtf8(outputs[i].id()) == id)
            return int(i) + 1;
    }
    return 0;
}

void AiChatContext::setTtsOutputDeviceIndex(int index)
{
    if (index <= 0) {
        manager->setTtsOutputDeviceId(QString());
        return;
    }
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    if (index <= outputs.size())
        manager->setTtsOutputDeviceId(QString::fromUtf8(outputs[index - 1].id()));
}

int AiChatContext::ttsStyleId() const
{
    return manager->ttsStyleId();
}

void AiChatContext::setTtsStyleId(int id)
{
    if (id >= 0)
        manager->setTtsStyleId(id);
}

QVariantList AiChatContext::voiceStyles() const
{
    return manager->ttsAvailable() ? manager->voiceStyles() : QVariantList();
}

bool AiChatContext::voicevoxModelInstalled() const
{
    return manager->voicevoxModelInstalled();
}
QString AiChatContext::voicevoxDownloadState() const
{
    return manager->voicevoxDownloadState();
}
QString AiChatContext::voicevoxDownloadError() const
{
    const VvmDownloader* downloader = manager ? manager->vvmDownloader() : nullptr;
    return downloader ? downloader->downloadError() : QString();
}
float AiChatContext::voicevoxDownloadProgress() const
{
    return manager->voicevoxDownloadProgress();
}
bool AiChatContext::summarizeEnabled() const
{
    return manager->summarizeEnabled();
}
void AiChatContext::setSummarizeEnabled(bool on)
{
    manager->setSummarizeEnabled(on);
}
int AiChatContext::summarizeInterval() const
{
    return manager->summarizeInterval();
}
void AiChatContext::setSummarizeInterval(int turns)
{
    manager->setSummarizeInterval(turns);
}
bool AiChatContext::runawayGuardEnabled() const
{
    return manager->runawayGuardEnabled();
}
void AiChatContext::setRunawayGuardEnabled(bool on)
{
    manager->setRunawayGuardEnabled(on);
}
int AiChatContext::runawayGuardMinutes() const
{
    return manager->runawayGuardMinutes();
}
void AiChatContext::setRunawayGuardMinutes(int minutes)
{
    manager->setRunawayGuardMinutes(minutes);
}
bool AiChatContext::roundTripLimitEnabled() const
{
    return manager->roundTripLimitEnabled();
}
void AiChatContext::setRoundTripLimitEnabled(bool on)
{
    manager->setRoundTripLimitEnabled(on);
}
int AiChatContext::roundTripLimit() const
{
    return manager->roundTripLimit();
}
void AiChatContext::setRoundTripLimit(int limit)
{
    manager->setRoundTripLimit(limit);
}
int AiChatContext::roundTripCount() const
{
    return manager->roundTripCount();
}

bool AiChatContext::send(const QString& text)
{
    setErrorText(QString());
    return manager->send(text);
}

void AiChatContext::fetchModels()
{
    manager->fetchModels();
}

bool AiChatContext::isInsecureApiKeyUrl(const QString& url, const QString& apiKey) const
{
    return Llm::isInsecureApiKeyUrl(QUrl(url, QUrl::TolerantMode), apiKey);
}

void AiChatContext::clearConversation()
{
    setErrorText(QString());
    manager->clearConversation();
}

void AiChatContext::resetRoundTripCount()
{
    manager->resetRoundTripCount();
}

void AiChatContext::setProfileCustomField(const QString& key, const QString& value)
{
    manager->setProfileCustomField(key, value);
}

void AiChatContext::removeProfileCustomField(const QString& key)
{
    manager->removeProfileCustomField(key);
}
void AiChatContext::downloadVoicevoxData()
{
    manager->downloadVoicevoxData();
}
void AiChatContext::cancelVoicevoxDownload()
{
    manager->cancelVoicevoxDownload();
}

} // namespace Vexalo::Orvena::Viza::Qml
