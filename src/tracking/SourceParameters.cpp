#include "tracking/SourceParameters.h"

#include <cmath>

namespace Vexalo::Orvena::Framework {

SourceParameters::SourceParameters(std::initializer_list<std::pair<QString, float>> pairs)
{
    m_values.reserve(qsizetype(pairs.size()));
    for (const auto& [id, value] : pairs)
        m_values.insert(id, value);
}

void SourceParameters::insert(const QString& id, float value)
{
    if (std::isnan(value))
        return;
    m_values.insert(id, value);
}

void SourceParameters::merge(const SourceParameters& other)
{
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it)
        insert(it.key(), it.value());
}

} // namespace Vexalo::Orvena::Framework
