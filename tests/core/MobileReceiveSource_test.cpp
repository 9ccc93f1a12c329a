#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/Settings.h"
#include "tracking/mobile/MobileReceiveSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

using Values = Framework::SourceParameters;

const QString phoneA = QStringLiteral("127.0.0.1");
const QString phoneB = QStringLiteral("127.0.0.2");

// The calibration of one value as the settings keep it.
Adjuster::Parameter calibration(const char* id, float neutral, float lower, float upper)
{
    return Adjuster::Parameter(QLatin1String(id), neutral, lower, upper);
}

Values lastValues(const QSignalSpy& spy)
{
    return spy.isEmpty() ? Values() : spy.last().at(0).value<Values>();
}

// Each source's values and keys as it emitted them.
struct Watched
{
    explicit Watched(MobileReceiveSource& source)
        : connected(&source, &MobileReceiveSource::connected)
        , values(&source, &AbstractTrackingSource::parametersChanged)
        , pressed(&source, &MobileReceiveSource::keyPressed)
        , released(&source, &MobileReceiveSource::keyReleased)
        , clicked(&source, &MobileReceiveSource::keyClicked)
    {
    }
    qsizetype keys() const { return pressed.count() + released.count() + clicked.count(); }

    QSignalSpy connected, values, pressed, released, clicked;
};

} // namespace

