// Playback of a take on its model through override values, over the recorder's clock: the speed
// and looping, what does nothing before the first play, one parameter played while the others
// stand at their defaults, the raw curve's interpolation and end, seeking while playing, and
// what stops it.
#include <QSignalSpy>
#include <QTest>

#include "RecorderFixture.h"
#include "support/CaptureLog.h"

namespace {

using namespace RecorderTest;

class PlaybackTest : public RecorderFixture
{
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        rec = load("Rec");
        ASSERT_NE(rec, nullptr);
        makeContext();
        context->setSmoothing(0.0f);
    }

    // RecA goes 0 -> 1 over 100 ms; RecC is 0.5 throughout.
    void rampTake()
    {
        context->start();
        frame(rec, {{"RecA", 0.0f}, {"RecC", 0.5f}}, 0);
        frame(rec, {{"RecA", 1.0f}, {"RecC", 0.5f}}, 100);
        context->stop();
        for (const char* id : {"RecA", "RecC"})
            rec->parameter(id)->resetOverrideValue();
    }
    // Lets the playback timer tick once at the recorder's current (fake) time.
    void tick() { QTest::qWait(60); }
    std::optional<float> played(const char* id) const
    {
        Framework::Parameter* parameter = rec->parameter(id);
        return parameter->hasOverrideValue() ? std::optional<float>(parameter->overrideValue()) : std::nullopt;
    }
    // The model's own update applies the override; the recorder's clock stays.
    float valueAfterFrame(const char* id)
    {
        coreNs += 16'000'000;
        core->update(coreNs);
        return rec->parameter(id)->value();
    }

    Model* rec = nullptr;
    qint64 coreNs = 50'000'000'000;
};

TEST_F(PlaybackTest, SpeedIsClampedAndEqualWritesAreSilent)
{
    QSignalSpy speed(context.get(), &MotionRecorderContext::playbackSpeedChanged);
    QSignalSpy looping(context.get(), &MotionRecorderContext::loopingChanged);
    context->setPlaybackSpeed(0.0f);
    EXPECT_FLOAT_EQ(context->playbackSpeed(), 0.1f);
    context->setPlaybackSpeed(9.0f);
    EXPECT_FLOAT_EQ(context->playbackSpeed(), 5.0f);
    context->setPlaybackSpeed(5.0f);
    EXPECT_EQ(speed.count(), 2);
    context->setLooping(true);
    context->setLooping(true);
    EXPECT_EQ(looping.count(), 1);
}

