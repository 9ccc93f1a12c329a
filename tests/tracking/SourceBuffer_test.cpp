#include "tracking/SourceBuffer.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include <QDateTime>
#include <gtest/gtest.h>

#include "tracking/HandsParameters.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/SourceAttributes.h"
#include "tracking/TrackingTestSupport.h"
#include "tracking/TrackingTuning.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using TrackingTest::FakeClock;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Pushes one value set at the clock's time.
void push(SourceBuffer& buffer, const FakeClock& clock, SourceParameters values, float weight = 1.0f)
{
    buffer.append(clock.now(), std::move(values), weight);
}

TEST(SourceBuffer, RateDelayAndLagFollowTheSourcesRate)
{
    // Frames at 60 per second; the lag settles on the delay plus the mean age of the newest
    // sample at the frames, so that reads fall between two samples of the source.
    for (const int hz : {30, 60, 120}) {
        FakeClock clock;
        SourceBufferSet set;
        const std::int64_t start = clock.now();
        std::int64_t nextPush = start + 5;
        int pushes = 0;
        double ages = 0;
        int frames = 0;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            const std::int64_t frameTime = start + frame * 1000 / 60;
            while (nextPush <= frameTime) {
                clock.ms = nextPush;
                push(set.buffer("Face"), clock, {{"Yaw", 1}});
                ++pushes;
                nextPush = start + 5 + std::int64_t(pushes) * 1000 / hz;
            }
            clock.ms = frameTime;
            set.read(frameTime);
            if (frame >= 60 * 4) {
                ages += double(frameTime - set.buffers["Face"].lastTime);
                ++frames;
            }
        }
        const SourceBuffer& buffer = set.buffers["Face"];
        EXPECT_EQ(buffer.rate, hz);
        const double delay = std::max(1000.0 / hz, 10.0);
        EXPECT_NEAR(buffer.lag, delay + ages / frames, 3.0) << hz;
        if (hz == 30) {
            EXPECT_NEAR(buffer.lag, 50, 10) << "about one and a half sample periods";
        }
    }
}

TEST(SourceBuffer, DelayComesFromTheRate)
{
    struct Case
    {
        std::int32_t rate;
        double delay;
    };
    // 20 ms while no rate is known; 1000 / rate, but at least 10 ms.
    for (const Case c : {Case{0, 20}, Case{30, 1000.0 / 30}, Case{100, 10}, Case{500, 10}}) {
        FakeClock clock;
        SourceBufferSet set;
        push(set.buffer("A"), clock, {{"Yaw", 1}});
        clock.advance(100);
        set.buffers["A"].rate = c.rate;
        set.buffers["A"].lag = 400;
        set.read(clock.now());
        const double target = 100 + c.delay;
        EXPECT_NEAR(set.buffers["A"].lag, 400 + double(0.02f) * (target - 400), 1e-4) << c.rate;
    }
}

TEST(SourceBuffer, PushesAtTheSameTimeReplaceAndCountOnce)
{
    FakeClock clock;
    SourceBuffer buffer;
    push(buffer, clock, {{"Yaw", 1}, {"Pitch", 2}});
    push(buffer, clock, {{"Yaw", 5}});
    EXPECT_EQ(buffer.rateCount, 1);
    ASSERT_EQ(buffer.samplesOf("Yaw").size(), 1);
    EXPECT_EQ(buffer.samplesOf("Yaw")[0].value, 5.0f);
    EXPECT_EQ(buffer.samplesOf("Pitch").size(), 1);

    // An empty first push does not set the last time, so the next push at that time counts.
    SourceBuffer fresh;
    push(fresh, clock, {});
    push(fresh, clock, {{"Yaw", 1}});
    EXPECT_EQ(fresh.rateCount, 2);
}

TEST(SourceBuffer, EmptyPushesPruneButKeepTheBufferStale)
{
    FakeClock clock;
    SourceBufferSet set;
    push(set.buffer("A"), clock, {{"Yaw", 1}});
    const std::int64_t pushed = clock.now();
    clock.advance(400);
    push(set.buffer("A"), clock, {});
    clock.advance(700);
    push(set.buffer("A"), clock, {});
    EXPECT_EQ(set.buffers["A"].idsWithSamples(), 0) << "samples older than a second are pruned";
    EXPECT_EQ(set.buffers["A"].lastTime, pushed);
    EXPECT_EQ(set.buffers["A"].sincePush(), 1100);
    set.read(clock.now());
    EXPECT_TRUE(set.buffers.isEmpty());

    push(set.buffer("B"), clock, {});
    set.read(clock.now());
    EXPECT_TRUE(set.buffers.isEmpty()) << "a buffer fed only empty pushes goes at the next read";
}

