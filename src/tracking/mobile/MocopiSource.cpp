#include "tracking/mobile/MocopiSource.h"

#include "core/settings/Settings.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/mobile/MocopiManager.h"

namespace Vexalo::Orvena::Viza {

namespace {
const QString trackingName = QStringLiteral("mocopi");
}

struct MocopiSource::Impl
{
    Framework::SourceAdjuster adjuster;
    bool waiting = false;
    QString address;

    void store(const Adjuster::Parameter& parameter) { adjuster.entries.insert(parameter.id, parameter); }
};

MocopiSource::MocopiSource(Settings* settings, MocopiManager* manager, QObject* parent)
    : AbstractTrackingSource(parent)
    , d(std::make_unique<Impl>())
{
    if (settings) {
        for (const Adjuster::Parameter& parameter : settings->adjusterParameters(trackingName, QString()))
            d->store(parameter);
        // One calibration serves every sender, whatever device name it was stored under.
        connect(settings, &Settings::adjusterParameterChanged, this,
                [this](const QString& name, const QString&, const Adjuster::Parameter& parameter) {
                    if (name == trackingName)
                        d->store(parameter);
                });
    }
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
    if (address != d->address)
        return;
    emit shiftedParametersChanged(d->adjuster.adjustRelative(values));
    emit parametersChanged(d->adjuster.adjust(values));
}

} // namespace Vexalo::Orvena::Viza
