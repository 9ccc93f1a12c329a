#include "tracking/AbstractTrackingSource.h"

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

} // namespace Vexalo::Orvena::Viza
