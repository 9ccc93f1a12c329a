#include "tracking/audio/AiTrackingSource.h"

namespace Vexalo::Orvena::Viza {

struct AiTrackingSource::Impl
{
    QList<PhonemeEvent> timeline;
};

AiTrackingSource::AiTrackingSource(QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
}

AiTrackingSource::~AiTrackingSource() = default;

AbstractTrackingSource::Type AiTrackingSource::type() const
{
    return Ai;
}

float AiTrackingSource::voiceActivity() const
{
    return 0.0f;
}

bool AiTrackingSource::isSpeaking() const
{
    return !d->timeline.isEmpty();
}

void AiTrackingSource::startLipSync(const QList<PhonemeEvent>& timeline)
{
    d->timeline = timeline;
}

void AiTrackingSource::stopLipSync()
{
    d->timeline.clear();
}

void AiTrackingSource::playBackchannel()
{
}

} // namespace Vexalo::Orvena::Viza
