#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The attribute ids a source's values always come in, in a fixed order, made once per kind of
// source. A buffer finds where each id of a layout goes once and then takes pushes by the
// layout without looking any id up.
class SourceLayout
{
public:
    explicit SourceLayout(QList<QString> ids);

    const QList<QString>& ids() const { return m_ids; }
    qsizetype size() const { return m_ids.size(); }
    // The column of an id, or -1.
    qsizetype columnOf(const QString& id) const { return m_columns.value(id, -1); }
    // Different for every layout made in the process.
    std::uint64_t number() const { return m_number; }

private:
    QList<QString> m_ids;
    QHash<QString, qsizetype> m_columns;
    std::uint64_t m_number;
};

// One set of a source's values by its layout: a value per id, NaN for an id the set leaves out.
class SourceRow
{
public:
    SourceRow() = default;
    // Every id absent.
    explicit SourceRow(std::shared_ptr<const SourceLayout> layout);

    const std::shared_ptr<const SourceLayout>& layout() const { return m_layout; }
    const float* values() const { return m_values.data(); }
    float* values() { return m_values.data(); }
    qsizetype size() const { return qsizetype(m_values.size()); }
    float value(qsizetype column) const { return m_values[std::size_t(column)]; }
    void set(qsizetype column, float value) { m_values[std::size_t(column)] = value; }
    // Every id absent again.
    void clear();
    // The values as a named set, the absent ones left out.
    SourceParameters toParameters() const;

private:
    std::shared_ptr<const SourceLayout> m_layout;
    std::vector<float> m_values;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::SourceRow)
