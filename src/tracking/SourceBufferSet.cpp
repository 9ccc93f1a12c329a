#include "tracking/SourceBufferSet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tracking/Lanes.h"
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

std::uint32_t lanesFor(std::size_t count)
{
    return std::uint32_t((count + laneCount - 1) / laneCount * laneCount);
}

// What a plain id's output is, for every group of eight records: its weighted mean, drawn
// toward the trend of its last two outputs where it lies near it, with the operations and in
// the order of one id worked out on its own, so every value is the same bit for bit. `taken`
// gets all bits set for a plain id of this read that gives a value; those ids' last two outputs
// move on to it.
struct LaneInputs
{
    const float* sum;
    const float* total;
    const float* min;
    const float* max;
    const std::int32_t* cyclic;
    const std::uint32_t* read;
    float* older;
    float* newer;
    std::uint32_t* olderRead;
    std::uint32_t* newerRead;
    const std::uint32_t* promptRead;
};

VIZA_LANES
void plainOutputs(const LaneInputs& in, std::uint32_t count, std::uint32_t reads, bool predicting, float theta,
                  float* values, std::int32_t* taken)
{
    const LaneMasks thisRead = LaneMasks{} + std::int32_t(reads);
    const LaneMasks lastRead = LaneMasks{} + std::int32_t(reads - 1);
    const LaneMasks readBefore = LaneMasks{} + std::int32_t(reads - 2);
    const LaneMasks mayPredict = LaneMasks{} + (predicting ? -1 : 0);
    const Lanes thetas = Lanes{} + theta;
    const Lanes zero = {};
    for (std::uint32_t i = 0; i < count; i += laneCount) {
        Lanes sum, total, older, newer, min, max;
        LaneMasks olderRead, newerRead, cyclic, read, promptRead;
        std::memcpy(&sum, in.sum + i, sizeof sum);
        std::memcpy(&total, in.total + i, sizeof total);
        std::memcpy(&older, in.older + i, sizeof older);
        std::memcpy(&newer, in.newer + i, sizeof newer);
        std::memcpy(&min, in.min + i, sizeof min);
        std::memcpy(&max, in.max + i, sizeof max);
        std::memcpy(&olderRead, in.olderRead + i, sizeof olderRead);
        std::memcpy(&newerRead, in.newerRead + i, sizeof newerRead);
        std::memcpy(&cyclic, in.cyclic + i, sizeof cyclic);
        std::memcpy(&read, in.read + i, sizeof read);
        std::memcpy(&promptRead, in.promptRead + i, sizeof promptRead);
        const LaneMasks plain = ~cyclic & (read == thisRead);
        // An id a prompt source gives is taken as given, without the trend.
        const LaneMasks known =
            mayPredict & (newerRead == lastRead) & (olderRead == readBefore) & (promptRead != thisRead);

        const Lanes predicted = older + 1.5f * (newer - older);
        Lanes t = (predicted - sum / total) / (max - min);
        t = (Lanes)((LaneMasks)t & 0x7fffffff);
        const LaneMasks drawn = known & (LaneMasks)(max != min) & (LaneMasks)(thetas > t);
        const Lanes q = thetas / t - 1.0f;
        const Lanes squared = q * q;
        const Lanes limit = Lanes{} + 100.0f;
        const Lanes v = (100.0f < squared) ? limit : squared;
        sum = drawn ? sum + predicted * v : sum;
        total = drawn ? total + v : total;
        const Lanes value = sum / total;
        const LaneMasks take = plain & ~(LaneMasks)(total == zero) & (LaneMasks)(value == value);

        std::memcpy(values + i, &value, sizeof value);
        std::memcpy(taken + i, &take, sizeof take);
        const Lanes keptOlder = take ? newer : older;
        const Lanes keptNewer = take ? value : newer;
        const LaneMasks keptOlderRead = take ? newerRead : olderRead;
        const LaneMasks keptNewerRead = take ? thisRead : newerRead;
        std::memcpy(in.older + i, &keptOlder, sizeof keptOlder);
        std::memcpy(in.newer + i, &keptNewer, sizeof keptNewer);
        std::memcpy(in.olderRead + i, &keptOlderRead, sizeof keptOlderRead);
        std::memcpy(in.newerRead + i, &keptNewerRead, sizeof keptNewerRead);
    }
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

std::uint32_t SourceBufferSet::Records::add(const QString& id)
{
    const auto index = std::uint32_t(ids.size());
    ids.push_back(id);
    pad();
    sum[index] = total[index] = x[index] = y[index] = 0.0f;
    read[index] = 0;
    min[index] = max[index] = 0.0f;
    cyclic[index] = 0;
    older[index] = newer[index] = 0.0f;
    olderRead[index] = newerRead[index] = 0;
    promptRead[index] = 0;
    return index;
}

void SourceBufferSet::Records::pad()
{
    const std::size_t rows = lanesFor(ids.size());
    if (sum.size() == rows)
        return;
    for (std::vector<float>* field : {&sum, &total, &x, &y, &min, &max, &older, &newer})
        field->resize(rows, 0.0f);
    for (std::vector<std::uint32_t>* field : {&read, &olderRead, &newerRead, &promptRead})
        field->resize(rows, 0);
    cyclic.resize(rows, -1);
}

void SourceBufferSet::Records::keepRead(std::uint32_t reads)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (read[i] != reads)
            continue;
        if (kept != i) {
            ids[kept] = std::move(ids[i]);
            for (std::vector<float>* field : {&sum, &total, &x, &y, &min, &max, &older, &newer})
                (*field)[kept] = (*field)[i];
            for (std::vector<std::uint32_t>* field : {&read, &olderRead, &newerRead, &promptRead})
                (*field)[kept] = (*field)[i];
            cyclic[kept] = cyclic[i];
        }
        ++kept;
    }
    ids.resize(kept);
    // The rows past the kept ones are padding again.
    const std::size_t rows = lanesFor(kept);
    for (std::vector<float>* field : {&sum, &total, &x, &y, &min, &max, &older, &newer})
        field->resize(rows);
    for (std::vector<std::uint32_t>* field : {&read, &olderRead, &newerRead, &promptRead})
        field->resize(rows);
    cyclic.resize(rows);
    std::fill(cyclic.begin() + std::ptrdiff_t(kept), cyclic.end(), -1);
}

