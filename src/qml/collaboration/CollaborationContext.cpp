#include "qml/collaboration/CollaborationContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

CollaborationContext::CollaborationContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

CollaborationContext::~CollaborationContext() = default;

VizaCore* CollaborationContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