TEST_F(PlaybackTest, BeforeTheFirstPlayNothingMoves)
{
    rampTake();
    EXPECT_EQ(context->durationMs(), 0) << "no curves prepared yet";
    QSignalSpy position(context.get(), &MotionRecorderContext::playbackPositionMsChanged);
    QSignalSpy reset(context.get(), &MotionRecorderContext::allParametersResetted);
    context->seekTo(50);
    context->seekToEnd();
    context->stepForward();
    context->stepBackward();
    context->resetAllParameters();
    EXPECT_EQ(position.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(played("RecA"));

    CaptureLog log;
    context->setExportPhysicsParameters(false);
    context->play(3);
    EXPECT_TRUE(log.has(QtDebugMsg, "play: invalid displayIndex 3"));
    EXPECT_FALSE(context->playing());
}

TEST_F(PlaybackTest, TheRawCurveIsInterpolatedAndItsEndPausesAndRewinds)
{
    rampTake();
    QSignalSpy playing(context.get(), &MotionRecorderContext::playingChanged);
    context->playAll();
    ASSERT_TRUE(context->playing());
    EXPECT_EQ(context->durationMs(), 100);
    EXPECT_EQ(context->playingDisplayIndex(), -1);
    EXPECT_EQ(played("RecA"), 0.0f);
    nowNs += 50'000'000;
    tick();
    EXPECT_EQ(context->playbackPositionMs(), 50);
    EXPECT_FLOAT_EQ(*played("RecA"), 0.5f);
    EXPECT_FLOAT_EQ(*played("RecC"), 0.5f);
    EXPECT_FLOAT_EQ(valueAfterFrame("RecA"), 0.5f) << "the model's update applies the override";
    nowNs += 50'000'000;
    tick();
    EXPECT_FLOAT_EQ(*played("RecA"), 1.0f);
    nowNs += 1'000'000;
    tick();
    EXPECT_FALSE(context->playing()) << "past the end: paused";
    EXPECT_EQ(context->playbackPositionMs(), 0) << "and rewound";
    EXPECT_FLOAT_EQ(*played("RecA"), 0.0f) << "showing the first frame";
    ASSERT_GE(playing.count(), 2);
    EXPECT_FALSE(playing.last().at(0).toBool());

    // Paused: a stop does nothing, a reset gives the model back to its own values.
    QSignalSpy stopped(context.get(), &MotionRecorderContext::playbackStopped);
    context->stopPlayback();
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_TRUE(played("RecA"));
    QSignalSpy reset(context.get(), &MotionRecorderContext::allParametersResetted);
    context->resetAllParameters();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_FALSE(played("RecA"));
    EXPECT_FALSE(played("RecC"));
}

TEST_F(PlaybackTest, OneParameterPlaysWhileTheOthersStandAtTheirDefaults)
{
    rampTake();
    context->play(0);
    ASSERT_TRUE(context->playing());
    EXPECT_EQ(context->playingDisplayIndex(), 0);
    EXPECT_EQ(played("RecB"), 1.0f) << "RecB's default";
    EXPECT_EQ(played("RecC"), 0.0f) << "RecC's default, not its recorded 0.5";
    nowNs += 50'000'000;
    tick();
    EXPECT_FLOAT_EQ(*played("RecA"), 0.5f);
    EXPECT_EQ(played("RecC"), 0.0f);
    QSignalSpy stopped(context.get(), &MotionRecorderContext::playbackStopped);
    context->stopPlayback();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(context->playingDisplayIndex(), -1);
    for (const char* id : {"RecA", "RecB", "RecC", "Hair1"})
        EXPECT_FALSE(played(id)) << id << " follows the model again";
}

TEST_F(PlaybackTest, LoopingWrapsAndSeekingWhilePlayingGoesOnFromThere)
{
    context->start();
    for (int i = 0; i <= 100; ++i)
        frame(rec, {{"RecA", static_cast<float>(i) / 10.0f}}, i == 0 ? 0 : 10);
    context->stop();
    context->setLooping(true);
    context->playAll();
    ASSERT_EQ(context->durationMs(), 1000);
    nowNs += 1'250'000'000;
    tick();
    EXPECT_EQ(context->playbackPositionMs(), 250);
    EXPECT_NEAR(*played("RecA"), 2.5f, 1e-4);
    EXPECT_TRUE(context->playing());

    context->setPlaybackSpeed(2.0f);
    context->seekTo(500);
    EXPECT_TRUE(context->playing());
    EXPECT_NEAR(*played("RecA"), 5.0f, 1e-4) << "the values at the new position at once";
    tick();
    EXPECT_EQ(context->playbackPositionMs(), 500);
    nowNs += 100'000'000;
    tick();
    EXPECT_EQ(context->playbackPositionMs(), 700) << "100 ms at speed 2";
}

TEST_F(PlaybackTest, AnotherModelOrANewRecordingStopsPlayback)
{
    rampTake();
    Model* other = load("Other");
    ASSERT_NE(other, nullptr);
    context->playAll();
    ASSERT_TRUE(context->playing());
    context->selectModel(static_cast<int>(other->id()));
    EXPECT_FALSE(context->playing());
    EXPECT_FALSE(played("RecA"));

    context->selectModel(static_cast<int>(rec->id()));
    rampTake();
    context->playAll();
    context->start();
    EXPECT_FALSE(context->playing());
    EXPECT_TRUE(context->recording());
    EXPECT_FALSE(played("RecA"));
    context->stop();

    // The model goes while playing: the next tick stops.
    rampTake();
    context->playAll();
    CaptureLog log;
    ASSERT_TRUE(scene->removeModel(rec));
    rec = nullptr;
    tick();
    EXPECT_FALSE(context->playing());
}

TEST_F(PlaybackTest, DestroyingTheContextGivesTheModelItsOwnValuesBack)
{
    rampTake();
    context->playAll();
    nowNs += 50'000'000;
    tick();
    context->pause();
    ASSERT_TRUE(played("RecA"));
    context.reset();
    EXPECT_FALSE(played("RecA"));
    EXPECT_FALSE(played("RecB"));
}

TEST_F(PlaybackTest, FittedCurvesPlayTheFit)
{
    context->setSmoothing(1.0f);
    context->start();
    frame(rec, {{"RecA", 0.0f}}, 0);
    frame(rec, {{"RecA", 10.0f}}, 100);
    frame(rec, {{"RecA", 20.0f}}, 100);
    context->stop();
    context->playAll();
    ASSERT_EQ(context->durationMs(), 200);
    nowNs += 100'000'000;
    tick();
    EXPECT_NEAR(*played("RecA"), 10.0f, 1e-3) << "one segment from 0 to 20, its controls at the ends";
}

} // namespace