TEST(SourceBuffer, BlinkAndBrowSync)
{
    struct Case
    {
        float range, left, right, expectedLeft, expectedRight;
    };
    const Case cases[] = {
        {0.75f, 0.9f, 0.3f, 0.6f, 0.6f}, {0.75f, 0.6f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.9f, 0.0f, 0.9f, 0.0f},
        {0.75f, 1.0f, 0.1f, 1.0f, 0.1f}, {1.0f, 2.0f, 0.1f, 1.05f, 1.05f}, {0.0f, 0.4f, 0.4f, 0.4f, 0.4f},
        {0.0f, -0.1f, -0.1f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        TrackingTuning::blinkSyncRange = c.range;
        SourceBuffer buffer;
        push(buffer, clock, {{"EyeOpenLeft", c.left}, {"EyeOpenRight", c.right}});
        EXPECT_FLOAT_EQ(buffer.samplesOf("EyeOpenLeft")[0].value, c.expectedLeft) << c.range << " " << c.left;
        EXPECT_FLOAT_EQ(buffer.samplesOf("EyeOpenRight")[0].value, c.expectedRight) << c.range << " " << c.right;
    }
    FakeClock clock;
    TrackingTuning::blinkSyncRange = 0.25f;
    SourceBuffer buffer;
    push(buffer, clock, {{"BrowYLeft", 0.5f}, {"BrowYRight", 0.0f}});
    EXPECT_FLOAT_EQ(buffer.samplesOf("BrowYLeft")[0].value, 0.25f) << "brows sync within twice the range";
    clock.advance(10);
    push(buffer, clock, {{"BrowYLeft", 0.6f}, {"BrowYRight", 0.0f}});
    EXPECT_FLOAT_EQ(buffer.samplesOf("BrowYLeft")[1].value, 0.6f);
}

TEST(SourceBuffer, EvaluationTimeIsKeptInsideTheLastHalfSecond)
{
    FakeClock clock;
    SourceBuffer buffer;
    push(buffer, clock, {{"Yaw", 3}});
    const std::int64_t at = clock.now();
    buffer.lag = 10;
    EXPECT_EQ(buffer.evaluate(at + 40).value("Yaw").value, 3.0f);
    EXPECT_EQ(buffer.lag, 50);
    EXPECT_FALSE(buffer.evaluate(at - 800).contains("Yaw")) << "moved to 500 ms before the newest sample";
    EXPECT_EQ(buffer.lag, 50 - 300);
    EXPECT_TRUE(SourceBuffer().evaluate(at).isEmpty());
}

TEST(SourceBuffer, KernelWindowFollowsTheSettingOrTheSource)
{
    FakeClock clock;
    SourceBuffer buffer;
    push(buffer, clock, {{"Yaw", 0}});
    clock.advance(33);
    push(buffer, clock, {{"Yaw", 10}});
    const std::int64_t first = clock.now() - 33;
    // Level 0: a 10 ms window; the mean is practically the nearest sample.
    EXPECT_NEAR(buffer.evaluate(first + 5).value("Yaw").value, 0.0f, 1e-3f);
    EXPECT_NEAR(buffer.evaluate(first + 28).value("Yaw").value, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(buffer.evaluate(first + 16).value("Yaw").value + buffer.evaluate(first + 17).value("Yaw").value, 10.0f);

    // Far from every sample the kernel underflows: no result for the id that frame.
    SourceBuffer lone;
    push(lone, clock, {{"Yaw", 1}});
    EXPECT_TRUE(lone.evaluate(clock.now() - 20).contains("Yaw"));
    EXPECT_FALSE(lone.evaluate(clock.now() - 24).contains("Yaw"));
    TrackingTuning::inputCorrectionLevel = 10; // 30 ms window
    EXPECT_TRUE(lone.evaluate(clock.now() - 66).contains("Yaw"));
    EXPECT_FALSE(lone.evaluate(clock.now() - 70).contains("Yaw"));
    lone.fixedWindowMs = 50;
    EXPECT_TRUE(lone.evaluate(clock.now() - 110).contains("Yaw"));
    // Degenerate windows stay finite.
    for (const std::int64_t window : {std::int64_t(0), std::int64_t(-5), std::numeric_limits<std::int64_t>::max()}) {
        lone.fixedWindowMs = window;
        const auto result = lone.evaluate(clock.now());
        ASSERT_TRUE(result.contains("Yaw")) << window;
        EXPECT_FLOAT_EQ(result.value("Yaw").value, 1.0f) << window;
    }
}

TEST(SourceBuffer, FadeAndHistoryFactor)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 10;
    SourceBuffer buffer;
    push(buffer, clock, {{"Yaw", 2}});
    const auto single = buffer.evaluate(clock.now()).value("Yaw");
    EXPECT_FLOAT_EQ(single.value, 2.0f);
    EXPECT_FLOAT_EQ(single.weight, 0.1f) << "a fresh source counts with 0.1";
    struct Case
    {
        std::int64_t since;
        float fade;
    };
    for (const Case c : {Case{0, 1}, Case{30, 1}, Case{265, 0.5f}, Case{500, 0}, Case{700, 0}}) {
        FakeClock later(clock.now() + c.since);
        TrackingTuning::inputCorrectionLevel = 10;
        EXPECT_NEAR(buffer.fade(), c.fade, 1e-6f) << c.since;
    }
    TrackingTuning::inputCorrectionLevel = 167;
    clock.advance(450);
    EXPECT_EQ(buffer.fade(), 1.0f);

    QList<SourceBuffer::Sample> list{{0, 1, 0}, {450, 1, 0}};
    EXPECT_FLOAT_EQ(SourceBuffer::historyFactor(list), 1.0f);
    list[1].time = 200;
    EXPECT_FLOAT_EQ(SourceBuffer::historyFactor(list), 0.5f);
    EXPECT_EQ(SourceBuffer::historyFactor({}), 0.0f);
}

TEST(SourceBuffer, LimitsPullTheSmoothedValueOntoThem)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 50; // 150 ms window: much smoothing
    SourceBuffer buffer;
    for (const float v : {0.8f, 0.8f, 1.0f, 1.0f}) {
        push(buffer, clock, {{"MouthOpen", v}});
        clock.advance(10);
    }
    const float mouth = buffer.evaluate(clock.now() - 10).value("MouthOpen").value;
    EXPECT_GT(mouth, 0.95f) << "the newest value sits on the limit";
    EXPECT_LT(mouth, 1.0f);

    // Eye openness snaps when more than a quarter of the kernel lies on a limit.
    struct Case
    {
        float values[4];
        float expected;
    };
    const Case eyes[] = {
        {{0, 1, 1, 1}, 0.75f},
        {{0, 0, 1, 1}, 0.0f},
        {{0, 0, 2, 2}, 1.0f},
        {{2, 2, 1, 1.5f}, 2.0f},
    };
    TrackingTuning::inputCorrectionLevel = 100000; // a flat kernel: four equal weights
    for (const Case& c : eyes) {
        SourceBuffer eye;
        for (const float v : c.values) {
            push(eye, clock, {{"EyeOpenLeft", v}});
            clock.advance(1);
        }
        EXPECT_NEAR(eye.evaluate(clock.now() - 2).value("EyeOpenLeft").value, c.expected, 1e-4f)
            << c.values[0] << c.values[1] << c.values[2] << c.values[3];
    }
}

