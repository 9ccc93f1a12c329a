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
        // A table shared with a copy is copied here, and its buffers move with it.
        const bool moves = !m_table.isDetached();
        const qsizetype before = m_table.size();
        SourceBuffer& buffer = m_table[key];
        if (moves || m_table.size() != before)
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
    // The merge records, one place per id, each field side by side for all ids, so the frame's
    // output works through them eight at a time. The fields' rows are padded to whole groups of
    // eight; the padding counts as cyclic, which keeps it out of those groups' results.
    struct Records
    {
        std::vector<QString> ids;
        // The sums of this read: weighted values and weights, and the values of a cyclic id as
        // unit vectors; valid for the read in `read`.
        std::vector<float> sum, total, x, y;
        std::vector<std::uint32_t> read;
        // The id's range and whether it is cyclic (all bits set) or plain (0), as the registry
        // says in `describedRevision`.
        std::vector<float> min, max;
        std::vector<std::int32_t> cyclic;
        // The id's values in the last two outputs and the reads that gave them.
        std::vector<float> older, newer;
        std::vector<std::uint32_t> olderRead, newerRead;
        // The last read in which a prompt source gave the id: its output then is the sources'
        // mean alone.
        std::vector<std::uint32_t> promptRead;

        std::uint32_t size() const { return std::uint32_t(ids.size()); }
        // A fresh record for the id at the end.
        std::uint32_t add(const QString& id);
        // Keeps only the records of this read, in their order.
        void keepRead(std::uint32_t reads);
        void remember(std::uint32_t index, float value, std::uint32_t reads)
        {
            older[index] = newer[index];
            olderRead[index] = newerRead[index];
            newer[index] = value;
            newerRead[index] = reads;
        }

    private:
        void pad();
    };
    // The merge records by the ids' places in `records`; the sources' channels keep the place of
    // their id for one generation of the table. A generation belongs to one set in the whole
    // process (a copy takes a new one) and changes whenever records are dropped; records are
    // only added within it, so a channel whose generation matches holds the place of its own id.
    void touch(const QString& id);
    // Readies the record for this read: its sums cleared.
    void start(std::uint32_t index);
    // Reads what the registry says of the record's id into it.
    void describe(std::uint32_t index);
    // The place of the id's record, made when missing.
    std::uint32_t recordOf(const QString& id);
    // The output of the record at the index from its sums and, when known, its last two
    // outputs; false for none.
    bool outputOf(std::uint32_t index, bool known, float older, float newer, float theta, float& value) const;
    Records records;
    QHash<QString, std::uint32_t> mergeOf;
    struct Generation
    {
        static std::uint64_t next();
        Generation() = default;
        Generation(const Generation&) {}
        Generation& operator=(const Generation&)
        {
            value = next();
            return *this;
        }
        std::uint64_t value = next();
    };
    Generation generation;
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
    // This read's ids (by merge record) and values, in the order of `records`; the values of
    // every record and which of them the output takes, worked out eight at a time.
    std::vector<std::uint32_t> pendingOrder;
    std::vector<float> pendingValues;
    std::vector<float> groupValues;
    std::vector<std::int32_t> groupTaken;
    SourceParameters& fill(Table& table, const Table& previous);
    // A cyclic id's output from its sums and, when known, its last two outputs; none when its
    // sums cancel out.
    static std::optional<float> cyclicValue(float min, float max, float x, float y, bool known, float older,
                                            float newer, float theta);
    std::uint32_t reads = 0;
    // The registry's revision during the read under way, and the one the records hold.
    std::uint64_t registryRevision = 0;
    std::uint64_t describedRevision = 0;
};

} // namespace Vexalo::Orvena::Framework
