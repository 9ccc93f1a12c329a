#include "tracking/SourceBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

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

float wrapAngle(float angle)
{
    angle = std::fmod(angle, twoPi);
    return angle < 0.0f ? angle + twoPi : angle;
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

// Eight ids side by side, one per lane.
constexpr int laneCount = 8;
// Ids with fewer samples in their window are summed one by one: setting out their lanes would
// cost more than the sums.
constexpr std::size_t laneMinimum = 16;
typedef float Lanes __attribute__((vector_size(4 * laneCount)));
typedef std::int32_t LaneMasks __attribute__((vector_size(4 * laneCount)));

// The sums of eight ids whose samples lie at the same times, so that they share one kernel
// value per sample: values and weights are laid out sample by sample, eight to a sample. Each
// lane adds in the order and with the operations of one id on its own, so every sum is the same
// bit for bit; the AVX2 build brings no fused multiply-add.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default"), optimize("fp-contract=off")))
#endif
void sumLanes(const float* kernels, const float* values, const float* weights, std::size_t count,
              const float* mins, const float* maxs, float* sums)
{
    Lanes min, max;
    std::memcpy(&min, mins, sizeof min);
    std::memcpy(&max, maxs, sizeof max);
    Lanes kernelSum = {}, weightSum = {}, valueSum = {}, low = {}, high = {};
    for (std::size_t i = 0; i < count; ++i) {
        const Lanes k = Lanes{} + kernels[i];
        Lanes value, weight;
        std::memcpy(&value, values + i * laneCount, sizeof value);
        std::memcpy(&weight, weights + i * laneCount, sizeof weight);
        kernelSum += k;
        weightSum += k * weight;
        valueSum += k * value;
        low += (Lanes)((LaneMasks)k & (LaneMasks)(value <= min));
        high += (Lanes)((LaneMasks)k & (LaneMasks)(value >= max));
    }
    std::memcpy(sums, &kernelSum, sizeof kernelSum);
    std::memcpy(sums + laneCount, &weightSum, sizeof weightSum);
    std::memcpy(sums + 2 * laneCount, &valueSum, sizeof valueSum);
    std::memcpy(sums + 3 * laneCount, &low, sizeof low);
    std::memcpy(sums + 4 * laneCount, &high, sizeof high);
}

// The value sums alone of eight ids of one timeline, whose kernel and weight sums are shared;
// each lane adds as sumLanes does.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default"), optimize("fp-contract=off")))
#endif
void sumValueLanes(const float* kernels, const float* values, std::size_t count, const float* mins,
                   const float* maxs, float* sums)
{
    Lanes min, max;
    std::memcpy(&min, mins, sizeof min);
    std::memcpy(&max, maxs, sizeof max);
    Lanes valueSum = {}, low = {}, high = {};
    for (std::size_t i = 0; i < count; ++i) {
        const Lanes k = Lanes{} + kernels[i];
        Lanes value;
        std::memcpy(&value, values + i * laneCount, sizeof value);
        valueSum += k * value;
        low += (Lanes)((LaneMasks)k & (LaneMasks)(value <= min));
        high += (Lanes)((LaneMasks)k & (LaneMasks)(value >= max));
    }
    std::memcpy(sums, &valueSum, sizeof valueSum);
    std::memcpy(sums + laneCount, &low, sizeof low);
    std::memcpy(sums + 2 * laneCount, &high, sizeof high);
}

} // namespace

float normalDensity(float x, float sigma)
{
    const float exponential = std::exp(-(x * x) / (2.0f * sigma * sigma));
    const double scale = std::sqrt(2.0 * std::numbers::pi * double(sigma) * double(sigma));
    return float(double(exponential) / scale);
}

void SourceBuffer::Channel::dropFrom(std::int64_t time)
{
    while (!empty() && samples.back().time >= time)
        samples.pop_back();
}

void SourceBuffer::Channel::dropBefore(std::int64_t time)
{
    while (first < samples.size() && samples[first].time < time)
        ++first;
    // The dropped samples go once they are as many as the live ones, so each costs one move.
    if (first == samples.size()) {
        samples.clear();
        first = 0;
    } else if (first >= 16 && first >= samples.size() - first) {
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(first));
        first = 0;
    }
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

