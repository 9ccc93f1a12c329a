#include "tracking/SourceBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "tracking/Lanes.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingClock.h"
#include "tracking/TrackingTuning.h"

namespace Vexalo::Orvena::Framework {

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

const QString eyeOpenLeft = QStringLiteral("EyeOpenLeft");
const QString eyeOpenRight = QStringLiteral("EyeOpenRight");
const QString browYLeft = QStringLiteral("BrowYLeft");
const QString browYRight = QStringLiteral("BrowYRight");
// The ids the mouth's values are completed from and into, by their place in mouthIds.
enum MouthId { mouthOpen, mouthSpread, lipSyncOpen, lipSyncSpread, vowelA, vowelI, vowelU, vowelE, vowelO };
const QString mouthIds[9] = {QStringLiteral("MouthOpen"),          QStringLiteral("MouthSpread"),
                             QStringLiteral("LipSyncMouthOpen"),   QStringLiteral("LipSyncMouthSpread"),
                             QStringLiteral("LipSyncMouthA"),      QStringLiteral("LipSyncMouthI"),
                             QStringLiteral("LipSyncMouthU"),      QStringLiteral("LipSyncMouthE"),
                             QStringLiteral("LipSyncMouthO")};

// The setting held where its arithmetic stays defined; negative levels act like 0 anyway.
int correctionLevel()
{
    return std::clamp(TrackingTuning::inputCorrectionLevel, 0, 1000000);
}

float correctionWindow()
{
    return std::max(3.0f * float(correctionLevel()), 10.0f);
}

struct Polar
{
    float length;
    float angle;
};

Polar toPolar(float x, float y)
{
    return {std::sqrt(x * x + y * y), (x == 0.0f && y == 0.0f) ? 0.0f : std::atan2(y, x)};
}

float clampFloat(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

std::uint32_t columnsFor(std::size_t ids)
{
    return std::uint32_t((std::max<std::size_t>(ids, 1) + laneCount - 1) / laneCount * laneCount);
}

// The value sums of every column of a block over the rows of a window. Each column adds in the
// order and with the operations of one id summed on its own, so every sum is the same bit for
// bit; neither build brings a fused multiply-add.
VIZA_LANES
void sumValues(const float* kernels, const float* values, std::size_t stride, std::size_t count, float* sums)
{
    for (std::size_t column = 0; column < stride; column += laneCount) {
        Lanes valueSum = {};
        const float* row = values + column;
        for (std::size_t i = 0; i < count; ++i, row += stride) {
            const Lanes k = Lanes{} + kernels[i];
            Lanes value;
            std::memcpy(&value, row, sizeof value);
            valueSum += k * value;
        }
        std::memcpy(sums + column, &valueSum, sizeof valueSum);
    }
}

// The kernel of the rows at or beyond each limit, for the lanes of columns from `column` on.
VIZA_LANES
void sumLimits(const float* kernels, const float* values, std::size_t stride, std::size_t count, std::size_t column,
               const float* mins, const float* maxs, float* lows, float* highs)
{
    Lanes min, max;
    std::memcpy(&min, mins + column, sizeof min);
    std::memcpy(&max, maxs + column, sizeof max);
    Lanes low = {}, high = {};
    const float* row = values + column;
    for (std::size_t i = 0; i < count; ++i, row += stride) {
        const Lanes k = Lanes{} + kernels[i];
        Lanes value;
        std::memcpy(&value, row, sizeof value);
        low += (Lanes)((LaneMasks)k & (LaneMasks)(value <= min));
        high += (Lanes)((LaneMasks)k & (LaneMasks)(value >= max));
    }
    std::memcpy(lows + column, &low, sizeof low);
    std::memcpy(highs + column, &high, sizeof high);
}

// Whether any plain id among the eight columns from `column` on needs the share of the window
// at its limits: an eye always, another id while its last value stands at a limit.
VIZA_LANES
bool needsLimits(const float* last, const float* mins, const float* maxs, const std::int32_t* plain,
                 const std::int32_t* always, std::size_t column)
{
    Lanes value, min, max;
    LaneMasks isPlain, isAlways;
    std::memcpy(&value, last + column, sizeof value);
    std::memcpy(&min, mins + column, sizeof min);
    std::memcpy(&max, maxs + column, sizeof max);
    std::memcpy(&isPlain, plain + column, sizeof isPlain);
    std::memcpy(&isAlways, always + column, sizeof isAlways);
    const LaneMasks needed = (((LaneMasks)(value <= min) | (LaneMasks)(value >= max)) & isPlain) | isAlways;
    std::uint64_t words[sizeof needed / sizeof(std::uint64_t)];
    std::memcpy(words, &needed, sizeof needed);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words)
        any |= word;
    return any != 0;
}

// The smoothed value of each plain column of a block from its sums, eight at a time, with the
// operations and in the order of one id worked out on its own. A value whose last sample
// reaches a limit is pulled onto it despite the smoothing; an eye (`eyes` all bits set) snaps to
// a limit where more than a quarter of the window lies at that limit alone. Lanes whose limit
// sums were not made this frame never take them.
VIZA_LANES
void plainMeans(const float* valueSums, const float* lows, const float* highs, const float* last, const float* mins,
                const float* maxs, const std::int32_t* eyes, std::size_t stride, float kernel, float* means)
{
    const Lanes kernels = Lanes{} + kernel;
    const Lanes quarter = Lanes{} + 0.25f;
    for (std::size_t column = 0; column < stride; column += laneCount) {
        Lanes sum, low, high, lastValue, min, max;
        LaneMasks eye;
        std::memcpy(&sum, valueSums + column, sizeof sum);
        std::memcpy(&low, lows + column, sizeof low);
        std::memcpy(&high, highs + column, sizeof high);
        std::memcpy(&lastValue, last + column, sizeof lastValue);
        std::memcpy(&min, mins + column, sizeof min);
        std::memcpy(&max, maxs + column, sizeof max);
        std::memcpy(&eye, eyes + column, sizeof eye);
        const Lanes mean = sum / kernels;
        low = low / kernels;
        high = high / kernels;

        const LaneMasks lowPull = (lastValue <= min) & (mean > min);
        const Lanes pulledLow = lowPull ? mean + low * low * (min - mean) : mean;
        const LaneMasks highPull = (lastValue >= max) & (pulledLow < max);
        const Lanes pulled = highPull ? pulledLow + high * high * (max - pulledLow) : pulledLow;

        const LaneMasks atLow = (low > quarter) & ~(high > quarter);
        const LaneMasks atHigh = ~atLow & (low <= quarter) & (high > quarter);
        const Lanes towardLow = mean < min ? mean : min;
        const Lanes towardHigh = max < mean ? mean : max;
        const Lanes snapped = atLow ? towardLow : (atHigh ? towardHigh : mean);

        const Lanes result = eye ? snapped : pulled;
        std::memcpy(means + column, &result, sizeof result);
    }
}

// The cosine and sine sums of a block's cyclic ids, side by side as their angles are kept, over
// the rows of a window whose kernel is not 0; each lane adds as one id summed on its own does.
VIZA_LANES
void sumAngles(const float* kernels, const float* angles, std::size_t width, std::size_t count, float* sums)
{
    for (std::size_t lane = 0; lane < width; lane += laneCount) {
        Lanes sum = {};
        const float* row = angles + lane;
        for (std::size_t i = 0; i < count; ++i, row += width) {
            if (kernels[i] == 0.0f)
                continue;
            const Lanes k = Lanes{} + kernels[i];
            Lanes value;
            std::memcpy(&value, row, sizeof value);
            sum += k * value;
        }
        std::memcpy(sums + lane, &sum, sizeof sum);
    }
}

// Whether every value is finite, eight at a time.
VIZA_LANES
bool allFinite(const float* values, std::size_t count)
{
    const Lanes largest = Lanes{} + std::numeric_limits<float>::max();
    LaneMasks bad = {};
    std::size_t i = 0;
    for (; i + laneCount <= count; i += laneCount) {
        Lanes value;
        std::memcpy(&value, values + i, sizeof value);
        const Lanes magnitude = (Lanes)((LaneMasks)value & 0x7fffffff);
        bad |= ~(LaneMasks)(magnitude <= largest);
    }
    std::uint64_t words[sizeof bad / sizeof(std::uint64_t)];
    std::memcpy(words, &bad, sizeof bad);
    for (const std::uint64_t word : words)
        if (word != 0)
            return false;
    for (; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The values held within [-limit, limit] as clampFloat holds each, eight at a time.
VIZA_LANES
void copyClamped(const float* from, std::size_t count, float limit, float* to)
{
    const Lanes low = Lanes{} - limit;
    const Lanes high = Lanes{} + limit;
    std::size_t i = 0;
    for (; i + laneCount <= count; i += laneCount) {
        Lanes value;
        std::memcpy(&value, from + i, sizeof value);
        const Lanes raised = value < low ? low : value;
        const Lanes held = high < raised ? high : raised;
        std::memcpy(to + i, &held, sizeof held);
    }
    for (; i < count; ++i)
        to[i] = clampFloat(from[i], -limit, limit);
}

} // namespace

float normalDensity(float x, float sigma)
{
    const float exponential = std::exp(-(x * x) / (2.0f * sigma * sigma));
    const double scale = std::sqrt(2.0 * std::numbers::pi * double(sigma) * double(sigma));
    return float(double(exponential) / scale);
}

void SourceBuffer::Block::clearRows()
{
    times.clear();
    weights.clear();
    values.clear();
    trig.clear();
    trigRows = 0;
    first = 0;
}

void SourceBuffer::Block::dropFrom(std::int64_t time)
{
    std::size_t rows = times.size();
    while (rows > first && times[rows - 1] >= time)
        --rows;
    if (rows == times.size())
        return;
    times.resize(rows);
    weights.resize(rows);
    values.resize(rows * stride);
    if (trigRows > rows) {
        trigRows = rows;
        trig.resize(rows * trigStride);
    }
}

void SourceBuffer::Block::dropBefore(std::int64_t time)
{
    while (first < times.size() && times[first] < time)
        ++first;
    // The dropped rows go once they are as many as the live ones, so each costs one move.
    if (first == times.size()) {
        clearRows();
    } else if (first >= 16 && first >= times.size() - first) {
        times.erase(times.begin(), times.begin() + std::ptrdiff_t(first));
        weights.erase(weights.begin(), weights.begin() + std::ptrdiff_t(first));
        values.erase(values.begin(), values.begin() + std::ptrdiff_t(first * stride));
        const std::size_t made = std::min(first, trigRows);
        trig.erase(trig.begin(), trig.begin() + std::ptrdiff_t(made * trigStride));
        trigRows -= made;
        first = 0;
    }
}

void SourceBuffer::Block::appendRow(std::int64_t time, float weight)
{
    times.push_back(time);
    weights.push_back(weight);
    // Zeros, written by value-initialising the row rather than filling it value by value.
    values.resize(values.size() + stride);
}

int SourceBuffer::freshBlock(std::size_t columns)
{
    std::size_t index = 0;
    while (index < blocks.size() && blocks[index].live != 0)
        ++index;
    if (index == blocks.size())
        blocks.emplace_back();
    Block& block = blocks[index];
    block.clearRows();
    block.stride = columnsFor(columns);
    block.members.assign(block.stride, -1);
    block.live = 0;
    ++block.layout;
    return int(index);
}

void SourceBuffer::leave(Channel& channel)
{
    if (channel.block < 0)
        return;
    Block& block = blocks[std::size_t(channel.block)];
    block.members[channel.column] = -1;
    --block.live;
    ++block.layout;
    if (block.live == 0)
        block.clearRows();
    channel.block = -1;
}

int SourceBuffer::moveOut(const int* channelList, std::size_t count)
{
    const auto from = std::size_t(channels[std::size_t(channelList[0])].block);
    const auto to = std::size_t(freshBlock(count));
    Block& source = blocks[from];
    Block& target = blocks[to];
    target.times.assign(source.times.begin() + std::ptrdiff_t(source.first), source.times.end());
    target.weights.assign(source.weights.begin() + std::ptrdiff_t(source.first), source.weights.end());
    const std::size_t rows = target.times.size();
    target.values.assign(rows * target.stride, 0.0f);
    for (std::size_t column = 0; column < count; ++column) {
        Channel& channel = channels[std::size_t(channelList[column])];
        for (std::size_t row = 0; row < rows; ++row)
            target.values[row * target.stride + column] = source.value(source.first + row, channel.column);
        source.members[channel.column] = -1;
        channel.block = int(to);
        channel.column = std::uint32_t(column);
        target.members[column] = channelList[column];
    }
    target.live = std::uint32_t(count);
    source.live -= std::uint32_t(count);
    ++source.layout;
    if (source.live == 0)
        source.clearRows();
    else
        tidy(source);
    return int(to);
}

void SourceBuffer::tidy(Block& block)
{
    if (block.stride <= laneCount || block.stride - block.live <= block.live)
        return;
    const std::uint32_t stride = columnsFor(block.live);
    const std::size_t rows = block.times.size();
    std::vector<float> values(rows * stride, 0.0f);
    std::vector<int> members(stride, -1);
    std::uint32_t next = 0;
    for (std::uint32_t column = 0; column < block.stride; ++column) {
        const int member = block.members[column];
        if (member < 0)
            continue;
        for (std::size_t row = block.first; row < rows; ++row)
            values[row * stride + next] = block.value(row, column);
        members[next] = member;
        channels[std::size_t(member)].column = next;
        ++next;
    }
    block.values = std::move(values);
    block.members = std::move(members);
    block.stride = stride;
    ++block.layout;
}

int SourceBuffer::find(const QString& id) const
{
    return channelOf.value(id, -1);
}

int SourceBuffer::channelFor(const QString& id)
{
    const auto found = channelOf.constFind(id);
    if (found != channelOf.cend())
        return found.value();
    const int index = int(channels.size());
    channels.push_back({});
    channels.back().id = id;
    channels.back().role = id == eyeOpenLeft    ? eyeLeftRole
                           : id == eyeOpenRight ? eyeRightRole
                           : id == browYLeft    ? browLeftRole
                           : id == browYRight   ? browRightRole
                                                : 0;
    channelOf.insert(id, index);
    ++channelTable;
    return index;
}

void SourceBuffer::refreshRegistered(Channel& channel, std::uint64_t revision) const
{
    channel.registered = SourceAttributes::isRegistered(channel.id);
    channel.registeredRevision = revision;
}

void SourceBuffer::compact()
{
    std::vector<int> place(channels.size(), -1);
    std::vector<Channel> kept;
    kept.reserve(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Channel& channel = channels[i];
        if (hasSamples(channel) || channel.evaluated.read == evaluation) {
            place[i] = int(kept.size());
            kept.push_back(std::move(channel));
        } else {
            leave(channel);
        }
    }
    channels = std::move(kept);
    for (Block& block : blocks)
        for (int& member : block.members)
            member = member >= 0 ? place[std::size_t(member)] : -1;
    channelOf.clear();
    for (std::size_t i = 0; i < channels.size(); ++i)
        channelOf.insert(channels[i].id, int(i));
    lastPushOrder.clear();
    ++channelTable;
    ++channelMoves;
}

QList<SourceBuffer::Sample> SourceBuffer::samplesOf(const QString& id) const
{
    const int index = find(id);
    if (index < 0 || !hasSamples(channels[std::size_t(index)]))
        return {};
    const Channel& channel = channels[std::size_t(index)];
    const Block& block = blocks[std::size_t(channel.block)];
    QList<Sample> samples;
    samples.reserve(qsizetype(block.end() - block.first));
    for (std::size_t row = block.first; row < block.end(); ++row)
        samples.append({block.times[row], block.weights[row], block.value(row, channel.column)});
    return samples;
}

qsizetype SourceBuffer::idsWithSamples() const
{
    qsizetype count = 0;
    for (const Block& block : blocks)
        count += block.empty() ? 0 : qsizetype(block.live);
    return count;
}

bool SourceBuffer::beginPush(std::int64_t time, float weight)
{
    if (time != lastTime) {
        const std::int64_t now = TrackingClock::nowMs();
        if (rateWindowStart == 0)
            rateWindowStart = now;
        if (now >= rateWindowStart + 1000) {
            rateWindowStart += 1000;
            rate = rateCount;
            rateCount = 0;
        }
        ++rateCount;
    }

    qsizetype live = 0;
    for (Block& block : blocks) {
        if (block.live == 0)
            continue;
        block.dropBefore(time - 1000);
        live += block.empty() ? 0 : qsizetype(block.live);
    }
    // Ids the source stopped sending leave their channels behind; they go once they clearly
    // outnumber the live ones (their evaluations are of no later read).
    if (qsizetype(channels.size()) > 2 * live + 64)
        compact();
    // Only finite samples count: one NaN or infinity would poison every sum it enters.
    return std::isfinite(weight);
}

void SourceBuffer::append(std::int64_t time, const SourceParameters& values, float weight, Ids ids)
{
    if (!beginPush(time, weight))
        return;
    const std::uint64_t revision = ids == Ids::RegisteredOnly ? SourceAttributes::revision() : 0;
    // The pushed ids' channels, found once: the id at a place in the last push is usually the
    // same again, which settles it without hashing. Ids a registered-only push leaves out get
    // no channel.
    const QHash<QString, float>& pushed = values.data();
    pushScratch.resize(std::size_t(pushed.size()));
    std::size_t count = 0;
    bool anyFinite = false;
    // Where the ids that a push syncs in pairs are in it, and whether all its ids lie in the
    // block of the first.
    int rolePlace[4] = {-1, -1, -1, -1};
    int usual = -1;
    bool oneBlock = true;
    const std::size_t lastPushed = lastPushOrder.size();
    for (auto it = pushed.cbegin(); it != pushed.cend(); ++it) {
        const float pushedValue = it.value();
        if (!std::isfinite(pushedValue))
            continue;
        anyFinite = true;
        const QString& id = it.key();
        int index = -1;
        if (count < lastPushed) {
            const int guess = lastPushOrder[count];
            if (guess >= 0 && std::size_t(guess) < channels.size() && sameId(channels[std::size_t(guess)].id, id))
                index = guess;
        }
        if (index < 0) {
            if (ids == Ids::RegisteredOnly && find(id) < 0 && !SourceAttributes::isRegistered(id))
                continue;
            index = channelFor(id);
        }
        Channel& channel = channels[std::size_t(index)];
        if (ids == Ids::RegisteredOnly && !registered(channel, revision))
            continue;
        if (channel.role != 0)
            rolePlace[channel.role - 1] = int(count);
        if (count == 0)
            usual = channel.block;
        else
            oneBlock = oneBlock && channel.block == usual;
        pushScratch[count] = {index, channel.column, clampFloat(pushedValue, -maxSampleMagnitude, maxSampleMagnitude)};
        ++count;
    }
    pushScratch.resize(count);
    if (!anyFinite || count == 0)
        return;
    storePush(time, weight, rolePlace, usual, oneBlock);
}

SourceBuffer::RowLayout& SourceBuffer::rowLayoutFor(const SourceLayout& layout, std::uint64_t revision, Ids ids)
{
    constexpr int unresolved = -2;
    const auto columns = std::size_t(layout.size());
    RowLayout* known = nullptr;
    for (RowLayout& kept : rowLayouts) {
        if (kept.number == layout.number()) {
            known = &kept;
            break;
        }
    }
    if (!known) {
        if (rowLayouts.size() < keptRowLayouts) {
            known = &rowLayouts.emplace_back();
        } else {
            known = &*std::min_element(rowLayouts.begin(), rowLayouts.end(),
                                       [](const RowLayout& a, const RowLayout& b) { return a.used < b.used; });
        }
        known->number = 0;
    }
    known->used = ++rowLayoutUse;
    if (known->number != layout.number() || known->channelMoves != channelMoves || known->revision != revision ||
        known->ids != ids || known->channels.size() != columns) {
        known->number = layout.number();
        known->channelMoves = channelMoves;
        known->revision = revision;
        known->ids = ids;
        known->channels.assign(columns, unresolved);
        known->block = -1;
    }
    return *known;
}

bool SourceBuffer::appendWhole(std::int64_t time, const SourceRow& row, float weight, RowLayout& known)
{
    Block& block = blocks[std::size_t(known.block)];
    if (block.layout != known.blockLayout) {
        known.block = -1;
        return false;
    }
    const float* const values = row.values();
    const std::size_t columns = known.channels.size();
    if (!allFinite(values, columns))
        return false;

    // What storePush does for a push of every column into one block of their own, in its order.
    if (lastTime != 0 && float(time - lastTime) > gapAfter(rate))
        resumed = true;
    lastTime = time;
    pushedAt = TrackingClock::nowMs();
    const auto clamped = [](float value) { return clampFloat(value, -maxSampleMagnitude, maxSampleMagnitude); };
    const float sync = TrackingTuning::blinkSyncRange;
    const int* const role = known.roleColumn;
    std::optional<float> eyes;
    if (role[eyeLeftRole - 1] >= 0 && role[eyeRightRole - 1] >= 0) {
        const float l = clamped(values[role[eyeLeftRole - 1]]);
        const float r = clamped(values[role[eyeRightRole - 1]]);
        if (sync == 1.0f || sync >= std::abs(l - r))
            eyes = (l <= 0.0f || r <= 0.0f) ? 0.0f : (l + r) * 0.5f;
    }
    std::optional<float> brows;
    if (role[browLeftRole - 1] >= 0 && role[browRightRole - 1] >= 0) {
        const float l = clamped(values[role[browLeftRole - 1]]);
        const float r = clamped(values[role[browRightRole - 1]]);
        if (sync == 1.0f || 2.0f * sync >= std::abs(l - r))
            brows = (l + r) * 0.5f;
    }
    lastPushOrder.assign(known.channels.begin(), known.channels.end());

    block.dropFrom(time);
    block.appendRow(time, weight);
    float* const to = block.values.data() + (block.end() - 1) * block.stride;
    const std::uint32_t* const places = known.blockColumns.data();
    if (known.inOrder) {
        copyClamped(values, columns, maxSampleMagnitude, to);
    } else {
        for (std::size_t column = 0; column < columns; ++column)
            to[places[column]] = clamped(values[column]);
    }
    const auto put = [&](std::uint8_t left, std::uint8_t right, float value) {
        to[places[role[left - 1]]] = value;
        to[places[role[right - 1]]] = value;
    };
    if (eyes)
        put(eyeLeftRole, eyeRightRole, *eyes);
    if (brows)
        put(browLeftRole, browRightRole, *brows);
    return true;
}

void SourceBuffer::noteWhole(RowLayout& known)
{
    known.block = -1;
    const std::size_t columns = known.channels.size();
    if (columns == 0 || known.channels[0] < 0)
        return;
    const int first = channels[std::size_t(known.channels[0])].block;
    if (first < 0 || blocks[std::size_t(first)].live != columns)
        return;
    known.blockColumns.resize(columns);
    std::fill(std::begin(known.roleColumn), std::end(known.roleColumn), -1);
    for (std::size_t column = 0; column < columns; ++column) {
        if (known.channels[column] < 0)
            return;
        const Channel& channel = channels[std::size_t(known.channels[column])];
        if (channel.block != first)
            return;
        known.blockColumns[column] = channel.column;
        if (channel.role != 0)
            known.roleColumn[channel.role - 1] = int(column);
    }
    known.block = first;
    known.blockLayout = blocks[std::size_t(first)].layout;
    known.inOrder = true;
    for (std::size_t column = 0; column < columns; ++column)
        known.inOrder = known.inOrder && known.blockColumns[column] == column;
}

void SourceBuffer::append(std::int64_t time, const SourceRow& row, float weight, Ids ids)
{
    if (!beginPush(time, weight) || !row.layout())
        return;
    const std::uint64_t revision = ids == Ids::RegisteredOnly ? SourceAttributes::revision() : 0;
    // Where each column goes, found once per layout while the channels and the registry stay;
    // a column is looked up the first time it brings a finite value, as a named push would.
    constexpr int unresolved = -2, leftOut = -1;
    const SourceLayout& layout = *row.layout();
    const auto columns = std::size_t(row.size());
    RowLayout& kept = rowLayoutFor(layout, revision, ids);
    if (kept.channels.size() != columns)
        return;
    if (kept.block >= 0 && appendWhole(time, row, weight, kept))
        return;
    pushScratch.resize(columns);
    std::size_t count = 0;
    bool anyFinite = false;
    int rolePlace[4] = {-1, -1, -1, -1};
    int usual = -1;
    bool oneBlock = true;
    const float* const values = row.values();
    int* const known = kept.channels.data();
    for (std::size_t column = 0; column < columns; ++column) {
        const float pushedValue = values[column];
        if (!std::isfinite(pushedValue))
            continue;
        anyFinite = true;
        int index = known[column];
        if (index == unresolved) {
            const QString& id = layout.ids()[qsizetype(column)];
            // A channel made here moves no other channel: the places found so far stay.
            index = ids == Ids::RegisteredOnly && find(id) < 0 && !SourceAttributes::isRegistered(id) ? leftOut
                                                                                                      : channelFor(id);
            known[column] = index;
        }
        if (index == leftOut)
            continue;
        Channel& channel = channels[std::size_t(index)];
        if (ids == Ids::RegisteredOnly && !registered(channel, revision))
            continue;
        if (channel.role != 0)
            rolePlace[channel.role - 1] = int(count);
        if (count == 0)
            usual = channel.block;
        else
            oneBlock = oneBlock && channel.block == usual;
        pushScratch[count] = {index, channel.column, clampFloat(pushedValue, -maxSampleMagnitude, maxSampleMagnitude)};
        ++count;
    }
    pushScratch.resize(count);
    if (!anyFinite || count == 0)
        return;
    storePush(time, weight, rolePlace, usual, oneBlock);
    if (count == columns)
        noteWhole(kept);
}

void SourceBuffer::storePush(std::int64_t time, float weight, const int (&rolePlace)[4], int usual, bool oneBlock)
{
    const std::size_t count = pushScratch.size();
    if (lastTime != 0 && float(time - lastTime) > gapAfter(rate))
        resumed = true;
    lastTime = time;
    pushedAt = TrackingClock::nowMs();

    const float sync = TrackingTuning::blinkSyncRange;
    const auto pair = [this, &rolePlace](std::uint8_t left,
                                         std::uint8_t right) -> std::optional<std::pair<float, float>> {
        const int l = rolePlace[left - 1];
        const int r = rolePlace[right - 1];
        if (l < 0 || r < 0)
            return std::nullopt;
        return std::pair{pushScratch[std::size_t(l)].value, pushScratch[std::size_t(r)].value};
    };
    const auto syncTo = [this, &rolePlace](std::uint8_t left, std::uint8_t right, float value) {
        pushScratch[std::size_t(rolePlace[left - 1])].value = value;
        pushScratch[std::size_t(rolePlace[right - 1])].value = value;
    };
    // Both pairs are judged on the values as pushed.
    std::optional<float> eyes;
    if (const auto held = pair(eyeLeftRole, eyeRightRole)) {
        const auto [l, r] = *held;
        if (sync == 1.0f || sync >= std::abs(l - r))
            eyes = (l <= 0.0f || r <= 0.0f) ? 0.0f : (l + r) * 0.5f;
    }
    std::optional<float> brows;
    if (const auto held = pair(browLeftRole, browRightRole)) {
        const auto [l, r] = *held;
        if (sync == 1.0f || 2.0f * sync >= std::abs(l - r))
            brows = (l + r) * 0.5f;
    }
    if (eyes)
        syncTo(eyeLeftRole, eyeRightRole, *eyes);
    if (brows)
        syncTo(browLeftRole, browRightRole, *brows);

    lastPushOrder.resize(count);
    for (std::size_t order = 0; order < count; ++order)
        lastPushOrder[order] = pushScratch[order].channel;

    // Mostly a push brings the ids of the last one again: they fill the next row of their block.
    if (oneBlock && usual >= 0 && blocks[std::size_t(usual)].live == count) {
        Block& block = blocks[std::size_t(usual)];
        block.dropFrom(time);
        block.appendRow(time, weight);
        float* const row = block.values.data() + (block.end() - 1) * block.stride;
        for (const Pushed& entry : pushScratch)
            row[entry.column] = entry.value;
        return;
    }

    // Otherwise the ids go by the block their samples are in, those without samples together:
    // ids that came with only some of their block's pushes part from the others, taking their
    // samples along, so that each block's ids keep sharing their rows.
    constexpr int noSamples = -1;
    groupScratch.resize(pushScratch.size());
    for (std::size_t i = 0; i < pushScratch.size(); ++i) {
        const Channel& channel = channels[std::size_t(pushScratch[i].channel)];
        groupScratch[i] = hasSamples(channel) ? channel.block : noSamples;
    }
    std::vector<int>& group = groupChannels;
    std::vector<int>& others = otherChannels;
    for (std::size_t i = 0; i < pushScratch.size(); ++i) {
        const int from = groupScratch[i];
        if (from == std::numeric_limits<int>::min())
            continue; // its group is written
        group.clear();
        for (std::size_t j = i; j < pushScratch.size(); ++j)
            if (groupScratch[j] == from)
                group.push_back(pushScratch[j].channel);
        int target = from;
        if (from == noSamples) {
            target = freshBlock(group.size());
            Block& block = blocks[std::size_t(target)];
            for (const int index : group) {
                Channel& channel = channels[std::size_t(index)];
                leave(channel);
                channel.block = target;
                channel.column = block.live;
                block.members[block.live] = index;
                ++block.live;
            }
        } else if (group.size() != blocks[std::size_t(from)].live) {
            const Block& block = blocks[std::size_t(from)];
            if (group.size() <= block.live - group.size()) {
                target = moveOut(group.data(), group.size());
            } else {
                others.clear();
                for (const int member : block.members)
                    if (member >= 0 && std::find(group.begin(), group.end(), member) == group.end())
                        others.push_back(member);
                moveOut(others.data(), others.size());
            }
        }
        Block& block = blocks[std::size_t(target)];
        block.dropFrom(time);
        block.appendRow(time, weight);
        float* const row = block.values.data() + (block.end() - 1) * block.stride;
        for (std::size_t j = i; j < pushScratch.size(); ++j) {
            if (groupScratch[j] != from)
                continue;
            row[channels[std::size_t(pushScratch[j].channel)].column] = pushScratch[j].value;
            groupScratch[j] = std::numeric_limits<int>::min();
        }
    }
}

float SourceBuffer::readDelay(std::int32_t rate)
{
    return rate != 0 ? std::max(1000.0f / float(rate), 10.0f) : 20.0f;
}

float SourceBuffer::gapAfter(std::int32_t rate)
{
    return std::max(3.0f * readDelay(rate), 100.0f);
}

std::optional<std::int64_t> SourceBuffer::sincePush() const
{
    if (!pushedAt)
        return std::nullopt;
    return TrackingClock::nowMs() - *pushedAt;
}

float SourceBuffer::fade() const
{
    const float window = correctionWindow();
    if (window >= 500.0f)
        return 1.0f;
    const float elapsed = float(sincePush().value_or(0));
    return clampFloat(1.0f - (elapsed - window) / (500.0f - window), 0.0f, 1.0f);
}

float SourceBuffer::historyFactor(const QList<Sample>& list)
{
    if (list.isEmpty())
        return 0.0f;
    return clampFloat(float(list.last().time - list.first().time) / 500.0f + 0.1f, 0.0f, 1.0f);
}

QHash<QString, WeightedValue> SourceBuffer::evaluate(std::int64_t time)
{
    evaluateInto(time);
    QHash<QString, WeightedValue> result;
    for (const Channel& channel : channels)
        if (channel.evaluated.read == evaluation)
            result.insert(channel.id, channel.evaluated.value);
    return result;
}

bool SourceBuffer::holds(int mouthId) const
{
    if (mouthChannelsOf != channelTable) {
        for (int i = 0; i < 9; ++i)
            mouthChannels[i] = find(mouthIds[i]);
        mouthChannelsOf = channelTable;
    }
    const int index = mouthChannels[mouthId];
    return index >= 0 && channels[std::size_t(index)].evaluated.read == evaluation;
}

const WeightedValue& SourceBuffer::value(int mouthId) const
{
    static const WeightedValue none;
    holds(mouthId);
    const int index = mouthChannels[mouthId];
    return index >= 0 ? channels[std::size_t(index)].evaluated.value : none;
}

void SourceBuffer::finishCyclic(Channel& channel, const Sums& sums, float fading, float history)
{
    if (sums.kernel == 0.0f)
        return;
    Evaluated& slot = channel.evaluated;
    const float min = slot.min;
    const float range = slot.max - min;
    WeightedValue result;
    result.weight = sums.weight / sums.kernel * fading * history;
    const float angle = wrapAngle(toPolar(sums.cos, sums.sin).angle);
    result.value = angle / twoPi * range + min;
    slot.value = result;
    slot.read = evaluation;
}

void SourceBuffer::evaluateInto(std::int64_t t)
{
    ++evaluation;
    if (lastTime == 0)
        return;
    // A prompt source is read at its newest sample, whatever the instant asked.
    if (prompt)
        t = lastTime;
    // Stay inside the last half second of data; the lag follows the shift.
    if (lastTime < t) {
        lag += double(t - lastTime);
        t = lastTime;
    } else if (t < lastTime - 500) {
        lag += double(t - lastTime + 500);
        t = lastTime - 500;
    }

    const float fading = fade();
    // A window of 1 ms takes the newest sample alone.
    const std::int64_t window = prompt          ? 1
                                : fixedWindowMs ? std::max<std::int64_t>(*fixedWindowMs, 1)
                                                : std::int64_t(correctionWindow());
    const float sigma = float(window) * 0.5f / std::numbers::pi_v<float>;
    const std::uint64_t registry = SourceAttributes::revision();
    for (Block& block : blocks)
        if (block.live != 0 && !block.empty())
            evaluateBlock(block, t, fading, sigma, registry);
    completeMouth();

    // Forget ids the source no longer sends once they clearly outnumber the live ones.
    if (qsizetype(channels.size()) > 2 * idsWithSamples() + 64)
        compact();
}

void SourceBuffer::describe(Block& block, std::uint64_t registry)
{
    const std::uint32_t stride = block.stride;
    block.mins.assign(stride, 0.0f);
    block.maxs.assign(stride, 0.0f);
    block.plainMask.assign(stride, 0);
    block.alwaysMask.assign(stride, 0);
    block.plainColumns.clear();
    cyclicColumns.clear();
    cyclicBounds.clear();
    for (std::uint32_t column = 0; column < stride; ++column) {
        const int member = block.members[column];
        if (member < 0)
            continue;
        Channel& channel = channels[std::size_t(member)];
        Evaluated& slot = channel.evaluated;
        if (slot.revision != registry) {
            const SourceAttributes::Attribute attribute = SourceAttributes::attribute(channel.id);
            slot.min = attribute.min;
            slot.max = attribute.max;
            slot.repeat = attribute.repeat;
            slot.eye = channel.id == eyeOpenLeft || channel.id == eyeOpenRight;
            slot.revision = registry;
        }
        block.mins[column] = slot.min;
        block.maxs[column] = slot.max;
        if (!slot.repeat) {
            block.plainColumns.push_back(column);
            block.plainMask[column] = -1;
            block.alwaysMask[column] = slot.eye ? -1 : 0;
        } else if (slot.max != slot.min) {
            cyclicColumns.push_back(column);
            cyclicBounds.push_back(slot.min);
            cyclicBounds.push_back(slot.max);
        }
    }
    // The angles made so far hold for the same ids in the same columns with the same ranges.
    if (block.infoLayout != block.layout || block.trigColumns != cyclicColumns || block.trigBounds != cyclicBounds) {
        block.trigColumns = cyclicColumns;
        block.trigBounds = cyclicBounds;
        block.trigStride = cyclicColumns.empty() ? 0 : columnsFor(2 * cyclicColumns.size());
        block.trig.clear();
        block.trigRows = 0;
    }
    block.infoLayout = block.layout;
    block.infoRevision = registry;
}

void SourceBuffer::evaluateBlock(Block& block, std::int64_t t, float fading, float sigma, std::uint64_t registry)
{
    // Beyond 14.5 sigma the kernel's exponential underflows to exactly 0, so samples there add
    // nothing and need not be visited.
    const double farthest = 14.5 * double(sigma);
    // Only samples near the instant count. Against the sample nearest to it, one farther than
    // sqrt(d0^2 + 32 sigma^2) weighs less than e^-16, so the window ends there: a few sigma
    // around the instant, or farther out only when the data has a gap there.
    const std::int64_t* const times = block.times.data();
    const std::int64_t* const listBegin = times + block.first;
    const std::int64_t* const listEnd = times + block.end();
    const std::int64_t* const at = std::lower_bound(listBegin, listEnd, t);
    double nearest = farthest + 2.0;
    if (at != listEnd)
        nearest = std::min(nearest, double(*at - t));
    if (at != listBegin)
        nearest = std::min(nearest, double(t - *(at - 1)));
    const double sigmaSquared = double(sigma) * double(sigma);
    const double reach = std::min(std::sqrt(nearest * nearest + 32.0 * sigmaSquared), farthest) + 1.0;
    const std::int64_t from = reach < 1e15 ? t - std::int64_t(reach) : INT64_MIN / 2;
    const std::int64_t to = reach < 1e15 ? t + std::int64_t(reach) : INT64_MAX / 2;
    const std::int64_t* const begin = std::lower_bound(listBegin, at, from);
    const std::int64_t* const end = std::upper_bound(at, listEnd, to);
    if (begin == end)
        return;
    const auto first = std::size_t(begin - times);
    const auto count = std::size_t(end - begin);

    // The kernel's normalisation cancels in every ratio below, so it is left out.
    const float exponentScale = -1.0f / (2.0f * sigma * sigma);
    windowKernel.resize(count);
    float* const ks = windowKernel.data();
    for (std::size_t i = 0; i < count; ++i) {
        const float x = float(t - begin[i]);
        ks[i] = std::exp(x * x * exponentScale);
    }
    // The rows' kernels and weights are the same for every id of the block: summed once.
    const float* const weights = block.weights.data() + first;
    Sums shared;
    for (std::size_t i = 0; i < count; ++i) {
        const float k = ks[i];
        shared.kernel += k;
        shared.weight += k * weights[i];
    }
    const float history = clampFloat(float(*(listEnd - 1) - *listBegin) / 500.0f + 0.1f, 0.0f, 1.0f);

    // What the block's ids are, as far as their sums go, kept while its members and the registry
    // stay as they are.
    if (block.infoLayout != block.layout || block.infoRevision != registry)
        describe(block, registry);
    const std::uint32_t stride = block.stride;

    if (!block.plainColumns.empty() && shared.kernel != 0.0f) {
        // The rows' kernels and weights are the same for every id of the block, and so is the
        // weight of the result.
        const float weight = shared.weight / shared.kernel * fading * history;
        const float* const rows = block.values.data() + first * stride;
        columnSums.resize(4 * std::size_t(stride));
        float* const valueSums = columnSums.data();
        float* const lows = valueSums + stride;
        float* const highs = lows + stride;
        sumValues(ks, rows, stride, count, valueSums);
        // The share of the window at the limits counts for eyes, and for the other ids only while
        // their last value stands at a limit: those lanes alone are summed.
        const float* const last = block.values.data() + (block.end() - 1) * stride;
        const float* const mins = block.mins.data();
        const float* const maxs = block.maxs.data();
        for (std::uint32_t column = 0; column < stride; column += laneCount)
            if (needsLimits(last, mins, maxs, block.plainMask.data(), block.alwaysMask.data(), column))
                sumLimits(ks, rows, stride, count, column, mins, maxs, lows, highs);
        float* const means = highs + stride;
        plainMeans(valueSums, lows, highs, last, mins, maxs, block.alwaysMask.data(), stride, shared.kernel, means);
        for (const std::uint32_t column : block.plainColumns) {
            Evaluated& slot = channels[std::size_t(block.members[column])].evaluated;
            slot.value = {weight, means[column]};
            slot.read = evaluation;
        }
    }
    if (block.trigColumns.empty())
        return;

    // Cyclic ids are averaged as angles; each sample's angle is worked out once.
    const std::size_t angles = block.trigColumns.size();
    const std::size_t width = block.trigStride;
    if (block.trigRows < block.end()) {
        block.trig.resize(block.end() * width);
        for (std::size_t row = std::max(block.trigRows, block.first); row < block.end(); ++row) {
            float* const out = block.trig.data() + row * width;
            for (std::size_t j = 0; j < angles; ++j) {
                const float min = block.trigBounds[2 * j];
                const float range = block.trigBounds[2 * j + 1] - min;
                const float a = (block.value(row, block.trigColumns[j]) - min) * twoPi / range;
                out[2 * j] = std::cos(a);
                out[2 * j + 1] = std::sin(a);
            }
        }
        block.trigRows = block.end();
    }
    // Rows whose kernel is 0 are left out of the angles' sums; those of the kernels and weights
    // are again the same for all of them.
    Sums cyclic;
    for (std::size_t i = 0; i < count; ++i) {
        const float k = ks[i];
        if (k == 0.0f)
            continue;
        cyclic.kernel += k;
        cyclic.weight += k * weights[i];
    }
    angleSums.resize(width);
    sumAngles(ks, block.trig.data() + first * width, width, count, angleSums.data());
    for (std::size_t j = 0; j < angles; ++j) {
        Sums sums = cyclic;
        sums.cos = angleSums[2 * j];
        sums.sin = angleSums[2 * j + 1];
        finishCyclic(channels[std::size_t(block.members[block.trigColumns[j]])], sums, fading, history);
    }
}

// Keeps the entry's cached record, so derived values cost no registry lookup either.
void SourceBuffer::put(int mouthId, WeightedValue value)
{
    holds(mouthId);
    int index = mouthChannels[mouthId];
    if (index < 0)
        index = channelFor(mouthIds[mouthId]);
    Evaluated& slot = channels[std::size_t(index)].evaluated;
    slot.value = value;
    slot.read = evaluation;
}

void SourceBuffer::completeMouth()
{
    // A buffer without any of the mouth's ids has nothing to complete.
    holds(mouthOpen);
    if (std::all_of(std::begin(mouthChannels), std::end(mouthChannels), [](int channel) { return channel < 0; }))
        return;
    const bool mo = holds(mouthOpen);
    const bool ms = holds(mouthSpread);
    const bool lo = holds(lipSyncOpen);
    const bool ls = holds(lipSyncSpread);
    const bool vowels = holds(vowelA) || holds(vowelI) || holds(vowelU) || holds(vowelE) || holds(vowelO);
    const auto copy = [this](int from, int to) { put(to, value(from)); };

    if (lo && !mo)
        copy(lipSyncOpen, mouthOpen);
    if (ls && !ms)
        copy(lipSyncSpread, mouthSpread);
    if (!TrackingTuning::blendWithCamera)
        return;
    if (mo && !lo)
        copy(mouthOpen, lipSyncOpen);
    if (ms && !ls)
        copy(mouthSpread, lipSyncSpread);
    if (mo && ms && !vowels) {
        const WeightedValue open = value(mouthOpen);
        const WeightedValue spread = value(mouthSpread);
        const float weight = (open.weight + spread.weight) * 0.5f;
        // Spread along x and opening along y: a wide flat mouth lies at 0, a wide-open one at 90
        // degrees and a narrow closed one at 180.
        const Polar polar = toPolar(clampFloat(spread.value, -1.0f, 1.0f), clampFloat(open.value, 0.0f, 1.0f));
        const float phi = wrapAngle(polar.angle);
        const float sigma = 0.17453294f;
        const auto bump = [&](double centre) { return normalDensity(float(double(phi) - centre), sigma); };
        const float g30 = bump(0.5235987755982988);
        const float g60 = bump(1.0471975511965976);
        const float g90 = bump(1.5707963267948966);
        const float g135 = bump(2.356194490192345);
        const float g180 = bump(3.141592653589793);
        const float total = g30 + g60 + g90 + g135 + g180;
        const float q = polar.length - 0.2f;
        put(vowelI, {weight, clampFloat(2 * q, 0, 1) * g30 / total});
        put(vowelE, {weight, clampFloat(q, 0, 1.25f) * g60 / total});
        put(vowelA, {weight, clampFloat(1.5f * q, 0, 1) * g90 / total});
        put(vowelO, {weight, clampFloat(q, 0, 1.25f) * g135 / total});
        put(vowelU, {weight, clampFloat(2 * q, 0, 1) * g180 / total});
    }
}

} // namespace Vexalo::Orvena::Framework
