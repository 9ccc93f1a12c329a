#pragma once
#include <memory>

#include <QList>

#include "online/voice/PhonemeEvent.h"
#include "tracking/AbstractTrackingSource.h"
#include "tracking/SourceParameters.h"

class QRandomGenerator;

namespace Vexalo::Orvena::Viza {

// The face driven by the AI character's synthesized voice: the mouth follows the phoneme
// timeline of each spoken segment with short crossfades, the head nods when a chat request is
// sent, and an activity envelope follows speaking for automatic blinking. It runs on a 16 ms
// timer only while there is something to animate; times come from the tracking clock. The
// timeline is read ahead by the display's delay, so that the mouth seen keeps to the voice heard.
class AiTrackingSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    // The random source is the process-wide one unless a test gives its own.
    explicit AiTrackingSource(QObject* parent = nullptr, QRandomGenerator* random = nullptr);
    ~AiTrackingSource() override;

    Type type() const override;
    float voiceActivity() const;
    bool isSpeaking() const;
    // Whether the 16 ms timer runs.
    bool isTicking() const;
    // How old the values are, on average, once the screen shows them (0 to 0.25 s; anything
    // else is held there, what is no number counts as 0).
    void setDisplayDelay(double seconds);
    double displayDelay() const;
    // One step of the timer; tests step it with their own clock.
    void tick();

    static Framework::SourceParameters mouthShapeFor(const QString& phoneme);
    static Framework::SourceParameters blendParameters(const Framework::SourceParameters& from,
                                                       const Framework::SourceParameters& target, double weight);
    static double nodCurve(double x, bool anticipation, bool rebound);
    static double easeInOutQuad(double t);
    // Timelines longer than this are cut: they come from an outside library.
    static constexpr qsizetype maxEvents = 100000;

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