TEST(SourceBuffer, CyclicAttributesAverageAsAngles)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100000;
    SourceBuffer buffer;
    push(buffer, clock, {{"HandLeftAngleX", 170}});
    clock.advance(1);
    push(buffer, clock, {{"HandLeftAngleX", -170}});
    const float value = buffer.evaluate(clock.now()).value("HandLeftAngleX").value;
    EXPECT_NEAR(std::abs(value), 180.0f, 1e-3f) << "the mean of 170 and -170 lies at the wrap, not at 0";
}

// The wrap without the library call must give fmod's result bit for bit, at the edges of the
// ranges it takes on its own and beyond them.
TEST(SourceBuffer, AnglesWrapIntoOneTurnAsFmodWraps)
{
    const float turn = 2.0f * std::numbers::pi_v<float>;
    const auto reference = [turn](float angle) {
        angle = std::fmod(angle, turn);
        return angle < 0.0f ? angle + turn : angle;
    };
    const float below = std::nextafter(turn, 0.0f);
    const float above = std::nextafter(turn, 2.0f * turn);
    const float angles[] = {0.0f,
                            -0.0f,
                            1e-30f,
                            -1e-30f,
                            1.0f,
                            below,
                            turn,
                            above,
                            2.0f * turn,
                            std::nextafter(2.0f * turn, 0.0f),
                            -below,
                            -turn,
                            -above,
                            -2.0f * turn,
                            -std::nextafter(2.0f * turn, 0.0f),
                            3.0f * turn,
                            -3.5f * turn,
                            1e7f,
                            -1e7f,
                            4.71238898f,
                            -1.57079637f,
                            9.42477796f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float angle : angles) {
        const float expected = reference(angle);
        const float got = wrapAngle(angle);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << angle;
    }
    EXPECT_TRUE(std::isnan(wrapAngle(std::numeric_limits<float>::quiet_NaN())));
    // Every float of the first turns on either side, a stride apart.
    for (float angle = -2.5f * turn; angle < 2.5f * turn; angle += 1e-4f)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(wrapAngle(angle)), std::bit_cast<std::uint32_t>(reference(angle)))
            << angle;
}

TEST(SourceBuffer, MouthValuesStandInForEachOther)
{
    FakeClock clock;
    SourceBuffer lipSync;
    push(lipSync, clock, {{"LipSyncMouthOpen", 0.7f}, {"LipSyncMouthSpread", -0.2f}});
    const auto fromLipSync = lipSync.evaluate(clock.now());
    EXPECT_EQ(fromLipSync.value("MouthOpen"), fromLipSync.value("LipSyncMouthOpen"));
    EXPECT_EQ(fromLipSync.value("MouthSpread"), fromLipSync.value("LipSyncMouthSpread"));

    SourceBuffer camera;
    push(camera, clock, {{"MouthOpen", 0}, {"MouthSpread", 0}});
    EXPECT_FALSE(camera.evaluate(clock.now()).contains("LipSyncMouthA")) << "without blending nothing is derived";
    TrackingTuning::blendWithCamera = true;
    const auto closed = camera.evaluate(clock.now());
    EXPECT_EQ(closed.value("LipSyncMouthOpen"), closed.value("MouthOpen"));
    EXPECT_EQ(closed.value("LipSyncMouthSpread"), closed.value("MouthSpread"));
    for (const char* vowel : {"LipSyncMouthA", "LipSyncMouthI", "LipSyncMouthU", "LipSyncMouthE", "LipSyncMouthO"}) {
        ASSERT_TRUE(closed.contains(vowel));
        EXPECT_EQ(closed.value(vowel).value, 0.0f) << vowel;
        EXPECT_FLOAT_EQ(closed.value(vowel).weight, closed.value("MouthOpen").weight);
    }

    SourceBuffer open;
    push(open, clock, {{"MouthOpen", 1}, {"MouthSpread", 0}});
    const auto wide = open.evaluate(clock.now());
    EXPECT_GT(wide.value("LipSyncMouthA").value, 0.98f);
    EXPECT_LT(wide.value("LipSyncMouthE").value, 0.01f);
    EXPECT_LT(wide.value("LipSyncMouthO").value, 0.01f);
    SourceBuffer flat;
    push(flat, clock, {{"MouthOpen", 0.5f}, {"MouthSpread", 1}}); // about 27 degrees: mostly I
    const auto smile = flat.evaluate(clock.now());
    EXPECT_GT(smile.value("LipSyncMouthI").value, smile.value("LipSyncMouthE").value);
    EXPECT_GT(smile.value("LipSyncMouthI").value, 0.5f);

    SourceBuffer withVowels;
    push(withVowels, clock, {{"MouthOpen", 1}, {"MouthSpread", 0}, {"LipSyncMouthU", 0.3f}});
    EXPECT_FALSE(withVowels.evaluate(clock.now()).contains("LipSyncMouthA"));
}

