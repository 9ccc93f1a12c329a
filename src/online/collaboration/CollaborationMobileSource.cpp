#include "online/collaboration/CollaborationMobileSource.h"

#include <QPointer>

#include "tracking/TimedSourceValues.h"
#include "tracking/TrackingClock.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

struct CollaborationMobileSource::Impl
{
    QPointer<QObject> manager;
    QPointer<MobileManager> mobile;
    QString address;
    bool pending = false;
    // One sample per name and no age limit: always the latest value received.
    mutable Framework::TimedSourceValues store{1, 0};
};

CollaborationMobileSource::CollaborationMobileSource(QObject* manager, MobileManager* mobile, QObject* parent)
    : CollaborationSendSource(parent)
    , d(std::make_unique<Impl>())
{
    d->manager = manager;
    d->mobile = mobile;
    if (mobile)
        connect(mobile, &MobileManager::paramsChanged, this, &CollaborationMobileSource::sendParameters);
}

CollaborationMobileSource::~CollaborationMobileSource() = default;

int CollaborationMobileSource::type() const
{
    return 2;
}

void CollaborationMobileSource::setAddress(const QString& address)
{
    d->address = address;
}

QString CollaborationMobileSource::address() const
{
    return d->address;
}

Framework::SourceParameters CollaborationMobileSource::latestValues() const
{
    return d->store.current();
}

bool CollaborationMobileSource::isPending() const
{
    return d->pending;
}

void CollaborationMobileSource::clearPending()
{
    d->pending = false;
}

void CollaborationMobileSource::sendParameters(const QString& address, const QString&,
                                               const Framework::SourceParameters& params)
{
    if (address != d->address)
        return;
    d->pending = true;
    d->store.push(params, Framework::TrackingClock::nowTicks());
}

} // namespace Vexalo::Orvena::Viza
