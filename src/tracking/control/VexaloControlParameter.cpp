#include "tracking/control/VexaloControlParameter.h"

#include "framework/model/Model.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "tracking/control/ControlHost.h"

#include <stdexcept>

namespace Vexalo::Orvena::Viza {

VexaloControlParameter::VexaloControlParameter(const QString& controlId, QObject* parent)
    : ControlParameter(controlId, parent)
{
    if (auto* model = qobject_cast<Framework::Model*>(parent))
        m_parameter = model->parameter(controlId);
}

VexaloControlParameter::~VexaloControlParameter() = default;

// Without its model parameter (the model keeps its parameters for life, so only a control made
// for an id the model lacks) the control reads as the id with neutral values and ignores writes.

QString VexaloControlParameter::name() const
{
    return m_parameter ? m_parameter->displayName() : controlId();
}

float VexaloControlParameter::value() const
{
    return m_parameter ? m_parameter->value() : 0.0f;
}

float VexaloControlParameter::defaultValue() const
{
    return m_parameter ? m_parameter->defaultValue() : 0.0f;
}

float VexaloControlParameter::maximumValue() const
{
    return m_parameter ? m_parameter->maximumValue() : 0.0f;
}

float VexaloControlParameter::minimumValue() const
{
    return m_parameter ? m_parameter->minimumValue() : 0.0f;
}

std::optional<float> VexaloControlParameter::weight() const
{
    if (isPhysicsParameter())
        return m_parameter ? m_parameter->physicsWeight() : 0.0f;
    return ControlParameter::weight();
}

void VexaloControlParameter::setWeight(float weight)
{
    if (isPhysicsParameter())
        liveModel()->setPhysicsWeight(controlId(), weight);
    else
        ControlParameter::setWeight(weight);
}

bool VexaloControlParameter::hasCurve() const
{
    return !isPhysicsParameter() && ControlParameter::hasCurve();
}

bool VexaloControlParameter::isFree() const
{
    return !hasConnection() && !isPhysicsParameter();
}

bool VexaloControlParameter::isConnectable() const
{
    return !isPhysicsParameter();
}

float VexaloControlParameter::baseValue() const
{
    return m_parameter ? m_parameter->baseValue() : 0.0f;
}

void VexaloControlParameter::setValue(float value)
{
    if (m_parameter)
        m_parameter->setPrePhysicsValue(value);
}

void VexaloControlParameter::resetValue()
{
    if (m_parameter)
        m_parameter->resetPrePhysicsValue();
}

bool VexaloControlParameter::hasPrePhysicsValue() const
{
    return m_parameter && m_parameter->hasPrePhysicsValue();
}

float VexaloControlParameter::prePhysicsValue() const
{
    return hasPrePhysicsValue() ? m_parameter->prePhysicsValue() : 0.0f;
}

int VexaloControlParameter::keyCount() const
{
    return m_parameter ? m_parameter->keyCount() : 0;
}

float VexaloControlParameter::keyValue(int index) const
{
    if (!m_parameter)
        throw std::runtime_error("Failed to get parameter-key value! (Invalid index)");
    return m_parameter->keyValue(index);
}

bool VexaloControlParameter::isPhysicsParameter() const
{
    // A control away from its live model throws here as on every other read.
    liveModel();
    const auto* model = qobject_cast<const Framework::Model*>(parent());
    const Framework::Physics* physics = model ? model->physics() : nullptr;
    return physics && physics->hasOutputParameter(controlId());
}

bool VexaloControlParameter::isInDisplayInfo() const
{
    return m_parameter && m_parameter->hasDisplayInfo();
}

} // namespace Vexalo::Orvena::Viza
