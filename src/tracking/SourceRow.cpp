#include "tracking/SourceRow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Vexalo::Orvena::Framework {

namespace {

std::uint64_t nextLayoutNumber()
{
    static std::atomic<std::uint64_t> made{0};
    return ++made;
}

} // namespace

SourceLayout::SourceLayout(QList<QString> ids)
    : m_ids(std::move(ids)),
      m_number(nextLayoutNumber())
{
    // The first of repeated ids keeps its column.
    for (qsizetype column = m_ids.size() - 1; column >= 0; --column)
        m_columns.insert(m_ids[column], column);
}

SourceRow::SourceRow(std::shared_ptr<const SourceLayout> layout)
    : m_layout(std::move(layout)),
      m_values(m_layout ? std::size_t(m_layout->size()) : 0, std::numeric_limits<float>::quiet_NaN())
{}

void SourceRow::clear()
{
    std::fill(m_values.begin(), m_values.end(), std::numeric_limits<float>::quiet_NaN());
}

SourceParameters SourceRow::toParameters() const
{
    SourceParameters parameters;
    if (!m_layout)
        return parameters;
    parameters.reserve(m_layout->size());
    for (qsizetype column = 0; column < m_layout->size(); ++column)
        parameters.insert(m_layout->ids()[column], m_values[std::size_t(column)]);
    return parameters;
}

} // namespace Vexalo::Orvena::Framework