// Who hears what: two sources, each waiting or following one of two phones, and a script of
// value sets and keys from either phone.
TEST_F(CoreTest, PhoneSourcesHearOnlyThePhoneTheyFollow)
{
    enum Start { Waiting, FollowsA, FollowsB };
    struct Step
    {
        const QString* from;
        bool key; // a click of F5, otherwise the value set {"Yaw": 3}
    };
    struct Case
    {
        const char* what;
        Start first, second;
        std::vector<Step> steps;
        int connected[2];
        int values[2];
        int keys[2];
        const QString* followed[2];
    };
    const Case cases[] = {
        {"two waiting sources attach to the first phone", Waiting, Waiting, {{&phoneA, false}, {&phoneB, false}},
         {1, 1}, {1, 1}, {0, 0}, {&phoneA, &phoneA}},
        {"a following source ignores the other phone's values and keys", FollowsA, FollowsB,
         {{&phoneB, false}, {&phoneB, true}, {&phoneB, false}}, {0, 0}, {0, 2}, {0, 1}, {&phoneA, &phoneB}},
        {"a waiting source hears no keys until it attaches", Waiting, FollowsA,
         {{&phoneA, true}, {&phoneB, true}, {&phoneB, false}, {&phoneB, true}}, {1, 0}, {1, 0}, {1, 1},
         {&phoneB, &phoneA}},
        {"a waiting source takes whoever sends first, once", Waiting, FollowsB,
         {{&phoneA, false}, {&phoneB, false}, {&phoneA, true}}, {1, 0}, {1, 1}, {1, 0}, {&phoneA, &phoneB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<MobileReceiveSource> sources[2] = {std::make_unique<MobileReceiveSource>(core.get()),
                                                           std::make_unique<MobileReceiveSource>(core.get())};
        const Start starts[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            if (starts[i] == Waiting)
                sources[i]->setWaiting(true);
            else
                sources[i]->setDeviceId(starts[i] == FollowsA ? phoneA : phoneB);
        }
        Watched first(*sources[0]);
        Watched second(*sources[1]);
        for (const Step& step : c.steps) {
            if (step.key)
                MobileReceiveSource::receiveKeyClicked(*step.from, QKeyCombination(Qt::Key_F5));
            else
                MobileReceiveSource::receiveParameters(*step.from, QStringLiteral("who-hears"), {{"Yaw", 3.0f}});
        }
        const Watched* watched[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(watched[i]->connected.count(), c.connected[i]);
            EXPECT_EQ(watched[i]->values.count(), c.values[i]);
            EXPECT_EQ(watched[i]->keys(), c.keys[i]);
            EXPECT_EQ(sources[i]->deviceId(), *c.followed[i]);
            EXPECT_FALSE(sources[i]->isWaiting());
        }
    }
}

TEST_F(CoreTest, AnAttachingSourceSaysSoAndThenTakesTheSetThatAttachedIt)
{
    MobileReceiveSource source(core.get());
    source.setWaiting(true);
    EXPECT_TRUE(source.deviceId().isEmpty());
    QStringList order;
    QObject::connect(&source, &MobileReceiveSource::connected, [&] { order << "connected " + source.deviceId(); });
    QObject::connect(&source, &AbstractTrackingSource::parametersChanged,
                     [&](const Values& values) { order << QString("values %1").arg(values.value("Yaw")); });
    MobileReceiveSource::receiveParameters(phoneB, QStringLiteral("attach"), {{"Yaw", 4.0f}});
    EXPECT_EQ(order, QStringList({"connected 127.0.0.2", "values 4"}));

    // Waiting again forgets the phone: its keys are no longer heard.
    source.setWaiting(true);
    QSignalSpy pressed(&source, &MobileReceiveSource::keyPressed);
    MobileReceiveSource::receiveKeyPressed(phoneB, QKeyCombination(Qt::Key_1));
    MobileReceiveSource::receiveKeyPressed(QString(), QKeyCombination(Qt::Key_1));
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(CoreTest, ValuesAccumulateSoAFaceFoundAloneCarriesTheEarlierOnes)
{
    MobileReceiveSource source(core.get());
    source.setDeviceId(phoneA);
    QSignalSpy values(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy rows(&source, &AbstractTrackingSource::rowChanged);
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("accumulate"),
                                           {{"Yaw", 5.0f}, {"EyeOpenLeft", 0.3f}, {"FaceFound", 1.0f}});
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("accumulate"), {{"FaceFound", 0.0f}});
    ASSERT_EQ(values.count(), 2);
    const Values expected{{"Yaw", 5.0f}, {"EyeOpenLeft", 0.3f}, {"FaceFound", 0.0f}};
    EXPECT_EQ(lastValues(values), expected);
    // The models take the same held values by the phone's layout.
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.last().at(0).value<Vexalo::Orvena::Framework::SourceRow>().toParameters(), expected);
    EXPECT_EQ(source.parameters(), expected);
    EXPECT_EQ(source.rawParameters(), expected);
    EXPECT_EQ(source.relativeParameters(), expected);
}

// The calibration stored for the phone's name: centred values in the relative set, centred and
// stretched ones in the set that is emitted; values without a calibration pass unchanged.
TEST_F(CoreTest, EachPhoneNameHasTheCalibrationStoredUnderIt)
{
    Settings* settings = core->settings();
    settings->setAdjusterParameter("mobile", "calibrated", calibration("Pitch", 10.0f, 2.0f, 3.0f));
    settings->setAdjusterParameter("mobile", "", calibration("Pitch", -4.0f, 1.0f, 1.0f));
    // Stored under another tracking name: not a phone's.
    settings->setAdjusterParameter("mocopi", "calibrated", calibration("Pitch", 50.0f, 1.0f, 1.0f));

    struct Case
    {
        const char* name;
        const QString* from;
        float pitch;
        float relative;
        float adjusted;
    };
    const Case cases[] = {
        {"calibrated", &phoneA, 20.0f, 10.0f, 30.0f},
        {"calibrated", &phoneA, 4.0f, -6.0f, -12.0f},
        {"calibrated", &phoneB, 20.0f, 10.0f, 30.0f}, // another phone of the same name shares it
        {"", &phoneA, 1.0f, 5.0f, 5.0f},              // an empty name has its own calibration
        {"uncalibrated", &phoneA, 7.0f, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.from->toStdString() << " " << c.pitch);
        MobileReceiveSource source(core.get());
        source.setDeviceId(*c.from);
        MobileReceiveSource::receiveParameters(*c.from, QLatin1String(c.name), {{"Pitch", c.pitch}, {"MouthOpen", 0.5f}});
        EXPECT_FLOAT_EQ(source.rawParameters().value("Pitch"), c.pitch);
        EXPECT_FLOAT_EQ(source.relativeParameters().value("Pitch"), c.relative);
        EXPECT_FLOAT_EQ(source.parameters().value("Pitch"), c.adjusted);
        EXPECT_FLOAT_EQ(source.parameters().value("MouthOpen"), 0.5f);
    }
}

// A name heard while no core was bound (a phone that sends before any model follows it, or a
// core that has gone) reads its calibration from the core bound next.
TEST_F(CoreTest, ANameHeardBeforeACoreIsBoundReadsTheCalibrationOfThatCore)
{
    // No source has bound this core yet, and the cores of earlier tests are gone.
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("early"), {{"Pitch", 20.0f}});
    core->settings()->setAdjusterParameter("mobile", "early", calibration("Pitch", 10.0f, 2.0f, 3.0f));

    MobileReceiveSource source(core.get());
    source.setDeviceId(phoneA);
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("early"), {{"Pitch", 20.0f}});
    EXPECT_FLOAT_EQ(source.relativeParameters().value("Pitch"), 10.0f);
    EXPECT_FLOAT_EQ(source.parameters().value("Pitch"), 30.0f);
}

