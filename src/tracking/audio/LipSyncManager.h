#pragma once
#include <memory>

#include <QAudioFormat>
#include <QByteArray>
#include <QList>
#include <QObject>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class Settings;

// The microphone lip sync of the program: the chosen input device, its switch and the values
// that shape the mouth. Without an audio back-end the input never starts.
class LipSyncManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool blendWithCamera READ blendWithCamera WRITE setBlendWithCamera NOTIFY blendWithCameraChanged)
    Q_PROPERTY(bool lipSyncEnabled READ isLipSyncEnabled WRITE setLipSyncEnabled NOTIFY lipSyncEnabledChanged)
    Q_PROPERTY(float scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(float threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
public:
    explicit LipSyncManager(QObject* parent = nullptr);
    ~LipSyncManager() override;

    bool blendWithCamera() const;
    void setBlendWithCamera(bool on);

    bool isLipSyncEnabled() const;
    void setLipSyncEnabled(bool on);

    QByteArray inputDeviceId() const;
    void setInputDeviceId(const QByteArray& id);

    float scale() const;
    void setScale(float scale);
    float threshold() const;
    void setThreshold(float threshold);
    // How long the mouth stays open after the voice falls silent.
    int offDelayMSecs() const;
    void setOffDelayMSecs(int msecs);
    // The five vowel scales in the order A, I, U, E, O; a list of another length is ignored.
    QList<float> vowelScales() const;
    void setVowelScales(const QList<float>& scales);
    float volumePreview() const;
    // The format of the running input's blocks, those that audioBufferChanged carries.
    QAudioFormat audioFormat() const;

signals:
    void blendWithCameraChanged(bool on);
    void lipSyncEnabledChanged(bool on);
    void inputDeviceIdChanged(const QByteArray& id);
    void scaleChanged(float scale);
    void thresholdChanged(float threshold);
    void offDelayMSecsChanged(int msecs);
    void vowelScalesChanged();
    void audioBufferChanged(const QByteArray& buffer);
    // The mouth values of the microphone: LipSyncVolume, LipSyncMouthOpen, LipSyncMouthSpread and
    // LipSyncMouthA/I/U/E/O.
    void sourceParametersChanged(const Vexalo::Orvena::Framework::SourceParameters& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the lip-sync options across runs: the manager's changes are kept in the
// settings (without a signal of theirs), then the stored values reach the manager. Nothing when
// either is null.
void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync);

} // namespace Vexalo::Orvena::Viza