TEST(SourceBuffer, ValuesThatAreNotFiniteAreDroppedAndHugeOnesHeld)
{
    FakeClock clock;
    SourceBuffer buffer;
    push(buffer, clock, {{"Yaw", nan}, {"Pitch", inf}, {"Roll", -inf}, {"PositionX", 3e38f}});
    EXPECT_TRUE(buffer.samplesOf("Yaw").isEmpty());
    EXPECT_TRUE(buffer.samplesOf("Pitch").isEmpty());
    EXPECT_TRUE(buffer.samplesOf("Roll").isEmpty());
    EXPECT_EQ(buffer.samplesOf("PositionX")[0].value, SourceBuffer::maxSampleMagnitude);
    clock.advance(1);
    push(buffer, clock, {{"PositionX", 3e38f}});
    for (const auto& value : buffer.evaluate(clock.now()))
        EXPECT_TRUE(std::isfinite(value.value) && std::isfinite(value.weight));

    SourceBuffer weighted;
    push(weighted, clock, {{"Yaw", 1}}, nan);
    EXPECT_EQ(weighted.idsWithSamples(), 0);
    EXPECT_EQ(weighted.lastTime, 0) << "a push whose weight is not a number carries nothing";

    TrackingTuning::inputCorrectionLevel = std::numeric_limits<int>::max();
    EXPECT_TRUE(std::isfinite(buffer.evaluate(clock.now()).value("PositionX").value));
    TrackingTuning::inputCorrectionLevel = -50;
    EXPECT_TRUE(std::isfinite(buffer.evaluate(clock.now()).value("PositionX").value));
}

// A push may be held to the registry's ids: the others are left out, a push of nothing else
// counts as empty, and an id the registry drops is left out from the next push on.
TEST(SourceBuffer, RegisteredOnlyPushesLeaveOutIdsTheRegistryDoesNotHold)
{
    FakeClock clock;
    const QString pluginId = QStringLiteral("RegisteredOnlyTestValue");
    ASSERT_TRUE(SourceAttributes::append({.id = pluginId, .createdBy = "test", .group = {}, .max = 1.0f}));
    SourceBuffer buffer;
    const auto pushHeld = [&](SourceParameters values) {
        clock.advance(16);
        buffer.append(clock.now(), values, 1.0f, SourceBuffer::Ids::RegisteredOnly);
    };
    pushHeld({{"Yaw", 3.0f}, {"NotAnAttribute", 1.0f}, {pluginId, 0.5f}, {"Pitch", nan}});
    EXPECT_EQ(buffer.samplesOf("Yaw").size(), 1);
    EXPECT_EQ(buffer.samplesOf(pluginId).size(), 1);
    EXPECT_TRUE(buffer.samplesOf("NotAnAttribute").isEmpty());
    EXPECT_TRUE(buffer.samplesOf("Pitch").isEmpty());
    EXPECT_EQ(buffer.lastTime, clock.now());

    const std::int64_t pushed = clock.now();
    pushHeld({{"NotAnAttribute", 1.0f}, {"Yaw", inf}});
    EXPECT_EQ(buffer.lastTime, pushed) << "a push of nothing the registry holds is empty";
    EXPECT_EQ(buffer.sincePush(), 16);

    SourceAttributes::remove(pluginId);
    pushHeld({{"Yaw", 4.0f}, {pluginId, 0.7f}});
    EXPECT_EQ(buffer.samplesOf("Yaw").size(), 2);
    ASSERT_EQ(buffer.samplesOf(pluginId).size(), 1) << "the removed id takes no more samples";
    EXPECT_EQ(buffer.samplesOf(pluginId)[0].value, 0.5f);

    SourceBuffer any;
    any.append(clock.now(), {{"NotAnAttribute", 1.0f}}, 1.0f);
    EXPECT_EQ(any.samplesOf("NotAnAttribute").size(), 1) << "without the hold every id is taken";
}

