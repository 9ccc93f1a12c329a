#include "tracking/SourceParameters.h"

#include <algorithm>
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
    // Into an empty set the other's table is shared instead of rebuilt, unless it holds a NaN.
    if (m_values.isEmpty()
        && std::none_of(other.m_values.cbegin(), other.m_values.cend(), [](float v) { return std::isnan(v); })) {
        m_values = other.m_values;
        return;
    }
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it)
        insert(it.key(), it.value());
}

} // namespace Vexalo::Orvena::Framework
