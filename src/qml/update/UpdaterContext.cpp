#include "qml/update/UpdaterContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

UpdaterContext::UpdaterContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

UpdaterContext::~UpdaterContext() = default;

VizaCore* UpdaterContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
