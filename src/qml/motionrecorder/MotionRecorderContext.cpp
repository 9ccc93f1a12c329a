#include "qml/motionrecorder/MotionRecorderContext.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

MotionRecorderContext::MotionRecorderContext(VizaCore* core, quint64 id, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_id(id)
{
}

MotionRecorderContext::~MotionRecorderContext() = default;

quint64 MotionRecorderContext::id() const
{
    return m_id;
}

} // namespace Vexalo::Orvena::Viza::Qml
