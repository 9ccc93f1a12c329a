#include "online/collaboration/CollaborationSendSource.h"

namespace Vexalo::Orvena::Viza {

CollaborationSendSource::~CollaborationSendSource() = default;

int CollaborationSendSource::type() const
{
    return None;
}

} // namespace Vexalo::Orvena::Viza
