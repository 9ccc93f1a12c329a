#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include "online/ai/LlmError.h"

class QMediaDevices;

namespace Vexalo::Orvena::Viza {
class AiChatManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// What the AI chat and AI settings screens see of the chat: almost everything forwards to the
// live core's chat manager. Its own parts are the last chat error as a translated text, the
// speaker choice as a list of names led by the default speaker, and the AI model's icon.
class AiChatContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* messages READ messages CONSTANT)
    Q_PROPERTY(QUrl aiModelIconSource READ aiModelIconSource NOTIFY aiModelIconSourceChanged)
    // True while another source (a camera, the phone, the microphone) drives the AI model's
    // face: the speech's mouth and the conversation's emotion reach only a face the AI voice
    // drives.
    Q_PROPERTY(bool otherTrackingDrivesAiModel READ otherTrackingDrivesAiModel NOTIFY otherTrackingDrivesAiModelChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl WRITE setBaseUrl NOTIFY baseUrlChanged)
    Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY modelNameChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(QString connectionStatus READ connectionStatus NOTIFY connectionStatusChanged)
    Q_PROPERTY(QString systemPrompt READ systemPrompt WRITE setSystemPrompt NOTIFY systemPromptChanged)
    Q_PROPERTY(QString profileNickname READ profileNickname WRITE setProfileNickname NOTIFY profileChanged)
    Q_PROPERTY(QString profileLikes READ profileLikes WRITE setProfileLikes NOTIFY profileChanged)
    Q_PROPERTY(QString profileDislikes READ profileDislikes WRITE setProfileDislikes NOTIFY profileChanged)
    Q_PROPERTY(QString profileHobbies READ profileHobbies WRITE setProfileHobbies NOTIFY profileChanged)
    Q_PROPERTY(QVariantList profileCustomFields READ profileCustomFields NOTIFY profileChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool ttsAvailable READ ttsAvailable CONSTANT)
    Q_PROPERTY(bool ttsEnabled READ ttsEnabled WRITE setTtsEnabled NOTIFY ttsEnabledChanged)
    Q_PROPERTY(float ttsVolume READ ttsVolume WRITE setTtsVolume NOTIFY ttsVolumeChanged)
    Q_PROPERTY(float ttsSpeed READ ttsSpeed WRITE setTtsSpeed NOTIFY ttsSpeedChanged)
    Q_PROPERTY(QStringList ttsOutputDeviceNames READ ttsOutputDeviceNames NOTIFY ttsOutputDeviceListChanged)
    Q_PROPERTY(int ttsOutputDeviceIndex READ ttsOutputDeviceIndex WRITE setTtsOutputDeviceIndex NOTIFY
                   ttsOutputDeviceIndexChanged)
    Q_PROPERTY(int ttsStyleId READ ttsStyleId WRITE setTtsStyleId NOTIFY ttsStyleIdChanged)
    Q_PROPERTY(QVariantList voiceStyles READ voiceStyles NOTIFY voiceStylesChanged)
    Q_PROPERTY(bool voicevoxModelInstalled READ voicevoxModelInstalled NOTIFY voicevoxModelInstalledChanged)
    Q_PROPERTY(QString voicevoxDownloadState READ voicevoxDownloadState NOTIFY voicevoxDownloadStateChanged)
    Q_PROPERTY(float voicevoxDownloadProgress READ voicevoxDownloadProgress NOTIFY voicevoxDownloadProgressChanged)
    // Why the voice data's last download failed, in the user's words; empty unless it failed.
    Q_PROPERTY(QString voicevoxDownloadError READ voicevoxDownloadError NOTIFY voicevoxDownloadStateChanged)
    Q_PROPERTY(bool summarizeEnabled READ summarizeEnabled WRITE setSummarizeEnabled NOTIFY summarizeEnabledChanged)
    Q_PROPERTY(int summarizeInterval READ summarizeInterval WRITE setSummarizeInterval NOTIFY summarizeIntervalChanged)
    Q_PROPERTY(bool runawayGuardEnabled READ runawayGuardEnabled WRITE setRunawayGuardEnabled NOTIFY
                   runawayGuardEnabledChanged)
    Q_PROPERTY(
        int runawayGuardMinutes READ runawayGuardMinutes WRITE setRunawayGuardMinutes NOTIFY runawayGuardMinutesChanged)
    Q_PROPERTY(bool roundTripLimitEnabled READ roundTripLimitEnabled WRITE setRoundTripLimitEnabled NOTIFY
                   roundTripLimitEnabledChanged)
    Q_PROPERTY(int roundTripLimit READ roundTripLimit WRITE setRoundTripLimit NOTIFY roundTripLimitChanged)
    Q_PROPERTY(int roundTripCount READ roundTripCount NOTIFY roundTripCountChanged)
