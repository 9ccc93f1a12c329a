#include "qml/market/OrvenaApiContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

OrvenaApiContext::OrvenaApiContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

OrvenaApiContext::~OrvenaApiContext() = default;

VizaCore* OrvenaApiContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
