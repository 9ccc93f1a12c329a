#include "qml/effectwindow/EffectContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

EffectContext::EffectContext(VizaCore* core, quint64 id, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_id(id)
{
}

EffectContext::~EffectContext() = default;

quint64 EffectContext::id() const
{
    return m_id;
}

} // namespace Vexalo::Orvena::Viza::Qml
