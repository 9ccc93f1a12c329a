#include "tracking/mobile/MocopiSource.h"

#include "tracking/mobile/MocopiManager.h"

namespace Vexalo::Orvena::Viza {

struct MocopiSource::Impl
{
    bool waiting = false;
    QString address;
};

MocopiSource::MocopiSource(MocopiManager* manager, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    if (manager)
        connect(manager, &MocopiManager::received, this, &MocopiSource::receive);
}

MocopiSource::~MocopiSource() = default;

AbstractTrackingSource::Type MocopiSource::type() const
{
    return Mocopi;
}

QString MocopiSource::address() const
{
    return d->address;
}

void MocopiSource::setAddress(const QString& address)
{
    if (d->address == address)
        return;
    d->address = address;
    emit addressChanged();
}

void MocopiSource::setWaiting(bool waiting)
{
    d->waiting = waiting;
}

bool MocopiSource::isWaiting() const
{
    return d->waiting;
}

void MocopiSource::receive(const QString& address, const Framework::SourceParameters& values)
{
    if (d->waiting) {
        d->waiting = false;
        setAddress(address);
    }
    // Only the sender the user chose drives the model.
    if (address.isEmpty() || address != d->address)
        return;
    // The calibration of mocopi values comes with the adjusters; until then they pass unchanged.
    emit shiftedParametersChanged(values);
    emit parametersChanged(values);
}

} // namespace Vexalo::Orvena::Viza
