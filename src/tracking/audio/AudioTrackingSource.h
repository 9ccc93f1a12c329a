#pragma once
#include <memory>

#include <QByteArray>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

// The face driven by the microphone's voice. This build has no audio input devices, so every
// device id is unknown.
class AudioTrackingSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    explicit AudioTrackingSource(QObject* parent = nullptr);
    ~AudioTrackingSource() override;

    Type type() const override;

    // True at once when that device already runs; an empty id stops the input.
    bool setDevice(const QByteArray& id);
    QByteArray deviceId() const;
    float voiceActivity() const;

signals:
    void blinkRequested(bool doubleBlink);
    void sentenceBreakDetected();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
