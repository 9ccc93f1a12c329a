#pragma once
#include <memory>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Audio {
class MicrophoneInput;
}
namespace Vexalo::Orvena::LipSync {
class LipSync;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The program's one lip sync: listens to the chosen microphone (mic mode) or to the sound of a
// media file someone else plays (file mode), runs the analyser on it and publishes the eight
// mouth values. The numeric settings live in the analyser; the manager keeps no copy.
class LipSyncManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lipSyncEnabled READ lipSyncEnabled WRITE setLipSyncEnabled NOTIFY lipSyncEnabledChanged)
    Q_PROPERTY(QStringList inputDevices READ inputDevices NOTIFY inputDevicesChanged)
    Q_PROPERTY(int inputDeviceIndex READ inputDeviceIndex WRITE setInputDeviceIndex NOTIFY inputDeviceIndexChanged)
    Q_PROPERTY(float scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(float scaleDB READ scaleDB WRITE setScaleDB NOTIFY scaleDBChanged)
    Q_PROPERTY(float threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(float thresholdDB READ thresholdDB WRITE setThresholdDB NOTIFY thresholdDBChanged)
    Q_PROPERTY(int offDelayMSecs READ offDelayMSecs WRITE setOffDelayMSecs NOTIFY offDelayMSecsChanged)
    Q_PROPERTY(float volumePreview READ volumePreview NOTIFY volumePreviewChanged)
    Q_PROPERTY(float volumePreviewDB READ volumePreviewDB NOTIFY volumePreviewDBChanged)
    Q_PROPERTY(bool blendWithCamera READ blendWithCamera WRITE setBlendWithCamera NOTIFY blendWithCameraChanged)
    Q_PROPERTY(QList<float> vowelScales READ vowelScales WRITE setVowelScales NOTIFY vowelScalesChanged)
    Q_PROPERTY(QList<float> previewValues READ previewValues NOTIFY previewValuesChanged)
public:
    explicit LipSyncManager(QObject* parent = nullptr);
    ~LipSyncManager() override;

    // Whether an input runs.
    bool lipSyncEnabled() const;
    bool isLipSyncEnabled() const;
    void setLipSyncEnabled(bool enabled);
    // What the user last asked for: what setLipSyncEnabled was given, true after a successful
    // start, false after a stop. A failed start, a lost device or a restart for another device
    // leave it as it was; the settings keep this, so a device that is briefly missing does not
    // turn the lip sync off for good.
    bool lipSyncRequested() const;

    QStringList inputDevices() const;
    int inputDeviceIndex() const;
    void setInputDeviceIndex(int index);
    void setInputDevice(const QAudioDevice& device);
    void setInputDeviceId(const QByteArray& id);
    QByteArray inputDeviceId() const;

    float scale() const;
    void setScale(float scale);
    float scaleDB() const;
    void setScaleDB(float dB);
    float threshold() const;
    void setThreshold(float threshold);
    float thresholdDB() const;
    void setThresholdDB(float dB);
    // How long the mouth stays open after the voice falls silent.
    int offDelayMSecs() const;
    void setOffDelayMSecs(int msecs);
    float volumePreview() const;
    float volumePreviewDB() const;

    bool blendWithCamera() const;
    void setBlendWithCamera(bool on);

    // Six values: the scales of A, I, U, E, O and silence.
    QList<float> vowelScales() const;
    // Takes the first five values (A, I, U, E, O) and sets every other viseme to 0.5; fewer
    // than five change nothing.
    void setVowelScales(const QList<float>& scales);
    // A, I, U, E, O, mouth open, mouth spread of the last published set.
    QList<float> previewValues() const;

    void start();
    void startWithFile(const QString& path);
    void stop();

    // The format of the running input's blocks, those that audioBufferChanged carries.
    QAudioFormat audioFormat() const;
    // The mouth values now; "LipSyncVolume" is always 0 here.
    Framework::SourceParameters sourceParameters() const;

    // The inner parts, for the benchmark and the tests that drive them directly.
    Audio::MicrophoneInput* microphoneInput() const;
    LipSync::LipSync* analyser() const;

signals:
    void lipSyncEnabledChanged(bool enabled);
    void inputDevicesChanged();
    void inputDeviceIndexChanged(int index);
    void inputDeviceIdChanged(const QByteArray& id);
    void scaleChanged(float scale);
    void scaleDBChanged(float dB);
    void thresholdChanged(float threshold);
    void thresholdDBChanged(float dB);
    void offDelayMSecsChanged(int msecs);
    void volumePreviewChanged(float volume);
    void volumePreviewDBChanged(float dB);
    void blendWithCameraChanged(bool on);
    void vowelScalesChanged();
    void previewValuesChanged();
    void audioBufferChanged(const QByteArray& buffer);
    // LipSyncVolume, LipSyncMouthOpen, LipSyncMouthSpread and LipSyncMouthA/I/U/E/O.
    void sourceParametersChanged(const Vexalo::Orvena::Framework::SourceParameters& values);

public slots:
    void refreshInputDevices();

public:
    Q_INVOKABLE void startSampling(const QString& id);
    Q_INVOKABLE void stopSampling();
    Q_INVOKABLE void resetSamples();
    Q_INVOKABLE void applySamples();

private:
    bool startMicrophone();
    void stopInput();
    void takeMicrophoneBlock(const QByteArray& block);
    void takeFileBlock(const QByteArray& block);
    void microphoneLost();
    void publishValues();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the lip-sync options across runs: the manager's changes are kept in the
// settings (without a signal of theirs), then the stored values reach the manager. Nothing when
// either is null.
void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync);

} // namespace Vexalo::Orvena::Viza
