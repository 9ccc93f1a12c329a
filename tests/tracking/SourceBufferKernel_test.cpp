// The read visits only the samples near the instant and keeps each id's registry record; what it
// gives must still be what the plain Gaussian over every sample of the last second gives.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "tracking/SourceAttributes.h"
#include "tracking/SourceBuffer.h"
#include "tracking/TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using TrackingTest::FakeClock;

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// The Gaussian-weighted mean over every sample, normalised, in double precision.
std::optional<WeightedValue> plainEvaluation(const SourceBuffer& buffer, const QString& id, std::int64_t t,
                                             std::int64_t window)
{
    const QList<SourceBuffer::Sample> list = buffer.samplesOf(id);
    if (list.isEmpty())
        return std::nullopt;
    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
    const double sigma = double(window) * 0.5 / std::numbers::pi;
    double kernels = 0, weights = 0, values = 0, low = 0, high = 0, cosines = 0, sines = 0;
    const double range = attribute.max - attribute.min;
    for (const SourceBuffer::Sample& s : list) {
        const double x = double(t - s.time);
        const double k = std::exp(-x * x / (2 * sigma * sigma)) / std::sqrt(2 * std::numbers::pi * sigma * sigma);
        if (float(k) == 0.0f)
            continue;
        kernels += k;
        weights += k * s.weight;
        if (attribute.repeat) {
            const double a = (s.value - attribute.min) * 2 * std::numbers::pi / range;
            cosines += k * std::cos(a);
            sines += k * std::sin(a);
        } else {
            values += k * s.value;
            low += s.value <= attribute.min ? k : 0;
            high += s.value >= attribute.max ? k : 0;
        }
    }
    if (kernels == 0)
        return std::nullopt;
    WeightedValue result;
    result.weight = float(weights / kernels) * buffer.fade() * SourceBuffer::historyFactor(list);
    if (attribute.repeat) {
        double angle = std::atan2(sines, cosines);
        angle = angle < 0 ? angle + 2 * std::numbers::pi : angle;
        result.value = float(angle / (2 * std::numbers::pi) * range + attribute.min);
        return result;
    }
    double mean = values / kernels;
    low /= kernels;
    high /= kernels;
    if (id != "EyeOpenLeft" && id != "EyeOpenRight") {
        if (list.last().value <= attribute.min && mean > attribute.min)
            mean += low * low * (attribute.min - mean);
        if (list.last().value >= attribute.max && mean < attribute.max)
            mean += high * high * (attribute.max - mean);
    } else if (low > 0.25 && !(high > 0.25)) {
        mean = std::min<double>(attribute.min, mean);
    } else if (low <= 0.25 && high > 0.25) {
        mean = std::max<double>(attribute.max, mean);
    }
    result.value = float(mean);
    return result;
}

// Angles compare round the circle.
float distance(const QString& id, float a, float b)
{
    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
    if (!attribute.repeat)
        return std::abs(a - b);
    const float range = attribute.max - attribute.min;
    const float d = std::fmod(std::abs(a - b), range);
    return std::min(d, range - d);
}