bool SourceBuffer::registered(Channel& channel, std::uint64_t revision) const
{
    if (channel.registeredRevision != revision) {
        channel.registered = SourceAttributes::isRegistered(channel.id);
        channel.registeredRevision = revision;
    }
    return channel.registered;
}

void SourceBuffer::compact()
{
    std::vector<Channel> kept;
    kept.reserve(channels.size());
    for (Channel& channel : channels) {
        if (!channel.empty() || channel.evaluated.read == evaluation)
            kept.push_back(std::move(channel));
    }
    channels = std::move(kept);
    channelOf.clear();
    for (std::size_t i = 0; i < channels.size(); ++i)
        channelOf.insert(channels[i].id, int(i));
    lastPushOrder.clear();
    ++channelTable;
}

QList<SourceBuffer::Sample> SourceBuffer::samplesOf(const QString& id) const
{
    const int index = find(id);
    if (index < 0)
        return {};
    const Channel& channel = channels[std::size_t(index)];
    return QList<Sample>(channel.begin(), channel.end());
}

qsizetype SourceBuffer::idsWithSamples() const
{
    return std::count_if(channels.cbegin(), channels.cend(), [](const Channel& c) { return !c.empty(); });
}

void SourceBuffer::append(std::int64_t time, const SourceParameters& values, float weight, Ids ids)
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
    for (Channel& channel : channels) {
        channel.dropBefore(time - 1000);
        live += channel.empty() ? 0 : 1;
    }
    // Ids the source stopped sending leave their channels behind; they go once they clearly
    // outnumber the live ones (their evaluations are of no later read).
    if (qsizetype(channels.size()) > 2 * live + 64)
        compact();

    const std::uint64_t revision = ids == Ids::RegisteredOnly ? SourceAttributes::revision() : 0;

    // Only finite samples count: one NaN or infinity would poison every sum it enters.
    if (!std::isfinite(weight))
        return;
    // The pushed ids' channels, found once: the id at a place in the last push is usually the
    // same again, which settles it without hashing. Ids a registered-only push leaves out get
    // no channel.
    const QHash<QString, float>& pushed = values.data();
    pushScratch.clear();
    bool anyFinite = false;
    std::optional<float> held[4];
    for (auto it = pushed.cbegin(); it != pushed.cend(); ++it) {
        if (!std::isfinite(it.value()))
            continue;
        anyFinite = true;
        const QString& id = it.key();
        const std::size_t order = pushScratch.size();
        int index = -1;
        if (order < lastPushOrder.size()) {
            const int guess = lastPushOrder[order];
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
        const float value = clampFloat(it.value(), -maxSampleMagnitude, maxSampleMagnitude);
        if (channel.role != 0)
            held[channel.role - 1] = value;
        pushScratch.push_back({index, value});
    }
    if (!anyFinite || pushScratch.empty())
        return;

    if (lastTime != 0 && float(time - lastTime) > gapAfter(rate))
        resumed = true;
    lastTime = time;
    pushedAt = TrackingClock::nowMs();

    const float sync = TrackingTuning::blinkSyncRange;
    std::optional<float> eyes;
    if (const auto l = held[eyeLeftRole - 1], r = held[eyeRightRole - 1]; l && r) {
        if (sync == 1.0f || sync >= std::abs(*l - *r))
            eyes = (*l <= 0.0f || *r <= 0.0f) ? 0.0f : (*l + *r) * 0.5f;
    }
    std::optional<float> brows;
    if (const auto l = held[browLeftRole - 1], r = held[browRightRole - 1]; l && r) {
        if (sync == 1.0f || 2.0f * sync >= std::abs(*l - *r))
            brows = (*l + *r) * 0.5f;
    }

    timelineMap.clear();
    lastPushOrder.resize(pushScratch.size());
    for (std::size_t order = 0; order < pushScratch.size(); ++order) {
        const auto [index, pushedValue] = pushScratch[order];
        lastPushOrder[order] = index;
        Channel& channel = channels[std::size_t(index)];
        float value = pushedValue;
        if (eyes && (channel.role == eyeLeftRole || channel.role == eyeRightRole))
            value = *eyes;
        else if (brows && (channel.role == browLeftRole || channel.role == browRightRole))
            value = *brows;
        channel.dropFrom(time);
        channel.samples.push_back({time, weight, value});
        channel.timeline = nextTimeline(channel.timeline);
    }
}

