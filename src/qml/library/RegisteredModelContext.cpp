#include "qml/library/RegisteredModelContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

RegisteredModelContext::RegisteredModelContext(VizaCore* core, int kind, QObject* parent)
    : QObject(parent)
    , core(core)
    , modelKind(kind)
{
}

RegisteredModelContext::~RegisteredModelContext() = default;

VizaCore* RegisteredModelContext::liveCore() const
{
    return core;
}

int RegisteredModelContext::kind() const
{
    return modelKind;
}

} // namespace Vexalo::Orvena::Viza::Qml