public:
    explicit AiChatContext(VizaCore* core, QObject* parent = nullptr);
    ~AiChatContext() override;

    VizaCore* liveCore() const;

    QAbstractListModel* messages() const;
    QUrl aiModelIconSource() const;
    bool otherTrackingDrivesAiModel() const;
    QString baseUrl() const;
    void setBaseUrl(const QString& url);
    QString modelName() const;
    void setModelName(const QString& name);
    QString apiKey() const;
    void setApiKey(const QString& key);
    QString connectionStatus() const;
    QString systemPrompt() const;
    void setSystemPrompt(const QString& prompt);
    QString profileNickname() const;
    void setProfileNickname(const QString& text);
    QString profileLikes() const;
    void setProfileLikes(const QString& text);
    QString profileDislikes() const;
    void setProfileDislikes(const QString& text);
    QString profileHobbies() const;
    void setProfileHobbies(const QString& text);
    QVariantList profileCustomFields() const;
    bool busy() const;
    QString errorText() const;
    bool ttsAvailable() const;
    bool ttsEnabled() const;
    void setTtsEnabled(bool on);
    float ttsVolume() const;
    void setTtsVolume(float volume);
    float ttsSpeed() const;
    void setTtsSpeed(float speed);
    QStringList ttsOutputDeviceNames() const;
    int ttsOutputDeviceIndex() const;
    void setTtsOutputDeviceIndex(int index);
    int ttsStyleId() const;
    void setTtsStyleId(int id);
    QVariantList voiceStyles() const;
    bool voicevoxModelInstalled() const;
    QString voicevoxDownloadState() const;
    float voicevoxDownloadProgress() const;
    QString voicevoxDownloadError() const;
    bool summarizeEnabled() const;
    void setSummarizeEnabled(bool on);
    int summarizeInterval() const;
    void setSummarizeInterval(int turns);
    bool runawayGuardEnabled() const;
    void setRunawayGuardEnabled(bool on);
    int runawayGuardMinutes() const;
    void setRunawayGuardMinutes(int minutes);
    bool roundTripLimitEnabled() const;
    void setRoundTripLimitEnabled(bool on);
    int roundTripLimit() const;
    void setRoundTripLimit(int limit);
    int roundTripCount() const;

    Q_INVOKABLE bool send(const QString& text);
    Q_INVOKABLE void fetchModels();
    Q_INVOKABLE bool isInsecureApiKeyUrl(const QString& url, const QString& apiKey) const;
    Q_INVOKABLE void clearConversation();
    Q_INVOKABLE void resetRoundTripCount();
    Q_INVOKABLE void setProfileCustomField(const QString& key, const QString& value);
    Q_INVOKABLE void removeProfileCustomField(const QString& key);
    Q_INVOKABLE void downloadVoicevoxData();
    Q_INVOKABLE void cancelVoicevoxDownload();

    // The user's text for a chat failure; a server's failure names the HTTP status it answered.
    static QString errorMessage(Llm::Error error, int httpStatus = 0);

signals:
    void aiModelIconSourceChanged();
    void otherTrackingDrivesAiModelChanged();
    void baseUrlChanged();
    void modelNameChanged();
    void apiKeyChanged();
    void connectionStatusChanged();
    void systemPromptChanged();
    void profileChanged();
    void busyChanged();
    void errorTextChanged();
    void ttsEnabledChanged();
    void ttsVolumeChanged();
    void ttsSpeedChanged();
    void ttsOutputDeviceListChanged();
    void ttsOutputDeviceIndexChanged();
    void ttsStyleIdChanged();
    void voiceStylesChanged();
    void voicevoxModelInstalledChanged();
    void voicevoxDownloadStateChanged();
    void voicevoxDownloadProgressChanged();
    void summarizeEnabledChanged();
    void summarizeIntervalChanged();
    void runawayGuardEnabledChanged();
    void runawayGuardMinutesChanged();
    void roundTripLimitEnabledChanged();
    void roundTripLimitChanged();
    void roundTripCountChanged();
    void roundTripLimitReached();

private:
    void setErrorText(const QString& text);
    void followAiModel();

    QPointer<VizaCore> core;
    QPointer<AiChatManager> manager;
    QMediaDevices* devices = nullptr;
    QString error;
    QMetaObject::Connection aiModelSource;
};

} // namespace Vexalo::Orvena::Viza::Qml
