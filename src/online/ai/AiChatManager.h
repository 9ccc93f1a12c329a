#pragma once
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/settings/AiConfig.h"
#include "online/ai/ChatMessage.h"
#include "online/voice/PhonemeEvent.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;
class SubtitleService;
class VoiceOrchestrator;
class VvmDownloader;

// The AI chat: conversation turns with an LLM and their spoken answers, with the connection,
// prompt, speech and cost-guard settings. This build contacts no LLM; the signals are what the
// core, the settings and the subtitle service follow.
class AiChatManager : public QObject
{
    Q_OBJECT
public:
    AiChatManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~AiChatManager() override;

    // The prompt in force while the user has none of their own.
    static QString defaultSystemPrompt();

    QString baseUrl() const;
    // Trimmed before it is compared and stored.
    void setBaseUrl(const QString& url);
    QString modelName() const;
    void setModelName(const QString& name);
    // The prompt in force, and the user's own prompt when there is one.
    QString systemPrompt() const;
    std::optional<QString> customSystemPrompt() const;
    // The built-in prompt clears the user's own; a blank text is an empty prompt of their own.
    void setSystemPrompt(const QString& prompt);
    bool ttsEnabled() const;
    void setTtsEnabled(bool on);
    // 0..1.
    float ttsVolume() const;
    void setTtsVolume(float volume);
    // -1 while no voice style is chosen.
    int ttsStyleId() const;
    void setTtsStyleId(int id);
    // 0.5..2; a value that is no number is ignored.
    float ttsSpeed() const;
    void setTtsSpeed(float speed);
    QString ttsOutputDeviceId() const;
    void setTtsOutputDeviceId(const QString& id);
    bool runawayGuardEnabled() const;
    void setRunawayGuardEnabled(bool on);
    // At least 1.
    int runawayGuardMinutes() const;
    void setRunawayGuardMinutes(int minutes);
    bool roundTripLimitEnabled() const;
    void setRoundTripLimitEnabled(bool on);
    // At least 1.
    int roundTripLimit() const;
    void setRoundTripLimit(int limit);
    bool summarizeEnabled() const;
    void setSummarizeEnabled(bool on);
    // At least 4.
    int summarizeInterval() const;
    void setSummarizeInterval(int turns);
    AiUserProfile profile() const;
    // Replaces the whole profile; always announced.
    void setProfile(const AiUserProfile& profile);
    // The chat's own speech output and voice data download; their speech signals are relayed
    // as the chat's.
    VoiceOrchestrator* voiceOrchestrator() const;
    VvmDownloader* vvmDownloader() const;

signals:
    void baseUrlChanged();
    void modelNameChanged();
    void systemPromptChanged();
    void profileChanged();
    void ttsEnabledChanged();
    void ttsVolumeChanged();
    void ttsOutputDeviceIdChanged();
    void ttsStyleIdChanged();
    void ttsSpeedChanged();
    void requestSent();
    void summarizeEnabledChanged();
    void summarizeIntervalChanged();
    void runawayGuardEnabledChanged();
    void runawayGuardMinutesChanged();
    void roundTripLimitEnabledChanged();
    void roundTripLimitChanged();
    void speechStarted(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void speechFinished();
    void turnCompleted(const QList<Vexalo::Orvena::Llm::ChatMessage>& conversation);
    void assistantTextUpdated(const QString& text);

private:
    QPointer<QNetworkAccessManager> networkManager;
    QString url;
    QString model;
    std::optional<QString> customPrompt;
    bool tts = false;
    float volume = 0.5f;
    int styleId = -1;
    float speed = 1.0f;
    QString outputDeviceId;
    bool runawayGuard = true;
    int runawayMinutes = 120;
    bool roundTripLimitOn = true;
    int roundTrips = 1500;
    bool summarize = true;
    int summaryInterval = 10;
    AiUserProfile userProfile;
    VoiceOrchestrator* orchestrator;
    VvmDownloader* downloader;
};

// The settings keep the AI chat's configuration and the user's profile across runs: every change
// of the chat or of the subtitle service is written into the settings' documents, then the
// stored documents reach both, quietly (their signals blocked). Nothing when one is null.
void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
