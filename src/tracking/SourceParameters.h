#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

namespace Vexalo::Orvena::Framework {

// One set of named tracking values (attribute id to value), as every tracking source emits it
// and as the sample buffers and the live settings read it. Copies share their data; the first
// write to a shared copy detaches it. A default-constructed set holds no data at all.
class SourceParameters
{
public:
    SourceParameters() = default;
    SourceParameters(const SourceParameters&) = default;
    SourceParameters& operator=(const SourceParameters&) = default;
    // What a set is moved from vouches for nothing any more: it may hold no table, or another.
    SourceParameters(SourceParameters&& other) noexcept
        : m_values(std::move(other.m_values))
        , m_keySet(std::exchange(other.m_keySet, 0))
        , m_layout(std::exchange(other.m_layout, 0))
    {
    }
    SourceParameters& operator=(SourceParameters&& other) noexcept
    {
        m_values = std::move(other.m_values);
        m_keySet = std::exchange(other.m_keySet, 0);
        m_layout = std::exchange(other.m_layout, 0);
        return *this;
    }
    // Every pair is stored unchanged, NaN included; a later pair with the same id wins.
    SourceParameters(std::initializer_list<std::pair<QString, float>> pairs);

    // A NaN value is ignored, so NaN is never stored through here.
    void insert(const QString& id, float value);
    // 0 when the id is absent; use contains() to tell an absent id from a value of 0.
    float value(const QString& id) const { return m_values.value(id, 0.0f); }
    bool contains(const QString& id) const { return m_values.contains(id); }
    void remove(const QString& id)
    {
        m_values.remove(id);
        m_keySet = 0;
        m_layout = 0;
    }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }
    void reserve(qsizetype size)
    {
        m_values.reserve(size);
        m_layout = 0;
    }
    // Removes every value but keeps the table's memory for the next set (clear() gives it back).
    void removeAll()
    {
        if (!m_values.isEmpty())
            m_values.removeIf([](const auto&) { return true; });
        m_keySet = 0;
        m_layout = 0;
    }
    QList<QString> keys() const { return m_values.keys(); }
    // The other set's values win; ids only in this set stay.
    void merge(const SourceParameters& other);
    const QHash<QString, float>& data() const { return m_values; }
    // Where the id's value lies in the table, or null when the id is absent.
    const float* find(const QString& id) const
    {
        const auto found = m_values.constFind(id);
        return found != m_values.cend() ? &found.value() : nullptr;
    }
    // Nonzero when the set's maker vouches that every set carrying the same number shares one
    // table whose values stay where find() found them, so a reader may keep those places instead
    // of looking the ids up again. Any change of ids through this class clears it.
    std::uint64_t layout() const { return m_layout; }

    bool operator==(const SourceParameters& other) const { return m_values == other.m_values; }

private:
    // The frame's reader writes the values of its own tables in place.
    friend class SourceBufferSet;

    QHash<QString, float> m_values;
    // Nonzero when the set's maker vouches that every set carrying the same number holds the
    // same ids and no NaN, so that a merge of two such sets shares the other's table without
    // comparing their ids. Any change through this class clears it.
    std::uint64_t m_keySet = 0;
    std::uint64_t m_layout = 0;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::SourceParameters)