std::uint64_t SourceBuffer::nextTimeline(std::uint64_t old)
{
    // Channels of one timeline mostly follow each other.
    if (!timelineMap.empty() && timelineMap.back().first == old)
        return timelineMap.back().second;
    for (const auto& [from, to] : timelineMap)
        if (from == old)
            return to;
    timelineMap.emplace_back(old, ++timelines);
    return timelines;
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

float SourceBuffer::historyOf(const Channel& channel)
{
    if (channel.empty())
        return 0.0f;
    return clampFloat(float(channel.last().time - channel.begin()->time) / 500.0f + 0.1f, 0.0f, 1.0f);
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

bool SourceBuffer::sameTimes(const Sample* a, std::size_t aCount, const Sample* b, std::size_t bCount)
{
    if (aCount != bCount)
        return false;
    for (std::size_t i = 0; i < aCount; ++i)
        if (a[i].time != b[i].time)
            return false;
    return true;
}

void SourceBuffer::flushBatch(float fading)
{
    const std::size_t count = batch.count;
    // Lanes of one timeline came with the same pushes, so their kernel and weight sums are one
    // and the same: those are summed once, and only the values are laid out in lanes.
    bool oneTimeline = true;
    for (int lane = 0; lane < batch.size; ++lane)
        oneTimeline = oneTimeline && channels[std::size_t(batch.lanes[lane].channel)].timeline == batch.timeline;
    if (oneTimeline) {
        laneValues.resize(count * laneCount);
        float mins[laneCount] = {};
        float maxs[laneCount] = {};
        const Sample* samples[laneCount];
        for (int lane = 0; lane < batch.size; ++lane) {
            samples[lane] = batch.lanes[lane].begin;
            const Evaluated& slot = channels[std::size_t(batch.lanes[lane].channel)].evaluated;
            mins[lane] = slot.min;
            maxs[lane] = slot.max;
        }
        float* out = laneValues.data();
        for (std::size_t i = 0; i < count; ++i, out += laneCount) {
            int lane = 0;
            for (; lane < batch.size; ++lane)
                out[lane] = samples[lane][i].value;
            for (; lane < laneCount; ++lane)
                out[lane] = 0.0f;
        }
        float sums[3 * laneCount];
        sumValueLanes(batchKernel.data(), laneValues.data(), count, mins, maxs, sums);
        float kernelSum = 0.0f;
        float weightSum = 0.0f;
        const Sample* const rows = batch.lanes[0].begin;
        for (std::size_t i = 0; i < count; ++i) {
            const float k = batchKernel[i];
            kernelSum += k;
            weightSum += k * rows[i].weight;
        }
        for (int lane = 0; lane < batch.size; ++lane) {
            Sums own;
            own.kernel = kernelSum;
            own.weight = weightSum;
            own.value = sums[lane];
            own.low = sums[laneCount + lane];
            own.high = sums[2 * laneCount + lane];
            finish(channels[std::size_t(batch.lanes[lane].channel)], own, fading);
        }
        batch.size = 0;
        return;
    }
    laneValues.resize(count * laneCount);
    laneWeights.resize(count * laneCount);
    float mins[laneCount] = {};
    float maxs[laneCount] = {};
    for (int lane = 0; lane < laneCount; ++lane) {
        if (lane < batch.size) {
            const Sample* const samples = batch.lanes[lane].begin;
            const Evaluated& slot = channels[std::size_t(batch.lanes[lane].channel)].evaluated;
            mins[lane] = slot.min;
            maxs[lane] = slot.max;
            for (std::size_t i = 0; i < count; ++i) {
                laneValues[i * laneCount + std::size_t(lane)] = samples[i].value;
                laneWeights[i * laneCount + std::size_t(lane)] = samples[i].weight;
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                laneValues[i * laneCount + std::size_t(lane)] = 0.0f;
                laneWeights[i * laneCount + std::size_t(lane)] = 0.0f;
            }
        }
    }
    float sums[5 * laneCount];
    sumLanes(batchKernel.data(), laneValues.data(), laneWeights.data(), count, mins, maxs, sums);
    for (int lane = 0; lane < batch.size; ++lane) {
        Sums own;
        own.kernel = sums[lane];
        own.weight = sums[laneCount + lane];
        own.value = sums[2 * laneCount + lane];
        own.low = sums[3 * laneCount + lane];
        own.high = sums[4 * laneCount + lane];
        finish(channels[std::size_t(batch.lanes[lane].channel)], own, fading);
    }
    batch.size = 0;
}

void SourceBuffer::finish(Channel& channel, const Sums& sums, float fading)
{
    if (sums.kernel == 0.0f)
        return;
    Evaluated& slot = channel.evaluated;
    const float min = slot.min;
    const float max = slot.max;
    const float range = max - min;
    WeightedValue result;
    result.weight = sums.weight / sums.kernel * fading * historyOf(channel);
    if (slot.repeat) {
        const float angle = wrapAngle(toPolar(sums.cos, sums.sin).angle);
        result.value = angle / twoPi * range + min;
    } else {
        float mean = sums.value / sums.kernel;
        const float low = sums.low / sums.kernel;
        const float high = sums.high / sums.kernel;
        if (!slot.eye) {
            // A value that reaches its limit is pulled onto it despite the smoothing.
            const float last = channel.last().value;
            if (last <= min && mean > min)
                mean = mean + low * low * (min - mean);
            if (last >= max && mean < max)
                mean = mean + high * high * (max - mean);
        } else if (low > 0.25f && !(high > 0.25f)) {
            mean = std::min(min, mean);
        } else if (low <= 0.25f && high > 0.25f) {
            mean = std::max(max, mean);
        }
        result.value = mean;
    }
    slot.value = result;
    slot.read = evaluation;
}

void SourceBuffer::evaluateInto(std::int64_t t)
{
    ++evaluation;
    if (lastTime == 0)
        return;
    // Stay inside the last half second of data; the lag follows the shift.
    if (lastTime < t) {
        lag += double(t - lastTime);
        t = lastTime;
    } else if (t < lastTime - 500) {
        lag += double(t - lastTime + 500);
        t = lastTime - 500;
    }

    const float fading = fade();
    const std::int64_t window = fixedWindowMs ? std::max<std::int64_t>(*fixedWindowMs, 1)
                                              : std::int64_t(correctionWindow());
    const float sigma = float(window) * 0.5f / std::numbers::pi_v<float>;
    // Beyond 14.5 sigma the kernel's exponential underflows to exactly 0, so samples there add
    // nothing and need not be visited.
    const double farthest = 14.5 * double(sigma);
    // The kernel's normalisation cancels in every ratio below, so it is left out.
    const float exponentScale = -1.0f / (2.0f * sigma * sigma);
    const std::uint64_t registry = SourceAttributes::revision();
    batch.size = 0;
    // The window of the last channel worked out, which every channel of its timeline shares, and
    // the kernel of each of its samples: the channels of one timeline hold their samples at the
    // same times, so they share these too.
    std::uint64_t windowTimeline = 0;
    std::size_t windowBegin = 0;
    std::size_t windowEnd = 0;
    bool windowKnown = false;
    for (Channel& channel : channels) {
        if (channel.empty())
            continue;
        const Sample* const listBegin = channel.begin();
        const Sample* const listEnd = channel.end();
        const Sample* begin = listBegin;
        const Sample* end = listBegin;
        if (windowKnown && channel.timeline == windowTimeline) {
            begin = listBegin + windowBegin;
            end = listBegin + windowEnd;
        } else {
            // Only samples near the instant count. Against the sample nearest to it, one farther
            // than sqrt(d0^2 + 32 sigma^2) weighs less than e^-16, so the window ends there: a few
            // sigma around the instant, or farther out only when the data has a gap there.
            const Sample* const at = std::lower_bound(listBegin, listEnd, t,
                                             [](const Sample& s, std::int64_t v) { return s.time < v; });
            double nearest = farthest + 2.0;
            if (at != listEnd)
                nearest = std::min(nearest, double(at->time - t));
            if (at != listBegin)
                nearest = std::min(nearest, double(t - (at - 1)->time));
            const double sigmaSquared = double(sigma) * double(sigma);
            const double reach = std::min(std::sqrt(nearest * nearest + 32.0 * sigmaSquared), farthest) + 1.0;
            const std::int64_t from = reach < 1e15 ? t - std::int64_t(reach) : INT64_MIN / 2;
            const std::int64_t to = reach < 1e15 ? t + std::int64_t(reach) : INT64_MAX / 2;
            begin = std::lower_bound(listBegin, at, from, [](const Sample& s, std::int64_t v) { return s.time < v; });
            end = std::upper_bound(at, listEnd, to, [](std::int64_t v, const Sample& s) { return v < s.time; });
            windowTimeline = channel.timeline;
            windowBegin = std::size_t(begin - listBegin);
            windowEnd = std::size_t(end - listBegin);
            windowKnown = true;
            windowKernel.resize(windowEnd - windowBegin);
            for (std::size_t i = 0; i < windowKernel.size(); ++i) {
                const float x = float(t - begin[i].time);
                windowKernel[i] = std::exp(x * x * exponentScale);
            }
        }
        if (begin == end)
            continue;

        Evaluated& slot = channel.evaluated;
        if (slot.revision != registry) {
            const SourceAttributes::Attribute attribute = SourceAttributes::attribute(channel.id);
            slot.min = attribute.min;
            slot.max = attribute.max;
            slot.repeat = attribute.repeat;
            slot.eye = channel.id == eyeOpenLeft || channel.id == eyeOpenRight;
            slot.revision = registry;
        }
        const float min = slot.min;
        const float max = slot.max;
        const float range = max - min;
        if (slot.repeat && max == min)
            continue;

        const std::size_t count = std::size_t(end - begin);
        const float* const ks = windowKernel.data();
        if (!slot.repeat && count < laneMinimum) {
            // A few samples: their sums in the order and with the operations of the lanes below.
            Sums sums;
            for (std::size_t i = 0; i < count; ++i) {
                const float k = ks[i];
                const float value = begin[i].value;
                sums.kernel += k;
                sums.weight += k * begin[i].weight;
                sums.value += k * value;
                if (value <= min)
                    sums.low += k;
                if (value >= max)
                    sums.high += k;
            }
            finish(channel, sums, fading);
            continue;
        }
        if (!slot.repeat) {
            // Ids pushed together share their sample times: they are summed eight at a time.
            if (batch.size > 0
                && (batch.size == laneCount
                    || (batch.timeline != channel.timeline && !sameTimes(batch.begin, batch.count, begin, count))))
                flushBatch(fading);
            if (batch.size == 0) {
                batchKernel.assign(ks, ks + count);
                batch.begin = begin;
                batch.count = count;
                batch.timeline = channel.timeline;
            }
            batch.lanes[batch.size] = {int(&channel - channels.data()), begin};
            ++batch.size;
            continue;
        }

        Sums sums;
        for (std::size_t i = 0; i < count; ++i) {
            const float k = ks[i];
            if (k == 0.0f)
                continue;
            sums.kernel += k;
            sums.weight += k * begin[i].weight;
            const float a = (begin[i].value - min) * twoPi / range;
            sums.cos += k * std::cos(a);
            sums.sin += k * std::sin(a);
        }
        finish(channel, sums, fading);
    }
    if (batch.size > 0)
        flushBatch(fading);
    completeMouth();

    // Forget ids the source no longer sends once they clearly outnumber the live ones.
    if (qsizetype(channels.size()) > 2 * idsWithSamples() + 64)
        compact();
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
