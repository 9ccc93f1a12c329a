#pragma once
#include <memory>

#include <QList>

#include "online/voice/PhonemeEvent.h"
#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

// The face driven by the AI character's synthesized voice, from the phoneme timeline of each
// spoken segment.
class AiTrackingSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    explicit AiTrackingSource(QObject* parent = nullptr);
    ~AiTrackingSource() override;

    Type type() const override;
    float voiceActivity() const;
    bool isSpeaking() const;

public slots:
    void startLipSync(const QList<Vexalo::Orvena::Viza::PhonemeEvent>& timeline);
    void stopLipSync();
    void playBackchannel();

signals:
    void blinkRequested(bool doubleBlink);
    void sentenceBreakDetected();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
