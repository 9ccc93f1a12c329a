#pragma once
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "tracking/audio/PitchDetector.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Audio {
class MicrophoneInput;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// Speech recognition: the installed recogniser model, its language and its preloading, and the
// microphone it listens to, whose sound is measured at 16000 Hz in windows of 100 ms. This build
// finds no installed model and downloads none.
class SttManager : public QObject
{
    Q_OBJECT
public:
    // How strictly a loud sound must look like speech before it counts.
    enum NoiseSuppression { Off = 0, Standard = 1, Strong = 2 };
    Q_ENUM(NoiseSuppression)

    SttManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~SttManager() override;

    bool hasModel() const;
    static bool isSupported();
    QString language() const;
    bool isModelLoaded() const;

    void preload();
    void releaseModel();

    // The level below which input counts as silence, 0..1.
    float silenceThreshold() const;
    void setSilenceThreshold(float threshold);
    // The gain on the input, 1..31.62 (30 dB); a value that is no number gives 1.
    float inputBoost() const;
    void setInputBoost(float boost);
    NoiseSuppression noiseSuppression() const;
    void setNoiseSuppression(int level);
    // The level's key; a text that is no key selects Standard.
    QString noiseSuppressionName() const;
    void setNoiseSuppressionName(const QString& name);

    // The capture: mono 32-bit float at 48000 Hz from the microphone's device.
    Audio::MicrophoneInput* microphoneInput() const;
    QAudioFormat captureFormat() const;
    // Starts the microphone with the capture format; a capture that starts again begins with
    // an empty pitch detector.
    bool openMicrophone();
    void closeMicrophone();
    // The pitch and level of the last whole window heard.
    Audio::PitchResult lastPitch() const;

public slots:
    void setLanguage(const QString& uiLanguageCode);

signals:
    void modelPresenceChanged();
    void silenceThresholdChanged();
    void inputBoostChanged();
    void noiseSuppressionChanged();

private:
    void processAudio(const QByteArray& block);

    QPointer<QNetworkAccessManager> networkManager;
    QPointer<Audio::MicrophoneInput> microphone;
    QAudioFormat format;
    std::unique_ptr<Audio::PitchDetector> pitchDetector;
    Audio::PitchResult pitch;
    QString languageCode;
    bool loaded = false;
    float silence = 0.02f;
    float boost = 1.0f;
    NoiseSuppression suppression = Standard;
};

// The settings keep the recogniser's options across runs: each change of the manager is kept in
// the settings, and the stored value reaches the manager right after its connection. Nothing
// when either is null.
void bindSttManager(Settings* settings, SttManager* stt);

} // namespace Vexalo::Orvena::Viza