TEST_F(CoreTest, ACalibrationChangeReachesOnlyNamesAlreadyHeard)
{
    Settings* settings = core->settings();
    MobileReceiveSource source(core.get());
    source.setDeviceId(phoneA);
    auto pitchOf = [&](const char* name) {
        MobileReceiveSource::receiveParameters(phoneA, QLatin1String(name), {{"Pitch", 10.0f}});
        return source.parameters().value("Pitch");
    };

    // Heard: the change applies to the next set.
    EXPECT_FLOAT_EQ(pitchOf("heard"), 10.0f);
    settings->setAdjusterParameter("mobile", "heard", calibration("Pitch", 4.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(pitchOf("heard"), 6.0f);

    // Not heard yet: nothing now; the stored value is read with the first set.
    settings->setAdjusterParameter("mobile", "not-heard-yet", calibration("Pitch", 1.0f, 1.0f, 1.0f));
    settings->setAdjusterParameter("mobile", "not-heard-yet", calibration("Pitch", 3.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(pitchOf("not-heard-yet"), 14.0f);

    // A change under another tracking name is not a phone's.
    settings->setAdjusterParameter("mocopi", "heard", calibration("Pitch", 9.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(pitchOf("heard"), 6.0f);
}

// Names are what phones send: the table keeps the 64 heard most recently, and a name dropped
// from it reads its calibration from the settings again when it comes back.
TEST_F(CoreTest, ThePhoneCalibrationsKeepTheNamesHeardMostRecently)
{
    Settings* settings = core->settings();
    MobileReceiveSource source(core.get());
    source.setDeviceId(phoneA);
    auto pitchOf = [&](const QString& name) {
        MobileReceiveSource::receiveParameters(phoneA, name, {{"Pitch", 10.0f}});
        return source.parameters().value("Pitch");
    };
    auto name = [](int i) { return QStringLiteral("lru-%1").arg(i); };
    // Stored without telling anyone: only a fresh read of the settings shows it.
    auto storeQuietly = [&](const QString& who, float neutral) {
        const bool blocked = settings->blockSignals(true);
        settings->setAdjusterParameter("mobile", who, calibration("Pitch", neutral, 1.0f, 1.0f));
        settings->blockSignals(blocked);
    };

    settings->setAdjusterParameter("mobile", name(0), calibration("Pitch", 1.0f, 1.0f, 1.0f));
    settings->setAdjusterParameter("mobile", name(1), calibration("Pitch", 1.0f, 1.0f, 1.0f));
    for (int i = 0; i < MobileReceiveSource::maxPhoneAdjusters; ++i)
        EXPECT_FLOAT_EQ(pitchOf(name(i)), i < 2 ? 9.0f : 10.0f);
    // All 64 are kept: a quiet change is not seen.
    storeQuietly(name(0), 2.0f);
    EXPECT_FLOAT_EQ(pitchOf(name(0)), 9.0f);

    // The 65th name drops the one heard longest ago, name 1 (name 0 was heard just now).
    EXPECT_FLOAT_EQ(pitchOf(name(MobileReceiveSource::maxPhoneAdjusters)), 10.0f);
    storeQuietly(name(1), 3.0f);
    EXPECT_FLOAT_EQ(pitchOf(name(0)), 9.0f);
    EXPECT_FLOAT_EQ(pitchOf(name(1)), 7.0f);
}

TEST_F(CoreTest, WithoutSettingsValuesPassUnadjusted)
{
    core.reset();
    MobileReceiveSource source(nullptr);
    source.setDeviceId(phoneA);
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("no-settings"), {{"Pitch", 10.0f}});
    EXPECT_FLOAT_EQ(source.parameters().value("Pitch"), 10.0f);
}

// The sources bind the first live core; once it is gone, the next source binds its own and
// follows that core's settings.
TEST_F(CoreTest, ASourceAfterTheCoreIsGoneBindsTheNextCore)
{
    {
        MobileReceiveSource first(core.get());
        MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("rebind"), {{"Pitch", 10.0f}});
    }
    core.reset();
    core = std::make_unique<VizaCore>(&network);
    MobileReceiveSource source(core.get());
    source.setDeviceId(phoneA);
    core->settings()->setAdjusterParameter("mobile", "rebind", calibration("Pitch", 6.0f, 1.0f, 1.0f));
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("rebind"), {{"Pitch", 10.0f}});
    EXPECT_FLOAT_EQ(source.parameters().value("Pitch"), 4.0f);
    core->settings()->setAdjusterParameter("mobile", "rebound", calibration("Pitch", 2.0f, 1.0f, 1.0f));
    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("rebound"), {{"Pitch", 10.0f}});
    EXPECT_FLOAT_EQ(source.parameters().value("Pitch"), 8.0f);
}

// Slots run during the walks: sources they create wait for the next set, sources they delete
// (the emitting one included) are skipped, and the walk goes on for the others.
TEST_F(CoreTest, SourcesMadeOrDeletedDuringAWalkAreSafe)
{
    auto first = std::make_unique<MobileReceiveSource>(core.get());
    QPointer<MobileReceiveSource> second = new MobileReceiveSource(core.get());
    MobileReceiveSource third(core.get());
    first->setWaiting(true);
    second->setWaiting(true);
    third.setWaiting(true);
    std::unique_ptr<MobileReceiveSource> made;
    QObject::connect(first.get(), &AbstractTrackingSource::parametersChanged, [&] {
        delete second.data();
        if (!made) {
            made = std::make_unique<MobileReceiveSource>(core.get());
            made->setWaiting(true);
        }
    });
    // The source deletes itself as it attaches.
    QPointer<MobileReceiveSource> doomed = new MobileReceiveSource(core.get());
    doomed->setWaiting(true);
    QObject::connect(doomed.data(), &MobileReceiveSource::connected, [&] { delete doomed.data(); });
    QSignalSpy thirdValues(&third, &AbstractTrackingSource::parametersChanged);

    MobileReceiveSource::receiveParameters(phoneA, QStringLiteral("walk"), {{"Pitch", 1.0f}});
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(doomed.isNull());
    EXPECT_EQ(thirdValues.count(), 1);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isWaiting());
    MobileReceiveSource::receiveParameters(phoneB, QStringLiteral("walk"), {{"Pitch", 1.0f}});
    EXPECT_EQ(made->deviceId(), phoneB);

    // Keys: a slot that deletes a later source.
    auto later = std::make_unique<MobileReceiveSource>(core.get());
    later->setDeviceId(phoneA);
    QObject::connect(&third, &MobileReceiveSource::keyPressed, [&] { later.reset(); });
    QSignalSpy firstKeys(first.get(), &MobileReceiveSource::keyPressed);
    MobileReceiveSource::receiveKeyPressed(phoneA, QKeyCombination(Qt::Key_2));
    EXPECT_EQ(firstKeys.count(), 1);
    EXPECT_FALSE(later);
}
