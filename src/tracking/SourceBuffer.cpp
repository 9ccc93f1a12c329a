#include "tracking/SourceBuffer.h"

#include <algorithm>
#include <cmath>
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
const QString mouthOpen = QStringLiteral("MouthOpen");
const QString mouthSpread = QStringLiteral("MouthSpread");
const QString lipSyncOpen = QStringLiteral("LipSyncMouthOpen");
const QString lipSyncSpread = QStringLiteral("LipSyncMouthSpread");
const QString vowelA = QStringLiteral("LipSyncMouthA");
const QString vowelI = QStringLiteral("LipSyncMouthI");
const QString vowelU = QStringLiteral("LipSyncMouthU");
const QString vowelE = QStringLiteral("LipSyncMouthE");
const QString vowelO = QStringLiteral("LipSyncMouthO");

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

} // namespace

float normalDensity(float x, float sigma)
{
    const float exponential = std::exp(-(x * x) / (2.0f * sigma * sigma));
    const double scale = std::sqrt(2.0 * std::numbers::pi * double(sigma) * double(sigma));
    return float(double(exponential) / scale);
}

void SourceBuffer::append(std::int64_t time, SourceParameters values, float weight)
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

    for (QList<Sample>& list : samples) {
        qsizetype old = 0;
        while (old < list.size() && list[old].time < time - 1000)
            ++old;
        list.remove(0, old);
    }
    dropEmptyLists();

    // Only finite samples count: one NaN or infinity would poison every sum it enters.
    QHash<QString, float> finite;
    if (std::isfinite(weight)) {
        for (auto it = values.data().cbegin(); it != values.data().cend(); ++it)
            if (std::isfinite(it.value()))
                finite.insert(it.key(), clampFloat(it.value(), -maxSampleMagnitude, maxSampleMagnitude));
    }
    if (finite.isEmpty())
        return;

    lastTime = time;
    pushedAt = TrackingClock::nowMs();

    const float sync = TrackingTuning::blinkSyncRange;
    const auto left = finite.find(eyeOpenLeft);
    const auto right = finite.find(eyeOpenRight);
    if (left != finite.end() && right != finite.end()) {
        const float l = left.value();
        const float r = right.value();
        if (sync == 1.0f || sync >= std::abs(l - r)) {
            const float both = (l <= 0.0f || r <= 0.0f) ? 0.0f : (l + r) * 0.5f;
            left.value() = both;
            right.value() = both;
        }
    }
    const auto browLeft = finite.find(browYLeft);
    const auto browRight = finite.find(browYRight);
    if (browLeft != finite.end() && browRight != finite.end()) {
        const float l = browLeft.value();
        const float r = browRight.value();
        if (sync == 1.0f || 2.0f * sync >= std::abs(l - r)) {
            browLeft.value() = (l + r) * 0.5f;
            browRight.value() = (l + r) * 0.5f;
        }
    }

    for (auto it = finite.cbegin(); it != finite.cend(); ++it) {
        QList<Sample>& list = samples[it.key()];
        while (!list.isEmpty() && list.last().time >= time)
            list.removeLast();
        list.append({time, weight, it.value()});
    }
}

void SourceBuffer::dropEmptyLists()
{
    samples.removeIf([](const auto& entry) { return entry.value().isEmpty(); });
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
    for (auto it = evaluated.cbegin(); it != evaluated.cend(); ++it)
        if (it.value().read == evaluation)
            result.insert(it.key(), it.value().value);
    return result;
}

