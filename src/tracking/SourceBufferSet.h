#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "tracking/SourceBuffer.h"
#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Framework {

// The buffers of a live model by source key. A frame walks them through a list of their places
// in the table's order, made again only when a buffer comes or goes, instead of stepping over
// every slot of the table.
class SourceBufferTable
{
public:
    using Table = QHash<QString, SourceBuffer>;

    SourceBufferTable() = default;
    // A copy's places are its own: it makes its list when first walked.
    SourceBufferTable(const SourceBufferTable& other) : m_table(other.m_table) {}
    SourceBufferTable& operator=(const SourceBufferTable& other)
    {
        m_table = other.m_table;
        ++m_changes;
        return *this;
    }

    // The buffer of a key, created when missing.
    SourceBuffer& operator[](const QString& key)
    {
        const qsizetype before = m_table.size();
        SourceBuffer& buffer = m_table[key];
        if (m_table.size() != before)
            ++m_changes;
        return buffer;
    }
    bool contains(const QString& key) const { return m_table.contains(key); }
    qsizetype size() const { return m_table.size(); }
    bool isEmpty() const { return m_table.isEmpty(); }
    Table::const_iterator begin() const { return m_table.cbegin(); }
    Table::const_iterator end() const { return m_table.cend(); }
    Table::const_iterator cbegin() const { return m_table.cbegin(); }
    Table::const_iterator cend() const { return m_table.cend(); }
    bool remove(const QString& key)
    {
        ++m_changes;
        return m_table.remove(key);
    }
    template <typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        ++m_changes;
        return m_table.removeIf(predicate);
    }
    // The buffers in the table's order, valid until a buffer comes or goes.
    const std::vector<SourceBuffer*>& inOrder()
    {
        // A table shared with a copy is made this one's own first, so writes through the list
        // never reach the copy.
        if (m_orderOf != m_changes || !m_table.isDetached()) {
            m_order.clear();
            for (auto it = m_table.begin(); it != m_table.end(); ++it)
                m_order.push_back(&it.value());
            m_orderOf = m_changes;
        }
        return m_order;
    }

private:
    Table m_table;
    std::uint64_t m_changes = 1;
    std::uint64_t m_orderOf = 0;
    std::vector<SourceBuffer*> m_order;
};

// A live model's sample buffers, one per source key, and their per-frame read: every buffer is
// evaluated at its own adaptive delay and the sources are merged into one value set, with a
// trend prediction that removes small jitter.
class SourceBufferSet
{
public:
    // The buffer of a source key, created when missing.
    SourceBuffer& buffer(const QString& key);
    // Removes buffers whose last non-empty push is more than 500 ms old.
    void dropExpired();
    // The merged values of the frame at time ms.
    SourceParameters read(std::int64_t now);

    SourceBufferTable buffers;
    QList<SourceParameters> history; // the last two outputs, oldest first

private:
    struct Merge
    {
        float sum = 0.0f;
        float total = 0.0f;
        std::uint32_t read = 0;
        // The id's range and cyclic flag, valid for one registry revision.
        std::uint64_t revision = 0;
        float min = 0.0f;
        float max = 0.0f;
        bool repeat = false;
        // The source values of a cyclic id summed as unit vectors, weighted.
        float x = 0.0f;
        float y = 0.0f;
        // The id's values in the last two outputs and the reads that gave them.
        float older = 0.0f;
        float newer = 0.0f;
        std::uint32_t olderRead = 0;
        std::uint32_t newerRead = 0;

        void remember(float value, std::uint32_t read)
        {
            older = newer;
            olderRead = newerRead;
            newer = value;
            newerRead = read;
        }
    };
    // The merge records by the ids' places in `merges`; the sources' channels keep the place of
    // their id for one generation of the table. A generation names one content of the table in
    // the whole process: it changes whenever records are made or dropped, so a channel whose
    // generation matches holds the place of its own id.
    struct Entry
    {
        QString id;
        Merge merge;
    };
    Merge& touch(const QString& id);
    Merge& touchAt(std::uint32_t index);
    // Readies the record for this read: its sums cleared, its registry record current.
    void start(Entry& entry);
    // The place of the id's record, made when missing.
    std::uint32_t recordOf(const QString& id);
    std::vector<Entry> merges;
    QHash<QString, std::uint32_t> mergeOf;
    static std::uint64_t newGeneration();
    std::uint64_t generation = newGeneration();
    // Set when a read made records; the generation changes at the end of that read.
    bool recordsMade = false;
    // Shallow copies of the last two outputs, to tell them in the history.
    QHash<QString, float> ownOutputs[2];
    // The tables of the last three outputs. A read takes the one of three reads ago again once
    // every other holder let go of it; where it held the same ids, its values are written in
    // place, through the places they were found at when it was filled.
    struct Table
    {
        SourceParameters values;
        // The merge records of its ids in the order they were filled, valid for one generation.
        std::vector<std::uint32_t> order;
        std::vector<float*> places;
        std::uint64_t generation = 0;
    };
    Table tables[3];
    // This read's ids (by merge record) and values, in the order of `merges`.
    std::vector<std::uint32_t> pendingOrder;
    std::vector<float> pendingValues;
    SourceParameters& fill(Table& table, const Table& previous);
    // A cyclic id's output from its sums and, when known, its last two outputs; none when its
    // sums cancel out.
    static std::optional<float> cyclicValue(const Merge& merge, bool known, float older, float newer, float theta);
    std::uint32_t reads = 0;
    // The registry's revision during the read under way.
    std::uint64_t registryRevision = 0;
};

} // namespace Vexalo::Orvena::Framework
