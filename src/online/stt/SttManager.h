#pragma once
#include <chrono>
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>

#include "online/stt/SttRecognizer.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Audio {
class MicrophoneInput;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// Speech recognition: listens to the microphone, cuts what it hears into utterances (or records
// while the push-to-talk key is held), has the recogniser on its own worker thread turn each into
// text, and holds the installed recogniser model, its language and its preloading.
class SttManager : public QObject
{
    Q_OBJECT
public:
    enum class DownloadState { Idle = 0, Downloading = 1, Extracting = 2, Installed = 3, Error = 4 };
    Q_ENUM(DownloadState)
    // How strictly a loud sound must look like speech before it counts.
    enum NoiseSuppression { Off = 0, Standard = 1, Strong = 2 };
    Q_ENUM(NoiseSuppression)

    SttManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~SttManager() override;

    static QString modelsRootDirectory();
    static QString expectedModelDirectory();
    static bool isExpectedModelInstalled();
    // The downloaded model when installed, else the first folder under the models root.
    static QString modelDirectory();
    static bool hasModel();
    static bool isBackendAvailable();
    static bool isSupported();

    QString language() const;
    bool isModelLoaded() const;
    bool isRunning() const;
    bool isPushToTalkActive() const;

    // The level below which input counts as silence, 0..1.
    float silenceThreshold() const;
    void setSilenceThreshold(float threshold);
    // The gain on the input, 1..31.62 (30 dB); a value that is no number gives 1.
    float inputBoost() const;
    void setInputBoost(float boost);
    float inputBoostDb() const;
    void setInputBoostDb(float db);
    NoiseSuppression noiseSuppression() const;
    void setNoiseSuppression(int level);
    // The level's key; a text that is no key selects Standard.
    QString noiseSuppressionName() const;
    void setNoiseSuppressionName(const QString& name);

    int downloadState() const;
    double downloadProgress() const;
    // Why the last download failed, in the user's words; empty unless the state is Error.
    QString downloadError() const;
    // Where the speech model archive is downloaded from (scheme and host); its path is fixed.
    static QString modelHost();
    static void setModelHost(const QString& host);
    // How long a download may receive nothing before it fails (the setting
    // "sttModelTransferTimeoutMs"); set to zero, a package's own inactivity time.
    static std::chrono::milliseconds transferTimeout();
    static void setTransferTimeout(std::chrono::milliseconds timeout);

    // The capture: mono 32-bit float at 48000 Hz.
    Audio::MicrophoneInput* microphoneInput() const;
    QAudioFormat captureFormat() const;

signals:
    void textRecognized(QString text);
    void errorOccurred(Vexalo::Orvena::Stt::Error error);
    void runningChanged();
    void levelPreviewActiveChanged();
    void startFailed();
    void audioStateUpdated(float level, bool speaking, double silenceProgress);
    void silenceThresholdChanged();
    void inputBoostChanged();
    void noiseSuppressionChanged();
    void downloadStateChanged();
    void downloadProgressChanged();
    void modelPresenceChanged();

public slots:
    void start();
    void stop();
    void startLevelPreview();
    void stopLevelPreview();
    bool isLevelPreviewActive();
    void startPushToTalk();
    void stopPushToTalk();
    void preload();
    void releaseModel();
    void setLanguage(const QString& uiLanguageCode);
    void setInputDeviceId(const QByteArray& id);
    void downloadModel();
    void cancelDownload();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The recogniser's language for a display language: "zh" for every Chinese, the languages it
// knows unchanged, else empty (detected).
QString toRecognizerLanguage(const QString& uiLanguageCode);

// The settings keep the recogniser's options across runs: each change of the manager is kept in
// the settings, and the stored value reaches the manager right after its connection. Nothing
// when either is null.
void bindSttManager(Settings* settings, SttManager* stt);

} // namespace Vexalo::Orvena::Viza
