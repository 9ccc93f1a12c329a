#include "qml/mocopi/MocopiContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

MocopiContext::MocopiContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

MocopiContext::~MocopiContext() = default;

VizaCore* MocopiContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
