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
    m_keySet = 0;
    m_layout = 0;
}

namespace {

// Whether two tables hold the same ids. Tables filled with the same ids in the same order, as
// a frame's values are from one frame to the next, lie alike, and the ids of one frame are
// mostly copies of those of the last, so walking both at once tells it without hashing;
// tables of the same size that lie otherwise are searched.
bool sameIds(const QHash<QString, float>& a, const QHash<QString, float>& b)
{
    if (a.size() != b.size())
        return false;
    bool alike = a.capacity() == b.capacity();
    for (auto i = a.cbegin(), j = b.cbegin(); alike && i != a.cend(); ++i, ++j) {
        const QString& x = i.key();
        const QString& y = j.key();
        alike = (x.constData() == y.constData() && x.size() == y.size()) || x == y;
    }
    return alike || std::all_of(a.keyBegin(), a.keyEnd(), [&b](const QString& id) { return b.contains(id); });
}

} // namespace

void SourceParameters::merge(const SourceParameters& other)
{
    // Where the other set has every id of this one, and no NaN, the merge gives the other set:
    // its table is shared instead of written into this one id by id.
    const bool vouched = other.m_keySet != 0;
    if ((vouched && other.m_keySet == m_keySet)
        || ((m_values.isEmpty() || sameIds(m_values, other.m_values))
            && (vouched
                || std::none_of(other.m_values.cbegin(), other.m_values.cend(), [](float v) { return std::isnan(v); })))) {
        m_values = other.m_values;
        m_keySet = other.m_keySet;
        m_layout = other.m_layout;
        return;
    }
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it)
        insert(it.key(), it.value());
}

} // namespace Vexalo::Orvena::Framework