// A row by a layout is kept as the named set of its values would be: through a change of
// layout, ids the registry gains and loses, and values that are absent or not finite.
TEST(SourceBuffer, RowsByALayoutAreKeptAsTheirNamedSetsAre)
{
    FakeClock clock;
    const QString joining = QStringLiteral("RowTestJoiningValue");
    const auto first = std::make_shared<const SourceLayout>(QList<QString>{"Yaw", "Pitch", joining, "NotAnAttribute"});
    const auto second =
        std::make_shared<const SourceLayout>(QList<QString>{"Roll", "Yaw", "EyeOpenLeft", "EyeOpenRight"});
    struct Push
    {
        std::shared_ptr<const SourceLayout> layout;
        std::vector<float> values;
        bool registerJoining;
    };
    const std::vector<Push> pushes = {
        {first, {1.0f, 2.0f, 0.5f, 9.0f}, false}, {first, {1.5f, nan, 0.6f, 9.0f}, false},
        {first, {2.0f, 2.5f, 0.7f, inf}, true},   {second, {4.0f, 2.5f, 0.9f, 0.2f}, true},
        {second, {nan, nan, nan, nan}, true},     {first, {3.0f, -inf, 0.8f, 1.0f}, false},
        {first, {3.5f, 1.0f, 0.1f, 1.0f}, false},
    };
    for (const SourceBuffer::Ids ids : {SourceBuffer::Ids::RegisteredOnly, SourceBuffer::Ids::Any}) {
        SourceBuffer named, byRow;
        for (const Push& push : pushes) {
            if (push.registerJoining && !SourceAttributes::isRegistered(joining))
                SourceAttributes::append({.id = joining, .createdBy = "test", .group = {}, .max = 1.0f});
            if (!push.registerJoining && SourceAttributes::isRegistered(joining))
                SourceAttributes::remove(joining);
            clock.advance(16);
            SourceRow row(push.layout);
            for (qsizetype column = 0; column < row.size(); ++column)
                row.set(column, push.values[std::size_t(column)]);
            named.append(clock.now(), row.toParameters(), 0.75f, ids);
            byRow.append(clock.now(), row, 0.75f, ids);
            for (const QString& id :
                 {QStringLiteral("Yaw"), QStringLiteral("Pitch"), joining, QStringLiteral("NotAnAttribute"),
                  QStringLiteral("Roll"), QStringLiteral("EyeOpenLeft"), QStringLiteral("EyeOpenRight")}) {
                const QList<SourceBuffer::Sample> expected = named.samplesOf(id), got = byRow.samplesOf(id);
                ASSERT_EQ(got.size(), expected.size()) << id.toStdString();
                for (qsizetype i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].time, expected[i].time) << id.toStdString();
                    EXPECT_EQ(got[i].value, expected[i].value) << id.toStdString();
                }
            }
            EXPECT_EQ(byRow.lastTime, named.lastTime);
        }
        EXPECT_EQ(byRow.evaluate(clock.now()), named.evaluate(clock.now()));
    }
    if (SourceAttributes::isRegistered(joining))
        SourceAttributes::remove(joining);
}

// A wide row of finite values is checked and held eight values at a time on its way into the
// layout's own block: values beyond the sample limit, and values that are not finite, early in
// the row or among its last few, are kept exactly as the named sets of the same values keep them.
TEST(SourceBuffer, WideRowsAreCheckedAndHeldAsTheirNamedSetsAre)
{
    FakeClock clock;
    QList<QString> ids;
    for (const SourceAttributes::Attribute& attribute : SourceAttributes::attributes().mid(0, 19))
        ids.append(attribute.id);
    const auto layout = std::make_shared<const SourceLayout>(ids);
    const float huge = 3e12f;
    const std::vector<std::pair<int, float>> changes = {
        {-1, 0.0f}, {3, huge}, {17, -huge}, {5, nan}, {-1, 0.0f}, {18, inf}, {-1, 0.0f}, {9, -inf}, {-1, 0.0f},
    };
    SourceBuffer named, byRow;
    for (std::size_t push = 0; push < changes.size(); ++push) {
        clock.advance(16);
        SourceRow row(layout);
        for (qsizetype column = 0; column < row.size(); ++column)
            row.set(column, 0.05f * float(column) + 0.01f * float(push));
        if (changes[push].first >= 0)
            row.set(changes[push].first, changes[push].second);
        named.append(clock.now(), row.toParameters(), 0.75f);
        byRow.append(clock.now(), row, 0.75f);
        for (const QString& id : ids) {
            const QList<SourceBuffer::Sample> expected = named.samplesOf(id), got = byRow.samplesOf(id);
            ASSERT_EQ(got.size(), expected.size()) << id.toStdString() << " push " << push;
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].time, expected[i].time) << id.toStdString();
                EXPECT_EQ(got[i].value, expected[i].value) << id.toStdString() << " push " << push;
            }
        }
        EXPECT_EQ(byRow.evaluate(clock.now()), named.evaluate(clock.now())) << push;
    }
    EXPECT_EQ(byRow.samplesOf(ids[3]).at(1).value, SourceBuffer::maxSampleMagnitude);
    EXPECT_EQ(byRow.samplesOf(ids[17]).at(2).value, -SourceBuffer::maxSampleMagnitude);
}

// A source may push rows of several layouts into one buffer (the hands: one row per hand and
// one for both), rows that bring every column and rows that leave some out, at new times and
// again at the time of the last push. Whatever the mix, the buffer keeps exactly what the named
// sets of the same values would keep, the paired eye and brow values synced alike.
TEST(SourceBuffer, RowsOfSeveralLayoutsInOneBufferAreKeptAsTheirNamedSetsAre)
{
    FakeClock clock;
    const std::vector<std::shared_ptr<const SourceLayout>> layouts = {
        std::make_shared<const SourceLayout>(
            QList<QString>{"EyeOpenLeft", "EyeOpenRight", "BrowYLeft", "BrowYRight", "Yaw"}),
        HandsParameters::layout(HandsParameters::LeftHand),
        HandsParameters::layout(HandsParameters::RightHand),
        HandsParameters::layout(HandsParameters::BothHands),
        std::make_shared<const SourceLayout>(QList<QString>{"Pitch", "Roll"}),
        // Shares an id with the one before: the two part their blocks.
        std::make_shared<const SourceLayout>(QList<QString>{"Roll", "PositionX"}),
    };
    QList<QString> ids;
    for (const auto& layout : layouts)
        for (const QString& id : layout->ids())
            if (!ids.contains(id))
                ids.append(id);
    const float keptSync = TrackingTuning::blinkSyncRange;
    for (const float sync : {0.0f, 0.3f, 1.0f}) {
        TrackingTuning::blinkSyncRange = sync;
        SourceBuffer named, byRow;
        for (int push = 0; push < 240; ++push) {
            SCOPED_TRACE(testing::Message() << "sync " << sync << " push " << push);
            // Mostly the hands' three rows in turn, now and then the other layouts; every ninth
            // push comes at the time of the one before.
            constexpr std::size_t others[] = {0, 4, 0, 0, 5};
            const std::size_t which = push % 5 == 4 ? others[push / 5 % 5] : 1 + std::size_t(push % 3);
            if (push % 9 != 0)
                clock.advance(push % 4 == 0 ? 33 : 16);
            SourceRow row(layouts[which]);
            for (qsizetype column = 0; column < row.size(); ++column)
                row.set(column, 0.5f + 0.5f * std::sin(0.37f * float(push) + float(column)));
            // Later on, now and then a row leaves one of its values out (and its blocks part).
            if (push >= 160 && push % 7 == 3)
                row.set(push % row.size(), nan);
            const float weight = 0.25f + 0.05f * float(push % 11);
            named.append(clock.now(), row.toParameters(), weight, SourceBuffer::Ids::RegisteredOnly);
            byRow.append(clock.now(), row, weight, SourceBuffer::Ids::RegisteredOnly);
            for (const QString& id : ids) {
                const QList<SourceBuffer::Sample> expected = named.samplesOf(id), got = byRow.samplesOf(id);
                ASSERT_EQ(got.size(), expected.size()) << id.toStdString();
                for (qsizetype i = 0; i < got.size(); ++i) {
                    ASSERT_EQ(got[i].time, expected[i].time) << id.toStdString();
                    ASSERT_EQ(got[i].weight, expected[i].weight) << id.toStdString();
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i].value),
                              std::bit_cast<std::uint32_t>(expected[i].value))
                        << id.toStdString();
                }
            }
            ASSERT_EQ(byRow.lastTime, named.lastTime);
            ASSERT_EQ(byRow.resumed, named.resumed);
        }
        EXPECT_EQ(byRow.evaluate(clock.now()), named.evaluate(clock.now()));
    }
    TrackingTuning::blinkSyncRange = keptSync;
}

// Forgetting the ids a source no longer sends moves the other ids' places; a layout's rows that
// come afterwards still land on their own ids.
TEST(SourceBuffer, RowsLandOnTheirIdsAfterForgottenIdsAreDropped)
{
    FakeClock clock;
    const auto layout = std::make_shared<const SourceLayout>(QList<QString>{"Yaw", "Pitch", "Roll"});
    SourceBuffer named, byRow;
    const auto pushRow = [&](float value, bool whole = true) {
        SourceRow row(layout);
        for (qsizetype column = whole ? 0 : 1; column < row.size(); ++column)
            row.set(column, value + float(column));
        named.append(clock.now(), row.toParameters(), 1.0f);
        byRow.append(clock.now(), row, 1.0f);
    };
    for (int round = 0; round < 3; ++round) {
        // Ids sent once each, between the layout's rows, then a silence that outlasts them all.
        for (int i = 0; i < 150; ++i) {
            clock.advance(5);
            const SourceParameters once{{QStringLiteral("Once%1_%2").arg(round).arg(i), 1.0f}};
            named.append(clock.now(), once, 1.0f);
            byRow.append(clock.now(), once, 1.0f);
            if (i % 10 == 0)
                pushRow(float(i));
        }
        clock.advance(1500);
        for (int i = 0; i < 3; ++i) {
            clock.advance(16);
            pushRow(100.0f + float(round * 3 + i), i != 0);
        }
        for (const QString& id : layout->ids()) {
            const QList<SourceBuffer::Sample> expected = named.samplesOf(id), got = byRow.samplesOf(id);
            ASSERT_EQ(got.size(), expected.size()) << id.toStdString();
            for (qsizetype i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].value, expected[i].value) << id.toStdString();
        }
        EXPECT_EQ(byRow.evaluate(clock.now()), named.evaluate(clock.now()));
    }
    EXPECT_LE(byRow.idsKept(), 2 * 3 + 64) << "the ids sent once are forgotten";
}

TEST(SourceBuffer, MemoryStaysBoundedForFastSources)
{
    FakeClock clock;
    SourceBufferSet set;
    for (int i = 0; i < 10000; ++i) {
        clock.advance(1);
        // A fresh id every push besides the steady one.
        push(set.buffer("Fast"), clock, {{"Yaw", float(i % 7)}, {QStringLiteral("Churn%1").arg(i), 1}});
        if (i % 16 == 0)
            set.read(clock.now());
    }
    const SourceBuffer& buffer = set.buffers["Fast"];
    EXPECT_LE(buffer.samplesOf("Yaw").size(), 1001);
    EXPECT_LE(buffer.idsWithSamples(), 1002);
    EXPECT_LE(buffer.idsKept(), 2 * 1002 + 64) << "ids no longer sent are forgotten";
}

