#include "qml/library/BackgroundContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

BackgroundContext::BackgroundContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

BackgroundContext::~BackgroundContext() = default;

VizaCore* BackgroundContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
