#pragma once
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/settings/AiConfig.h"
#include "online/ai/ChatMessage.h"
#include "online/ai/LlmError.h"
#include "online/voice/PhonemeEvent.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Llm {
class LlmChatSession;
}

namespace Vexalo::Orvena::Viza {

class AiChatHistoryModel;
class Settings;
class SubtitleService;
class VoiceOrchestrator;
class VvmDownloader;

// The AI chat: conversation turns with the user's LLM through the chat engine, the bubbles on
// screen, the turns handed to listeners, the spoken answers, and the connection, prompt, profile,
// speech and cost-guard settings. GUI thread only.
class AiChatManager : public QObject
{
    Q_OBJECT
public:
    AiChatManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~AiChatManager() override;

    // The prompt in force while the user has none of their own.
    static QString defaultSystemPrompt();
    // How the chat engine is asked to fold older turns.
    static QString summarizerPrompt();
    // The base URL as the chat engine gets it: no trailing slashes, no "/chat/completions".
    static QString normalizeBaseUrl(const QString& url);
    static QStringList splitProfileList(const QString& text);

    // A turn: false for a blank text or when the round-trip limit is reached.
    bool send(const QString& text);
    void clearConversation();
    void fetchModels();
    bool busy() const;
    AiChatHistoryModel* historyModel() const;

    // QXLIVE_LLM_API_KEY, else the credential store's "orvena VIZA aiApiKey"; read once.
    QString apiKey();
    void setApiKey(const QString& key);
    QString baseUrl() const;
    // Trimmed before it is compared and stored.
    void setBaseUrl(const QString& url);
    QString modelName() const;
    void setModelName(const QString& name);
    // "Disconnected", "Connecting" or "Connected".
    QString connectionStatus() const;
    // The prompt in force, and the user's own prompt when there is one.
    QString systemPrompt() const;
    std::optional<QString> userSystemPrompt() const;
    // The built-in prompt clears the user's own; a blank text is an empty prompt of their own.
    void setSystemPrompt(const QString& prompt);

    AiUserProfile profile() const;
    // Replaces the whole profile; always announced.
    void setProfile(const AiUserProfile& profile);
    QString profileNickname() const;
    QString profileLikes() const;
    QString profileDislikes() const;
    QString profileHobbies() const;
    // Lists typed with ",", "、" or "，" between the items.
    void setProfileNickname(const QString& text);
    void setProfileLikes(const QString& text);
    void setProfileDislikes(const QString& text);
    void setProfileHobbies(const QString& text);
    QVariantList profileCustomFields() const;
    void setProfileCustomField(const QString& key, const QString& value);
    void removeProfileCustomField(const QString& key);

    int roundTripCount() const;
    void resetRoundTripCount();
    // At least 1.
    int roundTripLimit() const;
    void setRoundTripLimit(int limit);
    bool roundTripLimitEnabled() const;
    void setRoundTripLimitEnabled(bool on);
    bool runawayGuardEnabled() const;
    void setRunawayGuardEnabled(bool on);
    // At least 1.
    int runawayGuardMinutes() const;
    void setRunawayGuardMinutes(int minutes);
    bool summarizeEnabled() const;
    void setSummarizeEnabled(bool on);
    // At least 4.
    int summarizeInterval() const;
    void setSummarizeInterval(int turns);

    bool ttsAvailable() const;
    bool ttsEnabled() const;
    void setTtsEnabled(bool on);
    // 0..1.
    float ttsVolume() const;
    void setTtsVolume(float volume);
    // 0.5..2; a value that is no number is ignored.
    float ttsSpeed() const;
    void setTtsSpeed(float speed);
    // -1 while no voice style is chosen.
    int ttsStyleId() const;
    void setTtsStyleId(int id);
    QString ttsOutputDeviceId() const;
    void setTtsOutputDeviceId(const QString& id);
    QVariantList voiceStyles() const;
    void downloadVoicevoxData();
    void cancelVoicevoxDownload();
    QString voicevoxDownloadState() const;
    float voicevoxDownloadProgress() const;
    bool voicevoxModelInstalled() const;

    Llm::LlmChatSession* chatEngine() const;
    VoiceOrchestrator* voiceOrchestrator() const;
    VvmDownloader* vvmDownloader() const;

signals:
    void busyChanged();
    void baseUrlChanged();
    void modelNameChanged();
    void apiKeyChanged();
    void connectionStatusChanged();
    void systemPromptChanged();
    void profileChanged();
    void ttsEnabledChanged();
    void ttsVolumeChanged();
    void ttsOutputDeviceIdChanged();
    void ttsStyleIdChanged();
    void ttsSpeedChanged();
    void voiceStylesChanged();
    void voicevoxDownloadStateChanged();
    void voicevoxDownloadProgressChanged();
    void voicevoxModelInstalledChanged();
    // httpStatus: the status of the server's answer, 0 where none came.
    void errorOccurred(Vexalo::Orvena::Llm::Error error, int httpStatus);
    void requestSent();
    void summarizeEnabledChanged();
    void summarizeIntervalChanged();
    void runawayGuardEnabledChanged();
    void runawayGuardMinutesChanged();
    void roundTripLimitEnabledChanged();
    void roundTripLimitChanged();
    void roundTripCountChanged();
    void roundTripLimitReached();
    void speechStarted(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void speechFinished();
    void turnCompleted(const QList<Vexalo::Orvena::Llm::ChatMessage>& conversation);
    void assistantTextUpdated(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the AI chat's configuration and the user's profile across runs: every change
// of the chat or of the subtitle service is written into the settings' documents, then the
// stored documents reach both, quietly (their signals blocked). Nothing when one is null.
void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
