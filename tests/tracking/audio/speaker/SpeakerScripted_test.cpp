// The speaker over a sink the test drives: what it takes from its stream, what it has played and
// the states it reports, as a sink whose thread feeds it late reports them.
#include <QAudioDevice>
#include <QIODevice>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "PulseServer.h"
#include "ScriptedSink.h"
#include "tracking/audio/Speaker.h"

namespace {

using Vexalo::Orvena::Audio::Speaker;

using PulseServer::NullSink;
using PulseServer::waitUntil;
using SpeakerTest::ScriptedSink;

QByteArray pcm(int samples, int seed)
{
    QByteArray bytes(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        reinterpret_cast<qint16*>(bytes.data())[i] = qint16((i * seed) % 20000 - 10000);
    return bytes;
}

class SpeakerScripted : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(output.device().isNull());
        speaker.setDevice(output.device());
        speaker.setSinkFactory([this](const QAudioDevice&, const QAudioFormat& format) {
            sinks.append(new ScriptedSink(format));
            return sinks.last();
        });
        QObject::connect(&speaker, &Speaker::started, [this] { events.append(QStringLiteral("start")); });
        QObject::connect(&speaker, &Speaker::finished, [this] { events.append(QStringLiteral("end")); });
    }

    NullSink output{"speaker_scripted"};
    Speaker speaker;
    QList<ScriptedSink*> sinks;
    QStringList events;
};

// The thread that feeds the sink is busy: its buffer runs dry in the middle of the sound and it
// says idle. The sound goes on where it stopped, and its end is the end of what was played.
TEST_F(SpeakerScripted, ASinkThatRunsDryMidSoundPlaysItWholeAndEndsOnce)
{
    const QByteArray first = pcm(24000, 7); // a second
    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(first)));
    ASSERT_EQ(sinks.size(), 1);
    ScriptedSink* sink = sinks.first();
    const qint64 size = first.size() * (sink->format.bytesForFrames(1) / 2) * sink->format.sampleRate() / 24000;

    sink->take(size / 4);
    QTest::qWait(50);
    EXPECT_TRUE(events.isEmpty()) << "taken is not yet heard";
    sink->playTo(size / 8);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }, 10000));
    EXPECT_EQ(events, QStringList({"start"}));

    sink->playTo(size / 4);
    sink->report(QAudio::IdleState); // dry, with three quarters still to come
    QTest::qWait(100);
    EXPECT_EQ(events, QStringList({"start"}));
    EXPECT_TRUE(speaker.isBusy());

    sink->take(size);
    sink->report(QAudio::IdleState); // everything taken, not all of it played yet
    sink->playTo(size / 2);
    QTest::qWait(100);
    EXPECT_EQ(events, QStringList({"start"}));
    EXPECT_EQ(sink->taken.size(), size) << "the whole sound went to the sink";

    sink->playTo(size);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }, 10000));
    EXPECT_EQ(events, QStringList({"start", "end"}));
    EXPECT_FALSE(speaker.isBusy());

    // The next sound follows on the same sink, and starts when it is heard.
    const QByteArray second = pcm(4800, 3);
    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(second)));
    ASSERT_EQ(sinks.size(), 1);
    const qint64 secondSize = size / 5;
    sink->take(secondSize);
    QTest::qWait(50);
    EXPECT_EQ(events.size(), 2);
    sink->playTo(size + secondSize / 2);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }, 10000));
    sink->playTo(size + secondSize);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }, 10000));
    EXPECT_EQ(events, QStringList({"start", "end", "start", "end"}));
    EXPECT_EQ(sink->taken.size(), size + secondSize);
    if (sink->format.sampleRate() == 24000 && sink->format.channelCount() == 1) {
        EXPECT_EQ(sink->taken, first + second);
    }
}

// The speaker reads the sink's progress when its thread gets to it, so a start can be seen late,
// with part of the sound heard already: how much is the utterance's own played time, not that of
// the sounds before it on the same sink.
TEST_F(SpeakerScripted, AStartSeenLateTellsHowMuchOfTheSoundWasHeard)
{
    QList<qint64> heardAtStart;
    QObject::connect(&speaker, &Speaker::started, [&] { heardAtStart.append(speaker.playedUSecs()); });
    EXPECT_EQ(speaker.playedUSecs(), 0) << "no sink yet";

    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(pcm(24000, 7)))); // a second
    ScriptedSink* sink = sinks.first();
    const qint64 frameUs = sink->format.durationForFrames(1) + 1;
    sink->take(1 << 24);
    const qint64 first = sink->taken.size();
    sink->playTo(sink->format.bytesForDuration(300000));
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }, 10000));
    EXPECT_NEAR(double(heardAtStart.value(0)), 300000.0, double(frameUs));
    sink->playTo(first);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }, 10000));

    // The next sound follows on the same sink, whose played time counts the first one too.
    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(pcm(12000, 3)))); // half a second
    ASSERT_EQ(sinks.size(), 1);
    sink->take(1 << 24);
    sink->playTo(first + sink->format.bytesForDuration(200000));
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }, 10000));
    EXPECT_NEAR(double(heardAtStart.value(1)), 200000.0, double(frameUs));
    sink->playTo(sink->taken.size());
    ASSERT_TRUE(waitUntil([&] { return events.size() == 4; }, 10000));
    EXPECT_NEAR(double(speaker.playedUSecs()), 500000.0, double(frameUs)) << "the whole of the second sound";
}

// A sink that reports no played time still ends its sound, once the sound's time has passed
// after it took the last byte; stop ends a sound silently.
TEST_F(SpeakerScripted, NoPlayedTimeEndsByTheClockAndStopIsSilent)
{
    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(pcm(2400, 5)))); // 0.1 s
    ScriptedSink* sink = sinks.first();
    sink->take(1 << 20);
    sink->report(QAudio::IdleState);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }, 10000));
    EXPECT_EQ(events, QStringList({"start", "end"}));

    ASSERT_TRUE(speaker.play(PulseServer::wav24kMono(pcm(24000, 5))));
    sink->take(1000);
    sink->playTo(sink->taken.size());
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }, 10000));
    speaker.stop();
    QTest::qWait(200);
    EXPECT_EQ(events.size(), 3);
    EXPECT_FALSE(speaker.isBusy());
}

} // namespace
