#pragma once
#include <memory>

#include <QAudioDevice>
#include <QByteArray>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Audio {
class MicrophoneInput;
}

namespace Vexalo::Orvena::Viza {

// A microphone alone standing in for a model's face tracking: the voice's pitch nods the head,
// the stereo balance turns it, pauses after speech blink the eyes and mark sentence breaks, and
// the voiced share feeds automatic blinking. The mouth is the lip sync's.
class AudioTrackingSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    explicit AudioTrackingSource(QObject* parent = nullptr);
    ~AudioTrackingSource() override;

    Type type() const override;

    // Selects and starts a capture device; true when it runs, at once when that device already
    // runs. An empty id stops the input.
    bool setDevice(const QByteArray& id);
    // The device last started successfully.
    QByteArray deviceId() const;
    float voiceActivity() const;
    bool isRunning() const;
    bool isStereo() const;

    Audio::MicrophoneInput* microphoneInput() const;

    // One captured block of PCM bytes in the running device's format.
    void processBlock(const QByteArray& block);

signals:
    void blinkRequested(bool doubleBlink);
    void sentenceBreakDetected();

private:
    bool start(const QAudioDevice& device);
    void stop();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
