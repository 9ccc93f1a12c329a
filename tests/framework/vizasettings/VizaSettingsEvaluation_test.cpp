#include <cmath>

#include <deque>

#include <gtest/gtest.h>

#include "framework/vizasettings/VizaSettings.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TrackingClock.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Type = Curve::InterpolationType;

class EvaluationTest : public testing::Test
{
protected:
    void SetUp() override { settings.setParameterSettings({}); }

    TrackingConnection tracking(const QString& source, const QString& control)
    {
        TrackingConnection c;
        c.sourceId = source;
        c.controlId = control;
        return c;
    }
    QHash<QString, float> frame(const SourceParameters& values, std::int64_t elapsed = 16, float timeOfDay = 0)
    {
        return settings.evaluate(elapsed, values, timeOfDay);
    }

    VizaSettings settings;
};

TEST_F(EvaluationTest, NormalisesScalesAroundTheRestValueAndInverts)
{
    SourceAttributes::append({"TestHalfRest", "Test", "Test", 1, 0, 0.5f, false});
    TrackingConnection scaled = tracking("TestHalfRest", "A");
    scaled.scale = 2;
    settings.addConnection(scaled);
    TrackingConnection inverted = tracking("Yaw", "B");
    inverted.invert = true;
    settings.addConnection(inverted);
    settings.addConnection(tracking("NotRegistered", "C"));

    EXPECT_FLOAT_EQ(frame({{"TestHalfRest", 0.75f}}).value("A"), 1.0f);
    EXPECT_FLOAT_EQ(frame({{"TestHalfRest", 0.9f}}).value("A"), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(frame({{"TestHalfRest", 0.6f}}).value("A"), 0.7f);
    EXPECT_FLOAT_EQ(frame({{"Yaw", -30}}).value("B"), 1.0f) << "an input at min feeds 1 to the curve";
    EXPECT_FLOAT_EQ(frame({{"Yaw", 15}}).value("B"), 0.25f);
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0.4f}}).value("C"), 0.4f) << "without range the value is only clamped";
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", qInf()}}).value("C"), 1.0f);
    SourceAttributes::remove("TestHalfRest");
}

TEST_F(EvaluationTest, MissingSourcesProduceNothingAndBlendingContinues)
{
    TrackingConnection blended = tracking("MouthOpen", "A");
    blended.weight = 0.5f;
    settings.addConnection(blended);
    EXPECT_FLOAT_EQ(frame({{"MouthOpen", 1}}).value("A"), 1.0f) << "the first frame takes the output unchanged";
    EXPECT_FLOAT_EQ(frame({{"MouthOpen", 1}}).value("A"), 1.0f);
    EXPECT_FALSE(frame({{"Yaw", 1}}).contains("A"));
    EXPECT_FLOAT_EQ(frame({{"MouthOpen", 0}}).value("A"), 0.5f);
    EXPECT_FLOAT_EQ(frame({{"MouthOpen", 0}}).value("A"), 0.25f);

    TrackingConnection forced = blended;
    forced.weightForceZero = true;
    settings.setConnection(forced);
    frame({{"MouthOpen", 1}});
    EXPECT_FLOAT_EQ(frame({{"MouthOpen", 0}}).value("A"), 0.0f) << "an output of exactly 0 is taken at once";
}

TEST_F(EvaluationTest, MovingAverageOverTheNewestValues)
{
    TrackingConnection smoothed = tracking("NotRegistered", "A");
    smoothed.smoothLevel = 3;
    settings.addConnection(smoothed);
    QList<float> results;
    for (const float input : {0.1f, 0.2f, 0.3f, 0.4f})
        results << frame({{"NotRegistered", input}}).value("A");
    ASSERT_EQ(results.size(), 4);
    EXPECT_FLOAT_EQ(results[0], 0.1f);
    EXPECT_FLOAT_EQ(results[1], 0.15f);
    EXPECT_FLOAT_EQ(results[2], 0.25f);
    EXPECT_FLOAT_EQ(results[3], 0.35f);

    // Levels without a window act as 0; huge ones are capped and stay finite.
    for (const std::int32_t level : {1, -4, std::numeric_limits<std::int32_t>::max()}) {
        smoothed.smoothLevel = level;
        settings.setConnection(smoothed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(std::isfinite(frame({{"NotRegistered", 0.5f}}).value("A"))) << level;
        EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0.5f}}).value("A"), 0.5f) << level;
    }
}

// The window keeps the newest level - 1 values across many frames (its storage wraps and
// grows) and when the level changes under it: the average matches one kept in a plain list.
TEST_F(EvaluationTest, TheMovingAverageFollowsItsWindowAcrossWrapsAndLevelChanges)
{
    TrackingConnection smoothed = tracking("NotRegistered", "A");
    settings.addConnection(smoothed);
    std::deque<float> reference;
    int step = 0;
    for (const std::int32_t level : {10, 4, 30, 2, 17}) {
        smoothed.smoothLevel = level;
        settings.setConnection(smoothed);
        for (int i = 0; i < 45; ++i, ++step) {
            const float input = float((step * 37) % 101) / 100.0f;
            reference.push_back(input);
            while (qsizetype(reference.size()) >= level)
                reference.pop_front();
            float expected = input;
            if (!reference.empty()) {
                float sum = 0.0f;
                for (const float value : reference)
                    sum += value;
                expected = sum / float(reference.size());
            }
            ASSERT_FLOAT_EQ(frame({{"NotRegistered", input}}).value("A"), expected) << level << " " << i;
        }
    }
}

TEST_F(EvaluationTest, ASteppedCurveTakesEffectAtOnce)
{
    TrackingConnection stepped = tracking("NotRegistered", "A");
    stepped.weight = 0.1f;
    stepped.curve.keyframes = {{{0, 0}, std::nullopt, QVector2D(0.3f, 0), Type::Step},
                               {{0.5f, 1}, QVector2D(0.7f, 1), QVector2D(0.3f, 1), Type::Linear},
                               {{1, 1}, QVector2D(0.7f, 1), std::nullopt, Type::None}};
    settings.addConnection(stepped);
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0.2f}}).value("A"), 0.0f);
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0.6f}}).value("A"), 1.0f) << "the jump skips the blend";
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0.7f}}).value("A"), 1.0f);
    EXPECT_EQ(settings.document()->parameterSettings->trackingConnections.size(), 1);
}

TEST_F(EvaluationTest, AutomationWavesAndTheClock)
{
    settings.addConnection(AutomationConnection{"Saw", 0, 1, -1, 2, 1000, false});
    settings.addConnection(AutomationConnection{"Sine", 0, 1, 0, 1, 1000, true});
    QList<float> saw;
    QList<float> sine;
    for (int i = 0; i < 4; ++i) {
        const auto result = frame({}, 250);
        saw << result.value("Saw");
        sine << result.value("Sine");
    }
    EXPECT_EQ(saw, (QList<float>{-0.5f, 0.0f, 0.5f, -1.0f}));
    EXPECT_NEAR(sine[0], 1.0f, 1e-5f);
    EXPECT_NEAR(sine[1], 0.0f, 1e-5f);
    EXPECT_NEAR(sine[2], -1.0f, 1e-5f);

    settings.addConnection(TimeConnection{"Half", TimeConnection::Mode::Time12h});
    settings.addConnection(TimeConnection{"Day", TimeConnection::Mode::Time24h});
    struct Case
    {
        float timeOfDay, half, day;
    };
    for (const Case c : {Case{0.125f, 0.25f, 0.125f}, Case{0.625f, 0.25f, 0.625f}, Case{0.25f, 0.5f, 0.25f}}) {
        const auto result = frame({}, 16, c.timeOfDay);
        EXPECT_FLOAT_EQ(result.value("Half"), c.half) << c.timeOfDay;
        EXPECT_FLOAT_EQ(result.value("Day"), c.day) << c.timeOfDay;
    }
}

TEST_F(EvaluationTest, ACycleOfZeroIsSkipped)
{
    // Only addable without validation, as a migrated document could hold it.
    settings.addConnection(AutomationConnection{"Zero", 0, 1, 0.5f, 0.5f, 0, true});
    settings.addConnection(AutomationConnection{"ZeroSaw", 0, 1, 0.5f, 0.5f, 0, false});
    const auto result = frame({}, 100);
    EXPECT_FALSE(result.contains("Zero"));
    EXPECT_FALSE(result.contains("ZeroSaw"));
}

TEST_F(EvaluationTest, LaterKindsWinAndSharedControlIdsShareState)
{
    settings.addConnection(tracking("Yaw", "P"));
    settings.addConnection(AutomationConnection{"P", 0, 1, 0.25f, 0, 1000, true});
    settings.addConnection(TimeConnection{"P", TimeConnection::Mode::Time24h});
    EXPECT_FLOAT_EQ(frame({{"Yaw", 0}}, 16, 0.75f).value("P"), 0.75f);
    settings.removeConnection("P"); // the tracking one
    settings.removeConnection("P"); // the automation one
    EXPECT_FLOAT_EQ(frame({{"Yaw", 0}}, 16, 0.5f).value("P"), 0.5f);
    settings.removeConnection("P");

    // Two automation connections on one control: its time advances twice per frame.
    ParameterSettings twice;
    twice.automationConnections = {{"W", 0, 1, 0, 1, 1000, false}, {"W", 0, 1, 0, 1, 1000, false}};
    settings.setParameterSettings(twice);
    EXPECT_FLOAT_EQ(frame({}, 100).value("W"), 0.2f);
}

TEST_F(EvaluationTest, RemovingAConnectionStartsItsStateAfresh)
{
    TrackingConnection smoothed = tracking("NotRegistered", "A");
    smoothed.smoothLevel = 5;
    smoothed.weight = 0.5f;
    settings.addConnection(smoothed);
    frame({{"NotRegistered", 1}});
    frame({{"NotRegistered", 1}});
    settings.removeConnection("A");
    settings.addConnection(smoothed);
    EXPECT_FLOAT_EQ(frame({{"NotRegistered", 0}}).value("A"), 0.0f) << "no history and no blend from before";
    EXPECT_EQ(settings.document()->parameterSettings->trackingConnections.size(), 1);
}

TEST_F(EvaluationTest, ConnectionsChangedThroughTheDocumentAreFollowed)
{
    settings.addConnection(tracking("Yaw", "A"));
    frame({{"Yaw", 0}});
    // Changed in place, then grown, without the object's operations.
    settings.document()->parameterSettings->trackingConnections[0].sourceId = "Pitch";
    EXPECT_FALSE(frame({{"Yaw", 0}}).contains("A"));
    EXPECT_FLOAT_EQ(frame({{"Pitch", 30}}).value("A"), 1.0f);
    for (int i = 0; i < 100; ++i)
        settings.document()->parameterSettings->trackingConnections.append(tracking("Roll", QString::number(i)));
    EXPECT_EQ(frame({{"Roll", -30}}).size(), 100);
    // A source registered later gets its range.
    settings.document()->parameterSettings->trackingConnections = {tracking("TestLater", "L")};
    EXPECT_FLOAT_EQ(frame({{"TestLater", 5}}).value("L"), 1.0f);
    SourceAttributes::append({"TestLater", "Test", "Test", 10, 0, 0, false});
    EXPECT_FLOAT_EQ(frame({{"TestLater", 5}}).value("L"), 0.5f);
    SourceAttributes::remove("TestLater");
}

TEST_F(EvaluationTest, NoDocumentOrSettingsGivesNothing)
{
    VizaSettings empty;
    EXPECT_TRUE(empty.evaluate(16, {{"Yaw", 0}}, 0.5f).isEmpty());
    empty.resetDocument();
    EXPECT_TRUE(empty.evaluate(16, {{"Yaw", 0}}, 0.5f).isEmpty());
    QHash<QString, float> kept{{"Old", 1.0f}};
    empty.evaluateInto(16, {{"Yaw", 0}}, 0.5f, kept);
    EXPECT_TRUE(kept.isEmpty());
}

// A table handed in frame after frame holds this frame's controls only: a control whose source
// stopped leaves it, and nothing of an earlier frame stays.
TEST_F(EvaluationTest, AKeptResultTableHoldsOnlyThisFrame)
{
    VizaSettings twin;
    twin.setParameterSettings({});
    for (VizaSettings* s : {&settings, &twin}) {
        s->addConnection(tracking("Yaw", "A"));
        s->addConnection(tracking("Pitch", "B"));
        s->addConnection(TimeConnection{"T", TimeConnection::Mode::Time24h});
    }
    QHash<QString, float> kept{{"Old", 1.0f}, {"A", 9.0f}};
    settings.evaluateInto(16, {{"Yaw", 10}, {"Pitch", 20}}, 0.25f, kept);
    EXPECT_EQ(kept, twin.evaluate(16, {{"Yaw", 10}, {"Pitch", 20}}, 0.25f));
    EXPECT_EQ(kept.keys().size(), 3);
    settings.evaluateInto(16, {{"Pitch", 5}}, 0.5f, kept);
    EXPECT_EQ(kept, twin.evaluate(16, {{"Pitch", 5}}, 0.5f));
    EXPECT_FALSE(kept.contains("A"));
}

// The values by place are the table's, control by control: NaN where the table has none, the
// last connection of a control winning; a change of the connections gives a new list of places.
TEST_F(EvaluationTest, ValuesByPlaceAreThoseOfTheTable)
{
    VizaSettings byPlace;
    byPlace.setParameterSettings({});
    AutomationConnection wave;
    wave.controlId = "A";
    wave.peak = 0.5f;
    AutomationConnection still = wave;
    still.controlId = "S";
    still.cycle = 0; // gives nothing
    for (VizaSettings* s : {&settings, &byPlace}) {
        s->addConnection(tracking("Yaw", "A"));
        s->addConnection(tracking("Pitch", "B"));
        s->addConnection(tracking("MouthOpen", "<X>"));
        s->addConnection(wave);
        s->addConnection(still);
        s->addConnection(TimeConnection{"T", TimeConnection::Mode::Time12h});
    }
    VizaSettings::ControlValues places;
    const auto sameFrame = [&](const SourceParameters& values, std::int64_t elapsed, float day) {
        const QHash<QString, float> table = settings.evaluate(elapsed, values, day);
        byPlace.evaluateControls(elapsed, values, day, places);
        ASSERT_EQ(places.values.size(), std::size_t(places.controls.size()));
        qsizetype present = 0;
        for (qsizetype i = 0; i < places.controls.size(); ++i) {
            const QString& control = places.controls[i];
            const float value = places.values[std::size_t(i)];
            EXPECT_EQ(table.contains(control), !std::isnan(value)) << control.toStdString();
            if (table.contains(control)) {
                EXPECT_EQ(table.value(control), value) << control.toStdString();
                ++present;
            }
        }
        EXPECT_EQ(present, table.size());
    };
    for (int frame = 0; frame < 6; ++frame) {
        SourceParameters values{{"Yaw", 5.0f * float(frame)}, {"MouthOpen", 0.1f * float(frame)}};
        if (frame % 2 == 0)
            values.insert("Pitch", -3.0f * float(frame));
        sameFrame(values, 16 + frame, 0.1f * float(frame));
    }
    EXPECT_EQ(places.controls, QList<QString>({"A", "B", "<X>", "S", "T"}));

    const std::uint64_t serial = places.serial;
    sameFrame({{"Yaw", 1.0f}}, 16, 0.0f);
    EXPECT_EQ(places.serial, serial) << "unchanged connections keep their places";
    for (VizaSettings* s : {&settings, &byPlace}) {
        s->removeConnection("B");
        s->addConnection(tracking("Roll", "R"));
    }
    sameFrame({{"Yaw", 2.0f}, {"Roll", 4.0f}, {"Pitch", 1.0f}}, 16, 0.5f);
    EXPECT_NE(places.serial, serial);
    EXPECT_FALSE(places.controls.contains("B"));
    EXPECT_TRUE(places.controls.contains("R"));
}

// The buffer read's tables vouch for their layout and take the values of later frames in place:
// read through the places kept for them, they give what the same values in a set of their own
// give, as ids come and go and tables are refilled, and a changed copy of such a table, which
// no longer vouches for it, is read for what it holds.
TEST_F(EvaluationTest, TablesThatKeepTheirPlacesReadAsAnyOtherSet)
{
    const auto ownSet = [](const SourceParameters& values) {
        SourceParameters copy;
        for (auto it = values.data().cbegin(); it != values.data().cend(); ++it)
            copy.insert(it.key(), it.value());
        return copy;
    };
    VizaSettings byName;
    byName.setParameterSettings({});
    for (VizaSettings* s : {&settings, &byName}) {
        s->addConnection(tracking("Yaw", "A"));
        s->addConnection(tracking("Pitch", "B"));
        TrackingConnection blended = tracking("MouthOpen", "C");
        blended.weight = 0.5f;
        s->addConnection(blended);
    }
    std::int64_t ms = 1'700'000'000'000;
    const TrackingClock::Source previous = TrackingClock::setSource([&ms] { return ms * 10000; });
    SourceBufferSet buffers;
    for (int i = 0; i < 60; ++i) {
        SourceParameters pushed{{"Yaw", 10.0f * std::sin(0.3f * float(i))}};
        if (i % 10 < 6)
            pushed.insert("Pitch", float(i % 4));
        if (i >= 20)
            pushed.insert("MouthOpen", 0.05f * float(i % 9));
        buffers.buffer("Face").append(ms, pushed, 1.0f);
        ms += 16;
        const SourceParameters values = buffers.read(ms);
        ASSERT_NE(values.layout(), 0u);
        ASSERT_EQ(settings.evaluate(16, values, 0.0f), byName.evaluate(16, ownSet(values), 0.0f)) << i;
        if (i == 40) {
            SourceParameters changed = values;
            changed.insert("Yaw", 30.0f);
            EXPECT_EQ(changed.layout(), 0u);
            EXPECT_NE(values.layout(), 0u) << "the table it was copied from still vouches for itself";
            ASSERT_EQ(settings.evaluate(16, changed, 0.0f), byName.evaluate(16, ownSet(changed), 0.0f));
        }
    }
    TrackingClock::setSource(previous);
}

} // namespace
