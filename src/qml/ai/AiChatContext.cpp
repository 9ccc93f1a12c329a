#include "qml/ai/AiChatContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

AiChatContext::AiChatContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

AiChatContext::~AiChatContext() = default;

VizaCore* AiChatContext::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml
