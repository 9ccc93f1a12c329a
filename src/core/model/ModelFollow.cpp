// Following another model's tracking selection: the links to the leader.
#include "core/model/ModelImpl.h"

namespace Vexalo::Orvena::Viza {

void Model::followTracking(Model* leader)
{
    for (const QMetaObject::Connection& link : std::as_const(d->followLinks))
        disconnect(link);
    d->followLinks.clear();
    if (!leader)
        return;
}

} // namespace Vexalo::Orvena::Viza
