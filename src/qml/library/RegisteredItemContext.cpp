#include "qml/library/RegisteredItemContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

RegisteredItemContext::RegisteredItemContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

RegisteredItemContext::~RegisteredItemContext() = default;

VizaCore* RegisteredItemContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