void SourceBufferSet::describe(std::uint32_t index)
{
    const SourceAttributes::Attribute record = SourceAttributes::attribute(records.ids[index]);
    records.min[index] = record.min;
    records.max[index] = record.max;
    records.cyclic[index] = record.repeat ? -1 : 0;
}

void SourceBufferSet::start(std::uint32_t index)
{
    records.sum[index] = 0.0f;
    records.total[index] = 0.0f;
    records.x[index] = 0.0f;
    records.y[index] = 0.0f;
    records.read[index] = reads;
}

void SourceBufferSet::touch(const QString& id)
{
    const std::uint32_t index = recordOf(id);
    if (records.read[index] != reads)
        start(index);
}

std::uint32_t SourceBufferSet::recordOf(const QString& id)
{
    const auto found = mergeOf.constFind(id);
    if (found != mergeOf.cend())
        return found.value();
    const std::uint32_t index = records.add(id);
    mergeOf.insert(id, index);
    describe(index);
    return index;
}

std::uint64_t SourceBufferSet::Generation::next()
{
    static std::atomic<std::uint64_t> generations{0};
    return ++generations;
}

SourceParameters& SourceBufferSet::fill(Table& table, const Table& previous)
{
    QHash<QString, float>& values = table.values.m_values;
    const bool alike =
        values.isDetached() && table.generation == generation.value && table.order == pendingOrder;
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
        values.insert(records.ids[pendingOrder[i]], pendingValues[i]);
    // Places are taken once the table is complete: filling it moves its entries.
    table.places.resize(pendingOrder.size());
    for (std::size_t i = 0; i < pendingOrder.size(); ++i)
        table.places[i] = const_cast<float*>(&values.constFind(records.ids[pendingOrder[i]]).value());
    table.order = pendingOrder;
    table.generation = generation.value;
    // Outputs of the same ids carry one number, so merging one into another shares its table.
    static std::atomic<std::uint64_t> keySets{0};
    const bool sameIds = previous.generation == generation.value && previous.order == pendingOrder
                         && previous.values.m_keySet != 0;
    table.values.m_keySet = sameIds ? previous.values.m_keySet : ++keySets;
    // The values of later reads are written into this table in place: its entries stay.
    static std::atomic<std::uint64_t> layouts{0};
    table.values.m_layout = ++layouts;
    return table.values;
}

