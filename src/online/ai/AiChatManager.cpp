#include "online/ai/AiChatManager.h"

#include <algorithm>
#include <cmath>

#include <QNetworkAccessManager>
#include <QSignalBlocker>

#include "core/settings/Settings.h"
#include "online/stt/SubtitleService.h"
#include "online/voice/VoiceOrchestrator.h"
#include "online/voice/VvmDownloader.h"

namespace Vexalo::Orvena::Viza {

AiChatManager::AiChatManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      networkManager(network),
      orchestrator(new VoiceOrchestrator(this)),
      downloader(new VvmDownloader(network, this))
{
    setObjectName(QStringLiteral("AI Chat Manager"));
    orchestrator->setVolume(volume);
    orchestrator->setSpeedScale(speed);
    connect(orchestrator, &VoiceOrchestrator::speechStarted, this, &AiChatManager::speechStarted);
    connect(orchestrator, &VoiceOrchestrator::speechFinished, this, &AiChatManager::speechFinished);
    // Voice data that has just arrived opens the engine at once.
    connect(downloader, &VvmDownloader::modelInstalledChanged, orchestrator,
            [this] { orchestrator->ensureInitialized(); });
}

AiChatManager::~AiChatManager() = default;

QString AiChatManager::defaultSystemPrompt()
{
    return QStringLiteral("# 設定\n"
                          "- あなたは配信中の話し相手となるAIアシスタントです。\n"
                          "- あなたは配信者の相棒として会話を盛り上げます。\n"
                          "\n"
                          "# 性格\n"
                          "- リスナーが見ていることを意識して、明るく親しみやすく振る舞ってください。\n"
                          "\n"
                          "# 応答規則\n"
                          "- 返答は基本1〜3文で簡潔に、テンポよく行ってください。\n"
                          "- 話しすぎず、配信者が返しやすいように会話を広げてください。\n"
                          "- 差別、誹謗中傷、性的表現、暴力、個人情報、政治・宗教などのセンシティブな話題には触れず、"
                          "深掘りしないでください。\n");
}

QString AiChatManager::baseUrl() const
{
    return url;
}

void AiChatManager::setBaseUrl(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed == url)
        return;
    url = trimmed;
    emit baseUrlChanged();
}

QString AiChatManager::modelName() const
{
    return model;
}

void AiChatManager::setModelName(const QString& name)
{
    if (name == model)
        return;
    model = name;
    emit modelNameChanged();
}

QString AiChatManager::systemPrompt() const
{
    return customPrompt ? *customPrompt : defaultSystemPrompt();
}

std::optional<QString> AiChatManager::customSystemPrompt() const
{
    return customPrompt;
}

void AiChatManager::setSystemPrompt(const QString& prompt)
{
    if (prompt == systemPrompt())
        return;
    if (prompt == defaultSystemPrompt())
        customPrompt.reset();
    else if (prompt.trimmed().isEmpty())
        customPrompt = QString();
    else
        customPrompt = prompt;
    emit systemPromptChanged();
}

bool AiChatManager::ttsEnabled() const
{
    return tts;
}

void AiChatManager::setTtsEnabled(bool on)
{
    if (on == tts)
        return;
    tts = on;
    if (on)
        orchestrator->ensureInitialized();
    else
        orchestrator->stop();
    emit ttsEnabledChanged();
}

float AiChatManager::ttsVolume() const
{
    return volume;
}

void AiChatManager::setTtsVolume(float value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == volume)
        return;
    volume = value;
    orchestrator->setVolume(value);
    emit ttsVolumeChanged();
}

int AiChatManager::ttsStyleId() const
{
    return styleId;
}

void AiChatManager::setTtsStyleId(int id)
{
    if (id == styleId)
        return;
    styleId = id;
    if (id >= 0)
        orchestrator->setStyleId(id);
    emit ttsStyleIdChanged();
}

float AiChatManager::ttsSpeed() const
{
    return speed;
}

void AiChatManager::setTtsSpeed(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.5f, 2.0f);
    if (value == speed)
        return;
    speed = value;
    orchestrator->setSpeedScale(value);
    emit ttsSpeedChanged();
}

QString AiChatManager::ttsOutputDeviceId() const
{
    return outputDeviceId;
}

void AiChatManager::setTtsOutputDeviceId(const QString& id)
{
    if (id == outputDeviceId)
        return;
    outputDeviceId = id;
    orchestrator->setOutputDeviceId(id);
    emit ttsOutputDeviceIdChanged();
}

bool AiChatManager::runawayGuardEnabled() const
{
    return runawayGuard;
}

void AiChatManager::setRunawayGuardEnabled(bool on)
{
    if (on == runawayGuard)
        return;
    runawayGuard = on;
    emit runawayGuardEnabledChanged();
}

int AiChatManager::runawayGuardMinutes() const
{
    return runawayMinutes;
}

void AiChatManager::setRunawayGuardMinutes(int minutes)
{
    minutes = std::max(minutes, 1);
    if (minutes == runawayMinutes)
        return;
    runawayMinutes = minutes;
    emit runawayGuardMinutesChanged();
}

bool AiChatManager::roundTripLimitEnabled() const
{
    return roundTripLimitOn;
}

void AiChatManager::setRoundTripLimitEnabled(bool on)
{
    if (on == roundTripLimitOn)
        return;
    roundTripLimitOn = on;
    emit roundTripLimitEnabledChanged();
}

