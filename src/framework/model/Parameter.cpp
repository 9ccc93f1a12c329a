#include "framework/model/Parameter.h"

#include <cmath>
#include <stdexcept>

#include <QtDebug>

#include "framework/model/ModelData.h"
#include "framework/model/Physics.h"

namespace Vexalo::Orvena::Framework {

namespace {

// A non-finite value would stay in the model for good; it becomes 0.
float finite(float value)
{
    if (std::isfinite(value))
        return value;
    qWarning() << "Invalid Value!!" << value;
    return 0.0f;
}

const DisplayInfoData::Entry* displayEntry(const ModelData* d, const std::string& id)
{
    if (!d->displayInfo)
        return nullptr;
    for (const DisplayInfoData::Entry& entry : d->displayInfo->parameters)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

Parameter::Parameter(quint64 index, ModelData* data, QObject* parentModel)
    : QObject(parentModel), m_index(index), d(data)
{
    setObjectName(id());
    m_baseValue = defaultValue();
}

Parameter::~Parameter() = default;

QString Parameter::id() const
{
    return QString::fromUtf8(d->coreData->parameterIds[m_index]);
}

float Parameter::value() const
{
    return d->coreData->parameterValues[m_index];
}

float Parameter::defaultValue() const
{
    return d->coreData->parameterDefaultValues[m_index];
}

float Parameter::minimumValue() const
{
    return d->coreData->parameterMinimumValues[m_index];
}

float Parameter::maximumValue() const
{
    return d->coreData->parameterMaximumValues[m_index];
}

int Parameter::keyCount() const
{
    return d->coreData->parameterKeyCounts[m_index];
}

float Parameter::keyValue(int keyIndex) const
{
    if (keyIndex < 0 || keyIndex >= keyCount())
        throw std::runtime_error("Failed to get parameter-key value! (Invalid index)");
    return d->coreData->parameterKeyValues[m_index][keyIndex];
}

float Parameter::baseValue() const
{
    if (!m_baseValue) {
        qWarning("Invalid Value!!");
        return 0.0f;
    }
    return *m_baseValue;
}

namespace {

// The value held to the parameter's range. It reads the limits itself: the value setters run
// for many parameters every frame, and the library's own accessors are not inlined into them.
inline float clampedTo(const ModelCoreData& core, int index, float value)
{
    value = finite(value);
    const float maximum = core.parameterMaximumValues[index];
    if (value > maximum)
        return maximum;
    return std::max(core.parameterMinimumValues[index], value);
}

} // namespace

float Parameter::clamped(float value) const
{
    return clampedTo(*d->coreData, m_index, value);
}

bool Parameter::setSlot(std::optional<float>& slot, float value)
{
    const float result = clampedTo(*d->coreData, m_index, value);
    if (slot && *slot == result)
        return false;
    slot = result;
    return true;
}

void Parameter::setBaseValue(float value)
{
    if (setSlot(m_baseValue, value))
        emit baseValueChanged(*m_baseValue);
}

void Parameter::setPrePhysicsValue(float value)
{
    if (setSlot(m_prePhysicsValue, value))
        emit prePhysicsValueChanged(*m_prePhysicsValue);
}

void Parameter::setOverrideValue(float value)
{
    if (setSlot(m_overrideValue, value))
        emit overrideValueChanged(*m_overrideValue);
}

void Parameter::setValue(float value)
{
    d->coreData->parameterValues[m_index] = clampedTo(*d->coreData, m_index, value);
}

void Parameter::reset()
{
    setValue(defaultValue());
}

QString Parameter::name() const
{
    const DisplayInfoData::Entry* entry = displayEntry(d, id().toStdString());
    return entry ? QString::fromUtf8(entry->name.c_str()) : QString();
}

QString Parameter::displayName() const
{
    const QString text = name();
    return text.isEmpty() ? id() : text;
}

QString Parameter::groupId() const
{
    const DisplayInfoData::Entry* entry = displayEntry(d, id().toStdString());
    return entry ? QString::fromUtf8(entry->groupId.c_str()) : QString();
}

bool Parameter::hasDisplayInfo() const
{
    return displayEntry(d, id().toStdString()) != nullptr;
}

QString Parameter::combinedParameterId() const
{
    if (!d->displayInfo)
        return {};
    const std::string own = id().toStdString();
    for (const DisplayInfoData::CombinedParameters& pair : d->displayInfo->combinedParameters) {
        if (pair.first == own)
            return QString::fromStdString(pair.second);
        if (pair.second == own)
            return QString::fromStdString(pair.first);
    }
    return {};
}

bool Parameter::isPhysicsOutput() const
{
    const Physics* physics = parent() ? parent()->findChild<Physics*>() : nullptr;
    return physics && physics->outputParameterIds().contains(id(), Qt::CaseSensitive);
}

float Parameter::physicsWeight() const
{
    const Physics* physics = parent() ? parent()->findChild<Physics*>() : nullptr;
    return physics ? physics->outputWeight(static_cast<int>(m_index)) : 0.0f;
}

void Parameter::setPhysicsWeight(float weight)
{
    if (Physics* physics = parent() ? parent()->findChild<Physics*>() : nullptr)
        physics->setOutputWeight(static_cast<int>(m_index), weight);
}

} // namespace Vexalo::Orvena::Framework