std::optional<float> SourceBufferSet::cyclicValue(float min, float max, float x, float y, bool known, float older,
                                                  float newer, float theta)
{
    const float range = max - min;
    const float mean = (x == 0.0f && y == 0.0f) ? 0.0f : std::atan2(y, x);
    bool predicted = false;
    if (known) {
        const float a0 = (older - min) * twoPi / range;
        const float a1 = (newer - min) * twoPi / range;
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
    return angle / twoPi * range + min;
}

bool SourceBufferSet::outputOf(std::uint32_t index, bool known, float older, float newer, float theta,
                               float& value) const
{
    const float min = records.min[index];
    const float max = records.max[index];
    if (records.cyclic[index] != 0) {
        const std::optional<float> angle =
            cyclicValue(min, max, records.x[index], records.y[index], known, older, newer, theta);
        if (!angle)
            return false;
        value = *angle;
    } else {
        float sum = records.sum[index];
        float total = records.total[index];
        if (known && max != min) {
            const float predicted = older + 1.5f * (newer - older);
            const float t = std::abs((predicted - sum / total) / (max - min));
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
}

namespace {

// The merge records' fields a source's part goes into, held apart from the records so that
// they stay in registers across the calls of a cyclic id.
struct Fields
{
    float* sum;
    float* total;
    float* x;
    float* y;
    std::uint32_t* read;
    std::uint32_t* promptRead;
    const float* min;
    const float* max;
    const std::int32_t* cyclic;
};

template <typename Records>
Fields fieldsOf(Records& records)
{
    return {records.sum.data(), records.total.data(), records.x.data(),
            records.y.data(),   records.read.data(),  records.promptRead.data(),
            records.min.data(), records.max.data(),   records.cyclic.data()};
}

} // namespace

SourceParameters SourceBufferSet::read(std::int64_t now)
{
    ++reads;
    registryRevision = SourceAttributes::revision();
    // Every record says what the registry says of its id: read again for all of them once the
    // registry changed, and for a new one as it is made.
    if (describedRevision != registryRevision) {
        for (std::uint32_t index = 0; index < records.size(); ++index)
            describe(index);
        describedRevision = registryRevision;
    }

    // While the history holds this set's own last outputs, every id keeps its part of them in
    // its merge record, which spares looking each id up in those outputs.
    const bool ownHistory = !history.isEmpty() && history.last().data().isSharedWith(ownOutputs[1])
                            && (history.size() == 1 || history.first().data().isSharedWith(ownOutputs[0]));

    // Every record's sums start at 0 for this read; a record counts as part of it once touched.
    for (std::vector<float>* field : {&records.sum, &records.total, &records.x, &records.y})
        std::fill(field->begin(), field->end(), 0.0f);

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
        if (source.prompt) {
            // Its newest sample, however old.
            source.lag = double(now - source.lastTime);
            source.resumed = false;
        } else if (source.resumed) {
            source.lag = double(target);
            source.resumed = false;
        } else {
            source.lag += double(0.02f) * (double(target) - source.lag);
        }
        source.evaluateInto(now - std::int64_t(source.lag));

        const std::uint32_t evaluation = source.evaluation;
        const std::uint64_t current = generation.value;
        // The records' fields, taken again only when a record is made.
        Fields fields = fieldsOf(records);
        for (SourceBuffer::Channel& channel : source.channels) {
            if (channel.evaluated.read != evaluation)
                continue;
            // The channel keeps the place of its id's record while the table keeps its content.
            if (channel.mergeGeneration != current) {
                channel.merge = recordOf(channel.id);
                channel.mergeGeneration = current;
                fields = fieldsOf(records);
            }
            const std::uint32_t index = channel.merge;
            const WeightedValue& v = channel.evaluated.value;
            fields.read[index] = reads;
            if (source.prompt)
                fields.promptRead[index] = reads;
            fields.sum[index] += v.weight * v.value;
            fields.total[index] += v.weight;
            // Cyclic attributes are merged as angles.
            if (fields.cyclic[index] != 0) {
                const float min = fields.min[index];
                const float a = (v.value - min) * twoPi / (fields.max[index] - min);
                fields.x[index] += v.weight * std::cos(a);
                fields.y[index] += v.weight * std::sin(a);
            }
        }
    }
    if (anyExpired)
        dropExpired();

    const float theta = 2.0f * float(std::clamp(TrackingTuning::inputCorrectionLevel, 0, 1000000)) / 1000.0f;
    const bool predicting = history.size() == 2;
    // Written by place: every record gives at most one value.
    const std::uint32_t count = records.size();
    pendingOrder.resize(count);
    pendingValues.resize(count);
    std::uint32_t* const order = pendingOrder.data();
    float* const outputs = pendingValues.data();
    std::size_t pending = 0;
    if (ownHistory) {
        // Every id keeps its last two outputs in its record: the plain ids of this read are
        // worked out eight at a time, the others one by one.
        const std::uint32_t rows = lanesFor(count);
        groupValues.resize(rows);
        groupTaken.resize(rows);
        const LaneInputs inputs{records.sum.data(),       records.total.data(),     records.min.data(),
                                records.max.data(),       records.cyclic.data(),    records.read.data(),
                                records.older.data(),     records.newer.data(),     records.olderRead.data(),
                                records.newerRead.data(), records.promptRead.data()};
        plainOutputs(inputs, rows, reads, predicting, theta, groupValues.data(), groupTaken.data());
        const std::uint32_t last = reads - 1;
        const std::uint32_t beforeLast = reads - 2;
        for (std::uint32_t group = 0; group < count; group += laneCount) {
            const std::uint32_t end = std::min(group + laneCount, count);
            // A whole group taken, as nearly every group of a steady frame is.
            if (end - group == laneCount) {
                std::uint64_t words[laneCount / 2];
                std::memcpy(words, groupTaken.data() + group, sizeof words);
                if ((words[0] & words[1] & words[2] & words[3]) == ~std::uint64_t(0)) {
                    for (std::uint32_t lane = 0; lane < laneCount; ++lane)
                        order[pending + lane] = group + lane;
                    std::memcpy(outputs + pending, groupValues.data() + group, laneCount * sizeof(float));
                    pending += laneCount;
                    continue;
                }
            }
            for (std::uint32_t index = group; index < end; ++index) {
                if (groupTaken[index] != 0) {
                    order[pending] = index;
                    outputs[pending] = groupValues[index];
                    ++pending;
                    continue;
                }
                if (records.read[index] != reads) {
                    if (records.newerRead[index] != last)
                        continue;
                    start(index);
                } else if (records.cyclic[index] == 0) {
                    // A plain id of this read that gives no value.
                    continue;
                }
                const bool known = predicting && records.newerRead[index] == last &&
                                   records.olderRead[index] == beforeLast && records.promptRead[index] != reads;
                float value;
                if (!outputOf(index, known, records.older[index], records.newer[index], theta, value))
                    continue;
                order[pending] = index;
                outputs[pending] = value;
                ++pending;
                records.remember(index, value, reads);
            }
        }
    } else {
        for (std::uint32_t index = 0; index < count; ++index) {
            if (records.read[index] != reads)
                continue;
            // The id's two previous outputs, each found once.
            float older = 0.0f;
            float newer = 0.0f;
            bool known = false;
            if (predicting && records.promptRead[index] != reads) {
                const auto first = history[0].data().constFind(records.ids[index]);
                const auto second = history[1].data().constFind(records.ids[index]);
                known = first != history[0].data().cend() && second != history[1].data().cend();
                if (known) {
                    older = first.value();
                    newer = second.value();
                }
            }
            float value;
            if (!outputOf(index, known, older, newer, theta, value))
                continue;
            order[pending] = index;
            outputs[pending] = value;
            ++pending;
            records.remember(index, value, reads);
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
    if (qsizetype(records.size()) > 2 * output.size() + 64) {
        records.keepRead(reads);
        mergeOf.clear();
        for (std::uint32_t i = 0; i < records.size(); ++i)
            mergeOf.insert(records.ids[i], i);
        generation.value = Generation::next();
    }
    return output;
}

} // namespace Vexalo::Orvena::Framework
