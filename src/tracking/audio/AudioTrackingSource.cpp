#include "tracking/audio/AudioTrackingSource.h"

#include <QLoggingCategory>

namespace Vexalo::Orvena::Viza {

struct AudioTrackingSource::Impl
{
    QByteArray deviceId;
    bool running = false;
};

AudioTrackingSource::AudioTrackingSource(QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
}

AudioTrackingSource::~AudioTrackingSource() = default;

AbstractTrackingSource::Type AudioTrackingSource::type() const
{
    return Audio;
}

bool AudioTrackingSource::setDevice(const QByteArray& id)
{
    if (d->running && d->deviceId == id)
        return true;
    d->running = false;
    if (id.isEmpty()) {
        d->deviceId.clear();
        return false;
    }
    qWarning() << "AudioTrackingSource: input device not found:" << id;
    emit errorOccurred(QStringLiteral("音声トラッキングを開始できませんでした"));
    return false;
}

QByteArray AudioTrackingSource::deviceId() const
{
    return d->deviceId;
}

float AudioTrackingSource::voiceActivity() const
{
    return 0.0f;
}

} // namespace Vexalo::Orvena::Viza
