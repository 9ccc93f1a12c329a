#include "qml/morvex/MorvexContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

MorvexContext::MorvexContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

MorvexContext::~MorvexContext() = default;

VizaCore* MorvexContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
