#include "qml/stt/SttContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

SttContext::SttContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

SttContext::~SttContext() = default;

VizaCore* SttContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
