#include "qml/ai/EmotionContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

EmotionContext::EmotionContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

EmotionContext::~EmotionContext() = default;

VizaCore* EmotionContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
