#include "script/ScriptParameter.h"

#include <cmath>
#include <stdexcept>

#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

ScriptParameter::ScriptParameter(Parameter* parameter, QObject* parent)
    : QObject(parent),
      m_parameter(parameter)
{
    if (parameter) {
        m_id = parameter->id();
        setObjectName(m_id);
    }
}

ScriptParameter::~ScriptParameter() = default;

Parameter* ScriptParameter::guarded() const
{
    Parameter* parameter = m_parameter;
    if (!parameter)
        throw std::runtime_error("Parameter is null");
    return parameter;
}

QString ScriptParameter::id() const
{
    return memberGuarded(QString(), [this] { return guarded()->id(); });
}

QString ScriptParameter::name() const
{
    return memberGuarded(QString(), [this] { return guarded()->name(); });
}

float ScriptParameter::value() const
{
    return memberGuarded(0.0f, [this] { return guarded()->value(); });
}

float ScriptParameter::max() const
{
    return memberGuarded(0.0f, [this] { return guarded()->maximumValue(); });
}

float ScriptParameter::min() const
{
    return memberGuarded(0.0f, [this] { return guarded()->minimumValue(); });
}

float ScriptParameter::defaultValue() const
{
    return memberGuarded(0.0f, [this] { return guarded()->defaultValue(); });
}

QString ScriptParameter::parameterGroupId() const
{
    return memberGuarded(QString(), [this] { return guarded()->groupId(); });
}

QString ScriptParameter::combinedParameterId() const
{
    return memberGuarded(QString(), [this] { return guarded()->combinedParameterId(); });
}

int ScriptParameter::keyCount() const
{
    return memberGuarded(0, [this] { return guarded()->keyCount(); });
}

float ScriptParameter::baseValue() const
{
    return memberGuarded(0.0f, [this] {
        const Parameter* p = guarded();
        return p->hasBaseValue() ? p->baseValue() : p->value();
    });
}

void ScriptParameter::setBaseValue(float value)
{
    memberGuardedDo([&] {
        Parameter* p = guarded();
        if (std::isnan(value))
            p->resetBaseValue();
        else
            p->setBaseValue(value);
    });
}

float ScriptParameter::overrideValue() const
{
    return memberGuarded(0.0f, [this] {
        const Parameter* p = guarded();
        return p->hasOverrideValue() ? p->overrideValue() : p->value();
    });
}

void ScriptParameter::setOverrideValue(float value)
{
    memberGuardedDo([&] {
        Parameter* p = guarded();
        if (std::isnan(value))
            p->resetOverrideValue();
        else
            p->setOverrideValue(value);
    });
}

float ScriptParameter::prePhysicsValue() const
{
    return memberGuarded(0.0f, [this] {
        const Parameter* p = guarded();
        return p->hasPrePhysicsValue() ? p->prePhysicsValue() : p->value();
    });
}

void ScriptParameter::setPrePhysicsValue(float value)
{
    memberGuardedDo([&] {
        Parameter* p = guarded();
        if (std::isnan(value))
            p->resetPrePhysicsValue();
        else
            p->setPrePhysicsValue(value);
    });
}

void ScriptParameter::setMorvexValue(float value)
{
    memberGuardedDo([&] {
        Parameter* p = guarded();
        if (std::isnan(value))
            p->reset();
        else
            p->setValue(value);
    });
}

float ScriptParameter::keyValue(int keyIndex) const
{
    return memberGuarded(0.0f, [&] { return guarded()->keyValue(keyIndex); });
}

bool ScriptParameter::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework
