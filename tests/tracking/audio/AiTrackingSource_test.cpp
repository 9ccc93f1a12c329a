#include "tracking/audio/AiTrackingSource.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "../TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena;
using Framework::SourceParameters;
using Viza::AiTrackingSource;
using Viza::PhonemeEvent;

struct Fixture
{
    TrackingTest::FakeClock clock;
    QRandomGenerator random{42};
    AiTrackingSource source{nullptr, &random};
    std::vector<SourceParameters> emitted;
    Fixture()
    {
        QObject::connect(&source, &AiTrackingSource::parametersChanged, &source,
                         [this](const SourceParameters& p) { emitted.push_back(p); });
    }
    // One tick after ms milliseconds; the last emission or an empty set.
    SourceParameters step(int ms)
    {
        clock.advance(ms);
        const std::size_t before = emitted.size();
        source.tick();
        return emitted.size() > before ? emitted.back() : SourceParameters();
    }
};

TEST(AiTrackingSource, ShapeTable)
{
    struct Row
    {
        const char* viseme;
        std::vector<float> values;
    };
    const char* names[] = {"LipSyncMouthA", "LipSyncMouthI", "LipSyncMouthU", "LipSyncMouthE", "LipSyncMouthO",
                           "LipSyncMouthOpen", "LipSyncMouthSpread", "MouthOpen", "MouthSpread", "LipSyncVolume"};
    const std::vector<Row> rows = {
        {"aa", {1, 0, 0, 0, 0, 1, 1, 1, 1, 1}},     {"ih", {0, 1, 0, 0, 0, 0.4f, 1, 0.4f, 1, 1}},
        {"ou", {0, 0, 1, 0, 0, 0.4f, -1, 0.4f, -1, 1}}, {"E", {0, 0, 0, 1, 0, 0.7f, 1, 0.7f, 1, 1}},
        {"oh", {0, 0, 0, 0, 1, 1, -1, 1, -1, 1}},   {"sil", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"PP", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},     {"AA", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.viseme);
        const SourceParameters shape = AiTrackingSource::mouthShapeFor(QString::fromLatin1(row.viseme));
        EXPECT_EQ(shape.size(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(shape.value(QString::fromLatin1(names[i])), row.values[i]) << names[i];
    }
}

TEST(AiTrackingSource, NodCurveAndEasing)
{
    EXPECT_DOUBLE_EQ(AiTrackingSource::easeInOutQuad(0.25), 0.125);
    EXPECT_DOUBLE_EQ(AiTrackingSource::easeInOutQuad(0.75), 0.875);
    EXPECT_DOUBLE_EQ(AiTrackingSource::easeInOutQuad(-1), 0);
    EXPECT_DOUBLE_EQ(AiTrackingSource::easeInOutQuad(2), 1);
    struct Point
    {
        double x;
        bool anticipation, rebound;
        double y;
    };
    for (const Point& p : std::vector<Point>{{0, true, true, 0},      {0.15, true, true, 0.12}, {0.55, true, true, -1},
                                             {0.85, true, true, 0.1}, {1, true, true, 0},       {0.15, false, false, -AiTrackingSource::easeInOutQuad(0.15 / 0.55)},
                                             {0.55, false, false, -1}, {0.85, false, false, -1 + AiTrackingSource::easeInOutQuad(0.3 / 0.45)},
                                             {-3, true, true, 0},      {7, true, true, 0}}) {
        EXPECT_NEAR(AiTrackingSource::nodCurve(p.x, p.anticipation, p.rebound), p.y, 1e-12) << p.x;
    }
}

// Each shape's fade of 0.1 s is centred on the moment its sound is heard where it is seen: the
// timeline is read ahead by the display's delay. "aa" heard from 0.2 s fades in over 0.15-0.25 s,
// "sil" heard from 0.4 s over 0.35-0.45 s; seen 50 ms late, both come 50 ms sooner.
TEST(AiTrackingSource, FadesAreCentredOnTheirEventsAsTheyAreSeen)
{
    for (const int delayMs : {0, 50}) {
        SCOPED_TRACE(delayMs);
        Fixture f;
        f.source.setDisplayDelay(delayMs / 1000.0);
        QSignalSpy blinks(&f.source, &AiTrackingSource::blinkRequested);
        f.source.startLipSync({{"sil", 0.2}, {"aa", 0.2}, {"sil", 0.1}});
        EXPECT_EQ(blinks.count(), 1);
        EXPECT_TRUE(f.source.isTicking());
        struct Step
        {
            int ms;     // the time since the start as heard, in milliseconds
            float open; // LipSyncMouthOpen then
        };
        int at = 0;
        for (const Step& step : std::vector<Step>{
                 {100, 0}, {150, 0}, {200, 0.5f}, {250, 1}, {340, 1}, {400, 0.5f}, {450, 0}, {1450, 0}}) {
            SCOPED_TRACE(step.ms);
            const SourceParameters out = f.step(step.ms - delayMs - at);
            at = step.ms - delayMs;
            EXPECT_NEAR(out.value("LipSyncMouthOpen"), step.open, 1e-6);
            EXPECT_NEAR(out.value("LipSyncMouthA"), step.open, 1e-6);
            EXPECT_FLOAT_EQ(out.value("FaceFound"), 1);
        }
        // Held at the last shape, "sil", until the stop; then released within 0.1 s.
        f.source.stopLipSync();
        EXPECT_EQ(blinks.count(), 2);
        EXPECT_FALSE(f.step(50).isEmpty());
        EXPECT_FALSE(f.step(50).isEmpty()); // the tick that ends the release still reports
        EXPECT_FALSE(f.source.isTicking());
        EXPECT_TRUE(f.step(16).isEmpty());
    }
}

TEST(AiTrackingSource, TheDisplayDelayIsHeldWithinAQuarterSecond)
{
    Fixture f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [given, held] : std::vector<std::pair<double, double>>{
             {0.04, 0.04}, {1.0, 0.25}, {-0.1, 0}, {nan, 0}, {inf, 0}, {-inf, 0}}) {
        f.source.setDisplayDelay(given);
        EXPECT_DOUBLE_EQ(f.source.displayDelay(), held) << given;
    }
}

// An event whose fade would have begun before the timeline did (or before a late tick) is met
// where its fade stands by then; a fade entered halfway through another starts from where that
// one got to.
TEST(AiTrackingSource, FadesBegunBeforeTheyAreReachedStandWhereTheyWouldBe)
{
    Fixture f;
    f.source.startLipSync({{"aa", 0.5}, {"ih", 0.1}, {"sil", 0.5}});
    // "aa" is heard from the start: its fade began 0.05 s before and stands half done.
    EXPECT_NEAR(f.step(0).value("LipSyncMouthA"), 0.5, 1e-6);
    EXPECT_NEAR(f.step(25).value("LipSyncMouthA"), 0.75, 1e-6);
    EXPECT_FLOAT_EQ(f.step(75).value("LipSyncMouthA"), 1);
    // "ih" from 0.5 s: fading in from 0.45 s; at 0.5 s halfway from "aa".
    EXPECT_FLOAT_EQ(f.step(350).value("LipSyncMouthA"), 1);
    const SourceParameters half = f.step(50);
    EXPECT_NEAR(half.value("LipSyncMouthA"), 0.5, 1e-6);
    EXPECT_NEAR(half.value("LipSyncMouthI"), 0.5, 1e-6);
    EXPECT_NEAR(half.value("LipSyncMouthOpen"), 0.7, 1e-6);
    // A late tick at 0.6 s, past the start of the fade to "sil" (from 0.55 s): that fade starts
    // from where the last tick left the mouth and stands halfway.
    EXPECT_NEAR(f.step(100).value("LipSyncMouthOpen"), 0.35, 1e-6);
    EXPECT_NEAR(f.step(50).value("LipSyncMouthOpen"), 0, 1e-6);
}

TEST(AiTrackingSource, EmptyTimelineFadesToSilence)
{
    Fixture f;
    f.source.startLipSync({{"aa", 1.0}});
    f.step(200);
    QSignalSpy blinks(&f.source, &AiTrackingSource::blinkRequested);
    f.source.startLipSync({});
    EXPECT_EQ(blinks.count(), 1);
    EXPECT_NEAR(f.step(50).value("LipSyncMouthOpen"), 0.5, 1e-6);
    EXPECT_NEAR(f.step(50).value("LipSyncMouthOpen"), 0, 1e-6);
    EXPECT_FALSE(f.source.isTicking());
}

TEST(AiTrackingSource, UnusableDurationsCountAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {-1.0, nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        Fixture f;
        // "oh" begins at 0.001 s, "E" at 0.501 s: the bad event and the short one are passed
        // over in the first tick, and the fade goes to "oh".
        f.source.startLipSync({{"aa", bad}, {"ih", 0.001}, {"oh", 0.5}, {"E", 0.5}});
        const SourceParameters first = f.step(10);
        EXPECT_NEAR(first.value("LipSyncMouthO"), 0.59, 1e-5);
        EXPECT_FLOAT_EQ(first.value("LipSyncMouthA"), 0);
        EXPECT_FLOAT_EQ(first.value("LipSyncMouthI"), 0);
        EXPECT_NEAR(f.step(491).value("LipSyncMouthE"), 0.5, 1e-5);
        EXPECT_FLOAT_EQ(f.step(50).value("LipSyncMouthE"), 1);
    }
}

TEST(AiTrackingSource, StopWhileIdleStillSignals)
{
    Fixture f;
    QSignalSpy blinks(&f.source, &AiTrackingSource::blinkRequested);
    QSignalSpy breaks(&f.source, &AiTrackingSource::sentenceBreakDetected);
    EXPECT_FLOAT_EQ(f.source.voiceActivity(), 0);
    f.source.stopLipSync();
    EXPECT_EQ(blinks.count(), 1);
    EXPECT_EQ(breaks.count(), 1);
    EXPECT_FALSE(f.source.isTicking());
    EXPECT_TRUE(f.step(16).isEmpty());
}

TEST(AiTrackingSource, DoubleBlinkIsOneDrawInTen)
{
    Fixture f;
    QRandomGenerator probe{42};
    QSignalSpy blinks(&f.source, &AiTrackingSource::blinkRequested);
    int doubles = 0;
    for (int i = 0; i < 200; ++i) {
        const bool expected = probe.generate() < 429496730u;
        doubles += expected;
        if (i % 2)
            f.source.stopLipSync();
        else
            f.source.startLipSync({});
        ASSERT_EQ(blinks.last().at(0).toBool(), expected) << i;
    }
    EXPECT_GT(doubles, 5);
    EXPECT_LT(doubles, 40);
}

TEST(AiTrackingSource, ActivityEnvelope)
{
    Fixture f;
    f.source.startLipSync({{"aa", 5}});
    f.clock.advance(400);
    EXPECT_NEAR(f.source.voiceActivity(), 1 - std::exp(-1.0), 1e-5);
    f.clock.advance(10000);
    EXPECT_NEAR(f.source.voiceActivity(), 1, 1e-5);
    f.source.stopLipSync();
    f.clock.advance(1200);
    EXPECT_NEAR(f.source.voiceActivity(), std::exp(-1.0), 1e-5);
    // Continuous at a new start.
    const float before = f.source.voiceActivity();
    f.source.startLipSync({});
    EXPECT_NEAR(f.source.voiceActivity(), before, 1e-6);
}

TEST(AiTrackingSource, SpreadIsSmoothedPerTick)
{
    Fixture g;
    g.source.startLipSync({{"ou", 10}});
    g.clock.advance(100);
    // The first tick comes after the fade, so the spread is -1 on every tick.
    double expected = 0;
    for (int n = 1; n <= 10; ++n) {
        const SourceParameters p = g.step(16);
        expected = 0.85 * expected + 0.1499999761581421 * -1;
        EXPECT_NEAR(p.value("MouthSpread"), expected, 1e-5) << n;
        EXPECT_NEAR(p.value("LipSyncMouthSpread"), -1 * (1 - std::pow(0.85, n)), 1e-4) << n;
    }
}

TEST(AiTrackingSource, BackchannelNods)
{
    Fixture f;
    QRandomGenerator probe{42};
    auto unit = [&probe] { return double(probe.generate64() >> 11) * 0x1.0p-53; };
    const double amplitude = 5 + 2.5 * unit();
    const double duration = 0.6 + 0.2 * unit();
    const bool second = unit() < 0.4;
    f.source.playBackchannel();
    EXPECT_TRUE(f.source.isTicking());
    // 55 % into the first nod its dip is the full amplitude.
    const int dipMs = int(std::lround(duration * 550));
    const SourceParameters dip = f.step(dipMs);
    EXPECT_EQ(dip.size(), 2);
    EXPECT_NEAR(dip.value("Pitch"), AiTrackingSource::nodCurve(dipMs / 1000.0 / duration, true, !second) * amplitude, 1e-4);
    EXPECT_LT(dip.value("Pitch"), -4.9);
    EXPECT_GE(dip.value("Pitch"), -7.5);
    // A second request during the sequence changes nothing.
    f.source.playBackchannel();
    const SourceParameters later = f.step(10);
    EXPECT_NEAR(later.value("Pitch"),
                AiTrackingSource::nodCurve((dipMs + 10) / 1000.0 / duration, true, !second) * amplitude, 1e-4);
    // The tick that ends the sequence reports Pitch 0, then nothing.
    const SourceParameters end = f.step(3000);
    EXPECT_FLOAT_EQ(end.value("Pitch"), 0);
    EXPECT_TRUE(end.contains("Pitch"));
    EXPECT_FALSE(f.source.isTicking());
    EXPECT_TRUE(f.step(16).isEmpty());
    f.source.playBackchannel();
    EXPECT_TRUE(f.source.isTicking());
}

TEST(AiTrackingSource, OverlongTimelinesAreCut)
{
    Fixture f;
    QList<PhonemeEvent> events(AiTrackingSource::maxEvents + 5, PhonemeEvent{"aa", 0.0});
    events.append({"oh", 1.0});
    f.source.startLipSync(events);
    // The last kept event is "aa"; "oh" past the cut never comes.
    EXPECT_FLOAT_EQ(f.step(100).value("LipSyncMouthA"), 1);
    EXPECT_FLOAT_EQ(f.step(100).value("LipSyncMouthO"), 0);
}

} // namespace