TEST(SourceBufferKernel, ReadsAsThePlainGaussianOverEverySample)
{
    struct Case
    {
        const char* name;
        int correction;
        int hz;
        int jitter;       // ms of random jitter on each push
        int gapFrom;      // pushes stop at this ms of the second run (0: no gap)
        int gapLength;
    };
    const Case cases[] = {
        {"default smoothing, 60 Hz", 100, 60, 0, 0, 0},
        {"default smoothing, 30 Hz with jitter", 100, 30, 6, 0, 0},
        {"default smoothing, 120 Hz with a gap", 100, 120, 2, 700, 180},
        {"light smoothing, 60 Hz with jitter", 10, 60, 4, 0, 0},
        {"no smoothing, 30 Hz", 0, 30, 0, 0, 0},
        {"strong smoothing, 60 Hz with a gap", 300, 60, 3, 500, 300},
    };
    const QStringList ids{"Yaw", "EyeOpenLeft", "MouthOpen", "HandLeftAngleX", "PositionX"};
    for (const Case& c : cases) {
        FakeClock clock;
        TrackingTuning::inputCorrectionLevel = c.correction;
        const std::int64_t window = std::max<std::int64_t>(3 * c.correction, 10);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> jitter(-c.jitter, c.jitter);
        SourceBuffer buffer;
        const std::int64_t start = clock.now();
        int compared = 0;
        for (int push = 0; push < 2 * c.hz; ++push) {
            const std::int64_t at = start + std::int64_t(push) * 1000 / c.hz + (push > 0 ? jitter(random) : 0);
            const std::int64_t sinceSecond = at - start - 1000;
            if (c.gapFrom && sinceSecond >= c.gapFrom && sinceSecond < c.gapFrom + c.gapLength)
                continue;
            clock.ms = std::max(at, clock.ms);
            const float phase = float(push) / float(c.hz) * twoPi;
            buffer.append(clock.ms,
                          {{"Yaw", 40.0f * std::sin(phase)}, // beyond its range at the peaks
                           {"EyeOpenLeft", push % 20 < 3 ? 0.0f : 1.0f},
                           {"MouthOpen", std::max(0.0f, std::sin(2 * phase))},
                           {"HandLeftAngleX", std::fmod(400.0f * float(push) / float(c.hz), 360.0f) - 180.0f},
                           {"PositionX", push % 7 == 0 ? 1.0f : 0.25f}},
                          0.5f + float(push % 3) * 0.25f);
            if (push < c.hz)
                continue;
            // Read at a few instants behind the newest sample, as the frame does.
            for (const std::int64_t behind : {0, 12, 40, 95}) {
                const std::int64_t t = buffer.lastTime - behind;
                const QHash<QString, WeightedValue> read = buffer.evaluate(t);
                for (const QString& id : ids) {
                    const std::optional<WeightedValue> expected = plainEvaluation(buffer, id, t, window);
                    ASSERT_EQ(read.contains(id), expected.has_value()) << c.name << " " << id.toStdString();
                    if (!expected)
                        continue;
                    const WeightedValue got = read.value(id);
                    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(id);
                    const float tolerance = 1e-4f * (attribute.max - attribute.min);
                    EXPECT_NEAR(distance(id, got.value, expected->value), 0.0f, tolerance)
                        << c.name << " " << id.toStdString() << " at " << behind;
                    EXPECT_NEAR(got.weight, expected->weight, 1e-4f) << c.name << " " << id.toStdString();
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 100) << c.name;
    }
}

// A record registered or removed after the buffer first read its id takes effect at once.
TEST(SourceBufferKernel, RegistryChangesReachTheNextRead)
{
    FakeClock clock;
    const QString id = QStringLiteral("KernelTestLater");
    SourceAttributes::remove(id);
    SourceBuffer buffer;
    for (int i = 0; i < 30; ++i) {
        clock.advance(16);
        buffer.append(clock.ms, {{id, 3.0f}}, 1.0f);
    }
    // Unregistered: the empty record (0..0), so the value is pulled onto the limit it passed.
    EXPECT_FLOAT_EQ(buffer.evaluate(clock.ms).value(id).value, 3.0f);
    ASSERT_TRUE(SourceAttributes::append({id, "Test", "Test", 4.0f, 2.0f, 3.0f, true}));
    // Now cyclic over 2..4: 3 is half-way round.
    EXPECT_NEAR(buffer.evaluate(clock.ms).value(id).value, 3.0f, 1e-4f);
    buffer.append(clock.ms + 16, {{id, 4.0f}}, 1.0f); // 4 is 2 on the circle
    clock.advance(16);
    EXPECT_NEAR(distance(id, buffer.evaluate(clock.ms).value(id).value, 2.0f), 0.0f, 0.1f);
    SourceAttributes::remove(id);
    EXPECT_FALSE(SourceAttributes::attribute(id).repeat);
    EXPECT_GT(buffer.evaluate(clock.ms).value(id).value, 3.0f); // a plain mean again
}

} // namespace
