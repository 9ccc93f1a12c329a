#include "tracking/SourceBufferSet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "tracking/SourceAttributes.h"
#include "tracking/TrackingTuning.h"

namespace Vexalo::Orvena::Framework {

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float pi = std::numbers::pi_v<float>;

// Interpolates between two angles along the shorter arc (factors beyond 1 extrapolate).
float interpolateAngle(float a, float b, float t)
{
    a = wrapAngle(a);
    b = wrapAngle(b);
    if (std::abs(b - a) <= pi)
        return a + t * (b - a);
    if (a < b)
        a += twoPi;
    else
        b += twoPi;
    return wrapAngle(a + t * (b - a));
}

} // namespace

SourceBuffer& SourceBufferSet::buffer(const QString& key)
{
    return buffers[key];
}

namespace {

bool expired(const SourceBuffer& buffer)
{
    const std::optional<std::int64_t> since = buffer.sincePush();
    return !since || *since > 500;
}

} // namespace

void SourceBufferSet::dropExpired()
{
    buffers.removeIf([](const auto& entry) { return expired(entry.value()); });
}

SourceBufferSet::Merge& SourceBufferSet::touchAt(std::uint32_t index)
{
    Merge& merge = merges[index].merge;
    if (merge.read != reads)
        start(merges[index]);
    return merge;
}

void SourceBufferSet::start(Entry& entry)
{
    Merge& merge = entry.merge;
    merge.sum = 0.0f;
    merge.total = 0.0f;
    merge.x = 0.0f;
    merge.y = 0.0f;
    merge.read = reads;
    if (merge.revision != registryRevision) {
        const SourceAttributes::Attribute record = SourceAttributes::attribute(entry.id);
        merge.min = record.min;
        merge.max = record.max;
        merge.repeat = record.repeat;
        merge.revision = registryRevision;
    }
}

SourceBufferSet::Merge& SourceBufferSet::touch(const QString& id)
{
    return touchAt(recordOf(id));
}

std::uint32_t SourceBufferSet::recordOf(const QString& id)
{
    const auto found = mergeOf.constFind(id);
    if (found != mergeOf.cend())
        return found.value();
    const auto index = std::uint32_t(merges.size());
    merges.push_back({id, {}});
    mergeOf.insert(id, index);
    recordsMade = true;
    return index;
}

std::uint64_t SourceBufferSet::newGeneration()
{
    static std::atomic<std::uint64_t> generations{0};
    return ++generations;
}

SourceParameters& SourceBufferSet::fill(Table& table, const Table& previous)
{
    QHash<QString, float>& values = table.values.m_values;
    const bool alike = values.isDetached() && table.generation == generation && table.order == pendingOrder;
    if (alike) {
        const std::size_t count = pendingValues.size();
        const float* const from = pendingValues.data();
        float* const* const to = table.places.data();
        for (std::size_t i = 0; i < count; ++i)
            *to[i] = from[i];
        return table.values;
    }
    // Someone still holds the table: it stays theirs, and this read fills a new one.
    if (!values.isDetached())
        table.values = SourceParameters();
    table.values.removeAll();
    values.reserve(qsizetype(pendingOrder.size()));
    for (std::size_t i = 0; i < pendingOrder.size(); ++i)
        values.insert(merges[pendingOrder[i]].id, pendingValues[i]);
    // Places are taken once the table is complete: filling it moves its entries.
    table.places.resize(pendingOrder.size());
    for (std::size_t i = 0; i < pendingOrder.size(); ++i)
        table.places[i] = const_cast<float*>(&values.constFind(merges[pendingOrder[i]].id).value());
    table.order = pendingOrder;
    table.generation = generation;
    // Outputs of the same ids carry one number, so merging one into another shares its table.
    static std::atomic<std::uint64_t> keySets{0};
    const bool sameIds = previous.generation == generation && previous.order == pendingOrder
                         && previous.values.m_keySet != 0;
    table.values.m_keySet = sameIds ? previous.values.m_keySet : ++keySets;
    return table.values;
}