TEST(SourceBufferSet, MergesSourcesByWeightAndForgetsStoppedOnes)
{
    FakeClock clock;
    SourceBufferSet set;
    // Two sources with a full history, one counting three times as much.
    for (int i = 0; i < 50; ++i) {
        push(set.buffer("Face"), clock, {{"Yaw", 10}, {"Pitch", 4}}, 1.0f);
        push(set.buffer("Phone"), clock, {{"Yaw", 20}}, 3.0f);
        clock.advance(10);
    }
    set.buffers["Face"].lag = 10;
    set.buffers["Phone"].lag = 10;
    SourceParameters merged = set.read(clock.now());
    EXPECT_NEAR(merged.value("Yaw"), 17.5f, 0.01f);
    EXPECT_NEAR(merged.value("Pitch"), 4.0f, 1e-4f);

    // The phone stops; the face goes on.
    for (int i = 0; i < 60; ++i) {
        push(set.buffer("Face"), clock, {{"Yaw", 10}, {"Pitch", 4}});
        clock.advance(10);
        merged = set.read(clock.now());
    }
    EXPECT_FALSE(set.buffers.contains("Phone"));
    EXPECT_NEAR(merged.value("Yaw"), 10.0f, 1e-3f);

    // Once the face has been silent for more than 500 ms the values are gone too.
    clock.advance(501);
    merged = set.read(clock.now());
    EXPECT_TRUE(set.buffers.isEmpty());
    EXPECT_FALSE(merged.contains("Yaw"));
}

TEST(SourceBufferSet, TrendPredictionPullsSmallMovesOntoTheTrend)
{
    const auto mergeWithHistory = [](int level, const char* id, float older, float newer, float current) {
        FakeClock clock;
        TrackingTuning::inputCorrectionLevel = level;
        SourceBufferSet set;
        push(set.buffer("A"), clock, {{id, current}});
        set.history = {SourceParameters{{id, older}}, SourceParameters{{id, newer}}};
        return set.read(clock.now()).value(id);
    };
    EXPECT_FLOAT_EQ(mergeWithHistory(0, "Yaw", 0, 1, 1.6f), 1.6f) << "level 0: no prediction";
    EXPECT_NEAR(mergeWithHistory(100, "Yaw", 0, 1, 1.6f), 1.5f, 0.002f);
    EXPECT_NEAR(mergeWithHistory(100, "Yaw", 0, 1, 25.0f), 25.0f, 1e-3f) << "large moves pass";
    // Across the wrap of a cyclic attribute: from 170 and 178 the trend points to -178.
    EXPECT_NEAR(mergeWithHistory(100, "HandLeftAngleX", 170, 178, -179), -178.0f, 0.05f);
    // History on both sides of the wrap: from 176 and -178 (six degrees on) the trend points
    // to -175, and a reading of -176 is pulled onto it.
    EXPECT_NEAR(mergeWithHistory(100, "HandLeftAngleX", 176, -178, -176), -175.0f, 0.05f);

    // A single history entry disables it.
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet set;
    push(set.buffer("A"), clock, {{"Yaw", 1.6f}});
    set.history = {SourceParameters{{"Yaw", 1}}};
    EXPECT_FLOAT_EQ(set.read(clock.now()).value("Yaw"), 1.6f);
    EXPECT_EQ(set.history.size(), 2);
}

TEST(SourceBufferSet, JitteredSourceWithAGapStaysSmooth)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 10;
    SourceBufferSet set;
    const std::int64_t start = clock.now();
    std::int64_t nextPush = start;
    int pushes = 0;
    float previous = qQNaN();
    float biggestStep = 0;
    int missing = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const std::int64_t frameTime = start + frame * 1000 / 60;
        while (nextPush <= frameTime) {
            clock.ms = nextPush;
            const float seconds = float(nextPush - start) / 1000.0f;
            const bool inGap = nextPush - start > 2000 && nextPush - start < 2200;
            if (!inGap)
                push(set.buffer("Face"), clock, {{"Yaw", 10.0f * seconds}});
            ++pushes;
            // 60 pushes a second, each up to 6 ms early or late.
            nextPush = start + std::int64_t(pushes) * 1000 / 60 + ((pushes * 7919) % 13) - 6;
        }
        clock.ms = frameTime;
        const SourceParameters merged = set.read(frameTime);
        // Right after the gap the delayed read lies inside it for a few frames.
        if (!merged.contains("Yaw")) {
            ++missing;
            continue;
        }
        const float yaw = merged.value("Yaw");
        if (!std::isnan(previous) && frame > 30)
            biggestStep = std::max(biggestStep, std::abs(yaw - previous));
        previous = yaw;
    }
    EXPECT_LE(missing, 20);
    // A ramp of 10 per second moves 0.17 per frame; the jitter adds little to that, and the gap
    // makes one catching-up step of about its own length.
    EXPECT_LT(biggestStep, 3.0f);
    // The value follows the ramp at the delayed read time; the trend prediction may hold it back
    // by at most its reach, 2 × level / 1000 of the attribute's range.
    const double readAt = double(clock.now() - start) - set.buffers["Face"].lag;
    EXPECT_NEAR(previous, 10.0 * readAt / 1000.0, 0.02 * 60);
}

