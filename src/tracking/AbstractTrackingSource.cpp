#include "tracking/AbstractTrackingSource.h"

#include <QMetaMethod>

namespace Vexalo::Orvena::Viza {

AbstractTrackingSource::AbstractTrackingSource(QObject* parent)
    : QObject(parent)
{
}

AbstractTrackingSource::~AbstractTrackingSource() = default;

AbstractTrackingSource::Type AbstractTrackingSource::type() const
{
    return None;
}

void AbstractTrackingSource::publishRow(const Framework::SourceRow& row)
{
    emit rowChanged(row);
    if (isSignalConnected(QMetaMethod::fromSignal(&AbstractTrackingSource::parametersChanged)))
        emit parametersChanged(row.toParameters());
}

} // namespace Vexalo::Orvena::Viza