int AiChatManager::roundTripLimit() const
{
    return roundTrips;
}

void AiChatManager::setRoundTripLimit(int limit)
{
    limit = std::max(limit, 1);
    if (limit == roundTrips)
        return;
    roundTrips = limit;
    emit roundTripLimitChanged();
}

bool AiChatManager::summarizeEnabled() const
{
    return summarize;
}

void AiChatManager::setSummarizeEnabled(bool on)
{
    if (on == summarize)
        return;
    summarize = on;
    emit summarizeEnabledChanged();
}

int AiChatManager::summarizeInterval() const
{
    return summaryInterval;
}

void AiChatManager::setSummarizeInterval(int turns)
{
    turns = std::max(turns, 4);
    if (turns == summaryInterval)
        return;
    summaryInterval = turns;
    emit summarizeIntervalChanged();
}

AiUserProfile AiChatManager::profile() const
{
    return userProfile;
}

void AiChatManager::setProfile(const AiUserProfile& profile)
{
    userProfile = profile;
    emit profileChanged();
}

VoiceOrchestrator* AiChatManager::voiceOrchestrator() const
{
    return orchestrator;
}

VvmDownloader* AiChatManager::vvmDownloader() const
{
    return downloader;
}

void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles)
{
    if (!settings || !chat || !subtitles)
        return;

    auto saveConfig = [settings, chat, subtitles] {
        AiConfig c;
        c.baseUrl = chat->baseUrl();
        c.modelName = chat->modelName();
        c.systemPrompt = chat->customSystemPrompt();
        c.ttsEnabled = chat->ttsEnabled();
        c.ttsVolume = chat->ttsVolume();
        c.ttsStyleId = chat->ttsStyleId();
        c.ttsSpeed = chat->ttsSpeed();
        c.ttsOutputDeviceId = chat->ttsOutputDeviceId();
        c.subtitleEnabled = subtitles->isEnabled();
        c.subtitleMode = subtitles->modeName();
        c.subtitleSourceName = subtitles->sourceName();
        c.subtitleFileName = subtitles->baseName();
        c.runawayGuardEnabled = chat->runawayGuardEnabled();
        c.runawayGuardMinutes = chat->runawayGuardMinutes();
        c.roundTripLimitEnabled = chat->roundTripLimitEnabled();
        c.roundTripLimit = chat->roundTripLimit();
        c.summarizeEnabled = chat->summarizeEnabled();
        c.summarizeInterval = chat->summarizeInterval();
        settings->setAiConfig(aiConfigToJson(c));
    };
    for (auto signal : {&AiChatManager::baseUrlChanged, &AiChatManager::modelNameChanged,
                        &AiChatManager::systemPromptChanged, &AiChatManager::ttsEnabledChanged,
                        &AiChatManager::ttsVolumeChanged, &AiChatManager::ttsStyleIdChanged,
                        &AiChatManager::ttsSpeedChanged, &AiChatManager::ttsOutputDeviceIdChanged})
        QObject::connect(chat, signal, settings, saveConfig);
    for (auto signal : {&SubtitleService::enabledChanged, &SubtitleService::modeChanged,
                        &SubtitleService::sourceNameChanged, &SubtitleService::baseNameChanged})
        QObject::connect(subtitles, signal, settings, saveConfig);
    for (auto signal : {&AiChatManager::runawayGuardEnabledChanged, &AiChatManager::runawayGuardMinutesChanged,
                        &AiChatManager::roundTripLimitEnabledChanged, &AiChatManager::roundTripLimitChanged,
                        &AiChatManager::summarizeEnabledChanged, &AiChatManager::summarizeIntervalChanged})
        QObject::connect(chat, signal, settings, saveConfig);
    QObject::connect(chat, &AiChatManager::profileChanged, settings,
                     [settings, chat] { settings->setAiUserProfile(aiUserProfileToJson(chat->profile())); });

    const AiConfig config = aiConfigFromJson(settings->aiConfig());
    const QSignalBlocker quietChat(chat);
    const QSignalBlocker quietSubtitles(subtitles);
    chat->setBaseUrl(config.baseUrl);
    chat->setModelName(config.modelName);
    if (config.systemPrompt)
        chat->setSystemPrompt(*config.systemPrompt);
    chat->setTtsEnabled(config.ttsEnabled);
    chat->setTtsVolume(config.ttsVolume);
    if (config.ttsStyleId >= 0)
        chat->setTtsStyleId(config.ttsStyleId);
    chat->setTtsSpeed(config.ttsSpeed);
    chat->setTtsOutputDeviceId(config.ttsOutputDeviceId);
    chat->setProfile(aiUserProfileFromJson(settings->aiUserProfile()));
    chat->setRunawayGuardEnabled(config.runawayGuardEnabled);
    chat->setRunawayGuardMinutes(config.runawayGuardMinutes);
    chat->setRoundTripLimitEnabled(config.roundTripLimitEnabled);
    chat->setRoundTripLimit(config.roundTripLimit);
    chat->setSummarizeEnabled(config.summarizeEnabled);
    chat->setSummarizeInterval(config.summarizeInterval);
    subtitles->setBaseName(config.subtitleFileName);
    subtitles->setSourceName(config.subtitleSourceName);
    subtitles->setModeName(config.subtitleMode);
    subtitles->setEnabled(config.subtitleEnabled);
}

} // namespace Vexalo::Orvena::Viza