std::optional<float> SourceBufferSet::cyclicValue(const Merge& merge, bool known, float older, float newer, float theta)
{
    const float range = merge.max - merge.min;
    float x = merge.x;
    float y = merge.y;
    const float mean = (x == 0.0f && y == 0.0f) ? 0.0f : std::atan2(y, x);
    bool predicted = false;
    if (known) {
        const float a0 = (older - merge.min) * twoPi / range;
        const float a1 = (newer - merge.min) * twoPi / range;
        const float trend = interpolateAngle(a0, a1, 1.5f);
        const float difference = trend - mean;
        const float d = std::abs(difference - twoPi * std::floor((difference + pi) / twoPi)) / twoPi;
        if (theta > d) {
            const float u = std::min((theta / d - 1.0f) * (theta / d - 1.0f), 100.0f);
            x += u * std::cos(trend);
            y += u * std::sin(trend);
            predicted = true;
        }
    }
    if (x == 0.0f && y == 0.0f)
        return std::nullopt;
    // Without a prediction added the sums are the mean's, whose angle is known.
    const float angle = wrapAngle(predicted ? std::atan2(y, x) : mean);
    return angle / twoPi * range + merge.min;
}

SourceParameters SourceBufferSet::read(std::int64_t now)
{
    ++reads;
    registryRevision = SourceAttributes::revision();

    // While the history holds this set's own last outputs, every id keeps its part of them in
    // its merge record, which spares looking each id up in those outputs.
    const bool ownHistory = !history.isEmpty() && history.last().data().isSharedWith(ownOutputs[1])
                            && (history.size() == 1 || history.first().data().isSharedWith(ownOutputs[0]));

    // The union of ids: those of the newest output and those of every source. The ids of this
    // set's own last output are those whose records hold it; they join below.
    if (!ownHistory && !history.isEmpty()) {
        for (auto it = history.last().data().cbegin(); it != history.last().data().cend(); ++it)
            touch(it.key());
    }
    // Each source is read and merged in one pass over the sources; those whose last push is more
    // than 500 ms old take no part and go afterwards.
    bool anyExpired = false;
    for (SourceBuffer* const each : buffers.inOrder()) {
        SourceBuffer& source = *each;
        if (expired(source)) {
            anyExpired = true;
            continue;
        }
        const float target = float(now - source.lastTime) + SourceBuffer::readDelay(source.rate);
        // After a gap the lag stands far beyond its target; easing it back by 2 % a frame would
        // play the source seconds late and catch up in one jump, so it starts at its target.
        if (source.resumed) {
            source.lag = double(target);
            source.resumed = false;
        } else {
            source.lag += double(0.02f) * (double(target) - source.lag);
        }
        source.evaluateInto(now - std::int64_t(source.lag));

        const std::uint32_t evaluation = source.evaluation;
        // The records' place, taken again only when a record is made.
        Entry* table = merges.data();
        for (SourceBuffer::Channel& channel : source.channels) {
            if (channel.evaluated.read != evaluation)
                continue;
            // The channel keeps the place of its id's record while the table keeps its content.
            if (channel.mergeGeneration != generation) {
                channel.merge = recordOf(channel.id);
                channel.mergeGeneration = generation;
                table = merges.data();
            }
            Merge& merge = table[channel.merge].merge;
            const WeightedValue& v = channel.evaluated.value;
            if (merge.read != reads) {
                merge.read = reads;
                if (merge.revision != registryRevision)
                    start(table[channel.merge]);
                // The first source's part, added to sums of 0 as every later one is.
                merge.sum = 0.0f + v.weight * v.value;
                merge.total = 0.0f + v.weight;
                merge.x = 0.0f;
                merge.y = 0.0f;
            } else {
                merge.sum += v.weight * v.value;
                merge.total += v.weight;
            }
            // Cyclic attributes are merged as angles.
            if (merge.repeat) {
                const float a = (v.value - merge.min) * twoPi / (merge.max - merge.min);
                merge.x += v.weight * std::cos(a);
                merge.y += v.weight * std::sin(a);
            }
        }
    }
    if (anyExpired)
        dropExpired();

    const float theta = 2.0f * float(std::clamp(TrackingTuning::inputCorrectionLevel, 0, 1000000)) / 1000.0f;
    const bool predicting = history.size() == 2;
    // Written by place: every record gives at most one value.
    pendingOrder.resize(merges.size());
    pendingValues.resize(merges.size());
    std::uint32_t* const order = pendingOrder.data();
    float* const outputs = pendingValues.data();
    std::size_t pending = 0;
    const auto records = std::uint32_t(merges.size());
    Entry* const table = merges.data();
    // An id's output with its sums and, when known, its last two outputs; false for none.
    const auto valueOf = [theta](const Merge& merge, bool known, float older, float newer, float& value) {
        if (merge.repeat) {
            const std::optional<float> angle = cyclicValue(merge, known, older, newer, theta);
            if (!angle)
                return false;
            value = *angle;
        } else {
            float sum = merge.sum;
            float total = merge.total;
            if (known && merge.max != merge.min) {
                const float predicted = older + 1.5f * (newer - older);
                const float t = std::abs((predicted - sum / total) / (merge.max - merge.min));
                if (theta > t) {
                    const float v = std::min((theta / t - 1.0f) * (theta / t - 1.0f), 100.0f);
                    sum += predicted * v;
                    total += v;
                }
            }
            if (total == 0.0f)
                return false;
            value = sum / total;
        }
        return !std::isnan(value);
    };
    if (ownHistory) {
        // Every id keeps its last two outputs in its record: the frame walks the records alone.
        const std::uint32_t last = reads - 1;
        const std::uint32_t beforeLast = reads - 2;
        for (std::uint32_t index = 0; index < records; ++index) {
            Merge& merge = table[index].merge;
            if (merge.read != reads) {
                if (merge.newerRead != last)
                    continue;
                start(table[index]);
            }
            const bool known = predicting && merge.newerRead == last && merge.olderRead == beforeLast;
            float value;
            if (!valueOf(merge, known, merge.older, merge.newer, value))
                continue;
            order[pending] = index;
            outputs[pending] = value;
            ++pending;
            merge.remember(value, reads);
        }
    } else {
        for (std::uint32_t index = 0; index < records; ++index) {
            Entry& entry = table[index];
            Merge& merge = entry.merge;
            if (merge.read != reads)
                continue;
            // The id's two previous outputs, each found once.
            float older = 0.0f;
            float newer = 0.0f;
            bool known = false;
            if (predicting) {
                const auto first = history[0].data().constFind(entry.id);
                const auto second = history[1].data().constFind(entry.id);
                known = first != history[0].data().cend() && second != history[1].data().cend();
                if (known) {
                    older = first.value();
                    newer = second.value();
                }
            }
            float value;
            if (!valueOf(merge, known, older, newer, value))
                continue;
            order[pending] = index;
            outputs[pending] = value;
            ++pending;
            merge.remember(value, reads);
        }
    }
    pendingOrder.resize(pending);
    pendingValues.resize(pending);
    const SourceParameters output = fill(tables[reads % 3], tables[(reads + 2) % 3]);

    history.append(output);
    while (history.size() > 2)
        history.removeFirst();
    ownOutputs[0] = ownOutputs[1];
    ownOutputs[1] = output.data();
    if (qsizetype(merges.size()) > 2 * output.size() + 64) {
        std::erase_if(merges, [this](const Entry& entry) { return entry.merge.read != reads; });
        mergeOf.clear();
        for (std::uint32_t i = 0; i < merges.size(); ++i)
            mergeOf.insert(merges[i].id, i);
        recordsMade = true;
    }
    if (recordsMade) {
        generation = newGeneration();
        recordsMade = false;
    }
    return output;
}

} // namespace Vexalo::Orvena::Framework