bool SourceBuffer::holds(const QString& id) const
{
    const auto found = evaluated.constFind(id);
    return found != evaluated.cend() && found.value().read == evaluation;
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
    const double reach = 14.5 * double(sigma) + 1.0;
    const std::int64_t from = reach < 1e15 ? t - std::int64_t(reach) : INT64_MIN / 2;
    const std::int64_t to = reach < 1e15 ? t + std::int64_t(reach) : INT64_MAX / 2;
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    const double scale = std::sqrt(2.0 * std::numbers::pi * double(sigma) * double(sigma));

    for (auto entry = samples.cbegin(); entry != samples.cend(); ++entry) {
        const QList<Sample>& list = entry.value();
        if (list.isEmpty())
            continue;
        const QString& id = entry.key();
        const auto begin = std::lower_bound(list.cbegin(), list.cend(), from,
                                            [](const Sample& s, std::int64_t v) { return s.time < v; });
        const auto end = std::upper_bound(begin, list.cend(), to,
                                          [](std::int64_t v, const Sample& s) { return v < s.time; });
        if (begin == end)
            continue;

        const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
        const float range = attribute.max - attribute.min;
        if (attribute.repeat && attribute.max == attribute.min)
            continue;

        float kernelSum = 0.0f;
        float weightSum = 0.0f;
        float valueSum = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        float cosSum = 0.0f;
        float sinSum = 0.0f;
        for (auto s = begin; s != end; ++s) {
            const float x = float(t - s->time);
            const float k = float(double(std::exp(-(x * x) / twoSigmaSquared)) / scale);
            if (k == 0.0f)
                continue;
            kernelSum += k;
            weightSum += k * s->weight;
            if (attribute.repeat) {
                const float a = (s->value - attribute.min) * twoPi / range;
                cosSum += k * std::cos(a);
                sinSum += k * std::sin(a);
            } else {
                valueSum += k * s->value;
                if (s->value <= attribute.min)
                    low += k;
                if (s->value >= attribute.max)
                    high += k;
            }
        }
        if (kernelSum == 0.0f)
            continue;

        WeightedValue result;
        result.weight = weightSum / kernelSum * fading * historyFactor(list);
        if (attribute.repeat) {
            const float angle = wrapAngle(toPolar(cosSum, sinSum).angle);
            result.value = angle / twoPi * range + attribute.min;
        } else {
            float mean = valueSum / kernelSum;
            low /= kernelSum;
            high /= kernelSum;
            if (id != eyeOpenLeft && id != eyeOpenRight) {
                // A value that reaches its limit is pulled onto it despite the smoothing.
                const float last = list.last().value;
                if (last <= attribute.min && mean > attribute.min)
                    mean = mean + low * low * (attribute.min - mean);
                if (last >= attribute.max && mean < attribute.max)
                    mean = mean + high * high * (attribute.max - mean);
            } else if (low > 0.25f && !(high > 0.25f)) {
                mean = std::min(attribute.min, mean);
            } else if (low <= 0.25f && high > 0.25f) {
                mean = std::max(attribute.max, mean);
            }
            result.value = mean;
        }
        evaluated[id] = {result, evaluation};
    }
    completeMouth();

    // Forget ids the source no longer sends once they clearly outnumber the live ones.
    if (evaluated.size() > 2 * samples.size() + 64)
        evaluated.removeIf([this](const auto& entry) { return entry.value().read != evaluation; });
}

void SourceBuffer::completeMouth()
{
    const bool mo = holds(mouthOpen);
    const bool ms = holds(mouthSpread);
    const bool lo = holds(lipSyncOpen);
    const bool ls = holds(lipSyncSpread);
    const bool vowels = holds(vowelA) || holds(vowelI) || holds(vowelU) || holds(vowelE) || holds(vowelO);
    const auto copy = [this](const QString& from, const QString& to) {
        const WeightedValue value = evaluated.value(from).value;
        evaluated[to] = {value, evaluation};
    };
    const auto put = [this](const QString& id, float weight, float value) {
        evaluated[id] = {{weight, value}, evaluation};
    };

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
        const WeightedValue open = evaluated.value(mouthOpen).value;
        const WeightedValue spread = evaluated.value(mouthSpread).value;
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
        put(vowelI, weight, clampFloat(2 * q, 0, 1) * g30 / total);
        put(vowelE, weight, clampFloat(q, 0, 1.25f) * g60 / total);
        put(vowelA, weight, clampFloat(1.5f * q, 0, 1) * g90 / total);
        put(vowelO, weight, clampFloat(q, 0, 1.25f) * g135 / total);
        put(vowelU, weight, clampFloat(2 * q, 0, 1) * g180 / total);
    }
}

} // namespace Vexalo::Orvena::Framework