// After a stall the read lag does not ease back from where the gap drove it (seconds of extra
// delay and a catch-up jump): the first read after the source resumes is at its usual delay.
TEST(SourceBufferSet, ASourceThatResumesAfterAGapIsReadAtItsUsualDelay)
{
    FakeClock clock;
    SourceBufferSet set;
    const auto feed = [&](int frames, bool pushing) {
        for (int i = 0; i < frames; ++i) {
            if (pushing)
                push(set.buffer("Face"), clock, {{"Yaw", float(clock.now() % 1000) / 100.0f}});
            clock.advance(i % 3 == 2 ? 16 : 17);
            set.read(clock.now());
        }
    };
    feed(180, true);
    const SourceBuffer& face = set.buffers["Face"];
    const double settled = face.lag;
    ASSERT_EQ(face.rate, 60);
    feed(15, false); // a 250 ms stall
    EXPECT_GT(face.lag, settled + 150.0);

    push(set.buffer("Face"), clock, {{"Yaw", 1.0f}});
    clock.advance(5);
    set.read(clock.now());
    const double target = double(clock.now() - face.lastTime) + double(SourceBuffer::readDelay(face.rate));
    EXPECT_DOUBLE_EQ(face.lag, target);
    // A push that follows its source's pace is no gap: the lag eases as before.
    push(set.buffer("Face"), clock, {{"Yaw", 1.0f}});
    EXPECT_FALSE(face.resumed);
}

// A prompt source (the AI voice's face) is read at its newest sample as it is, frame after frame:
// no read delay, no smoothing window, no trend prediction (which would overshoot where a move
// stops), and no ramp while its history is short. A source beside it that is not prompt is read
// as before, late and smoothed.
TEST(SourceBufferSet, APromptSourceIsReadAsPushedBesideOthersReadAsBefore)
{
    FakeClock clock;
    TrackingTuning::inputCorrectionLevel = 100;
    SourceBufferSet set;
    const std::int64_t start = clock.now();
    // Rises by 0.1 every push for 160 ms, holds, falls and holds: moves that stop short.
    const auto mouth = [](int push) {
        const int phase = push % 40;
        return phase < 10   ? 0.1f * float(phase)
               : phase < 20 ? 1.0f
               : phase < 30 ? 1.0f - 0.1f * float(phase - 20)
                            : 0.0f;
    };
    int pushes = 0;
    float newest = 0;
    int lateFrames = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const std::int64_t frameTime = start + frame * 1000 / 30;
        while (start + pushes * 16 <= frameTime) {
            clock.ms = start + pushes * 16;
            newest = mouth(pushes);
            SourceBuffer& ai = set.buffer("Ai");
            ai.append(clock.now(), SourceParameters{{"MouthOpen", newest}}, 1.0f);
            ai.prompt = true;
            push(set.buffer("Face"), clock, {{"Yaw", 30.0f * newest}});
            ++pushes;
        }
        clock.ms = frameTime;
        const SourceParameters merged = set.read(frameTime);
        EXPECT_FLOAT_EQ(merged.value("MouthOpen"), newest) << "frame " << frame;
        if (frame > 15 && std::abs(merged.value("Yaw") - 30.0f * newest) > 0.5f)
            ++lateFrames;
    }
    EXPECT_GT(lateFrames, 50) << "the face is read late and smoothed, as before";
    const SourceBuffer& face = set.buffers["Face"];
    EXPECT_GT(face.lag, double(SourceBuffer::readDelay(face.rate)));
}

// A buffer and its samples live for their full time: a buffer whose last push is exactly 500 ms
// old is still read, and a sample 999 (or 1000) ms older than the newest push is still held.
TEST(SourceBuffer, TheEdgesOfItsTimesAreKept)
{
    FakeClock clock;
    SourceBufferSet set;
    push(set.buffer("A"), clock, {{"Yaw", 1}});
    clock.advance(500);
    set.read(clock.now());
    EXPECT_TRUE(set.buffers.contains("A")) << "exactly 500 ms old";
    clock.advance(1);
    set.read(clock.now());
    EXPECT_FALSE(set.buffers.contains("A")) << "501 ms old";

    SourceBuffer buffer;
    const std::int64_t first = clock.now();
    push(buffer, clock, {{"Yaw", 1}});
    clock.advance(999);
    push(buffer, clock, {{"Pitch", 1}});
    EXPECT_EQ(buffer.samplesOf("Yaw").size(), 1) << "999 ms old";
    clock.advance(1);
    push(buffer, clock, {{"Pitch", 2}});
    EXPECT_EQ(buffer.samplesOf("Yaw").size(), 1) << "1000 ms old";
    clock.advance(1);
    push(buffer, clock, {{"Pitch", 3}});
    EXPECT_TRUE(buffer.samplesOf("Yaw").isEmpty()) << "1001 ms old";
    EXPECT_EQ(buffer.samplesOf("Pitch").first().time, first + 999);
}

TEST(TrackingClock, TheProgramsOwnClockIsMonotonicAndCountsFrom1970)
{
    const std::int64_t first = TrackingClock::nowMs();
    EXPECT_NEAR(double(first), double(QDateTime::currentMSecsSinceEpoch()), 5000.0);
    std::int64_t last = TrackingClock::nowTicks();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = TrackingClock::nowTicks();
        EXPECT_GE(now, last);
        last = now;
    }
    {
        FakeClock fake(42);
        EXPECT_EQ(TrackingClock::nowMs(), 42);
        EXPECT_EQ(TrackingClock::nowNs(), 42'000'000);
    }
    EXPECT_GE(TrackingClock::nowMs(), first);
}

} // namespace
