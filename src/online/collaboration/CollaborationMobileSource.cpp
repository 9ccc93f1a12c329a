#include "online/collaboration/CollaborationMobileSource.h"

#include <QPointer>
#include <QTimer>

#include "online/collaboration/FrameEncoder.h"
#include "tracking/TimedSourceValues.h"
#include "tracking/TrackingClock.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

struct CollaborationMobileSource::Impl
{
    QPointer<QObject> manager;
    QPointer<MobileManager> mobile;
    QString address;
    QPointer<QTimer> timer;
    // New values arrived since the last frame.
    bool pending = false;
    // One sample per name and no age limit: always the latest value received.
    Framework::TimedSourceValues store{1, 0};
    Collaboration::FrameEncoder encoder;
};

CollaborationMobileSource::CollaborationMobileSource(QObject* manager, MobileManager* mobile, QObject* parent)
    : CollaborationSendSource(parent),
      d(std::make_unique<Impl>())
{
    d->manager = manager;
    d->mobile = mobile;
    d->timer = new QTimer(this);
    if (mobile)
        connect(mobile, &MobileManager::paramsChanged, this, &CollaborationMobileSource::sendParameters);
    connect(d->timer, &QTimer::timeout, this, &CollaborationMobileSource::tick);
    d->timer->start(tickMs);
}

CollaborationMobileSource::~CollaborationMobileSource() = default;

int CollaborationMobileSource::type() const
{
    return Mobile;
}

void CollaborationMobileSource::setAddress(const QString& address)
{
    d->address = address;
}

QString CollaborationMobileSource::address() const
{
    return d->address;
}

void CollaborationMobileSource::sendParameters(const QString& address, const QString&,
                                               const Framework::SourceParameters& params)
{
    if (address != d->address)
        return;
    d->pending = true;
    d->store.push(params, Framework::TrackingClock::nowTicks());
}

void CollaborationMobileSource::tick()
{
    // A silent phone sends nothing, not even the encoder's refresh window.
    if (!d->pending)
        return;
    d->pending = false;
    const Photon::FrameData frame = d->encoder.encode(Collaboration::makeTrackingFrame(d->store.current()));
    sendFrame(d->manager, frame);
}

} // namespace Vexalo::Orvena::Viza
