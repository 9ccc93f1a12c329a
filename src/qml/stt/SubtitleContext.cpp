#include "qml/stt/SubtitleContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

SubtitleContext::SubtitleContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

SubtitleContext::~SubtitleContext() = default;

VizaCore* SubtitleContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
