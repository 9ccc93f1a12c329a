#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "../../../support/CaptureLog.h"
#include "PulseServer.h"
#include "tracking/audio/Speaker.h"

namespace {

using Vexalo::Orvena::Audio::Speaker;

using PulseServer::NullSink;
using PulseServer::waitUntil;

QByteArray wav(int samples)
{
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        reinterpret_cast<qint16*>(pcm.data())[i] = qint16((i % 48) * 400 - 9600);
    return PulseServer::wav24kMono(pcm);
}

const char* recreated = "Speaker: sink 再作成（フォーマット/デバイス変更 または 停止済み）";

TEST(SpeakerPulse, PlaysReusesAndRecreatesOnADeviceChange)
{
    NullSink first("speaker_first");
    NullSink second("speaker_second");
    ASSERT_FALSE(first.device().isNull());
    ASSERT_FALSE(second.device().isNull());
    CaptureLog log;
    Speaker speaker;
    speaker.setDevice(first.device());
    QSignalSpy started(&speaker, &Speaker::started);
    QSignalSpy finished(&speaker, &Speaker::finished);
    ASSERT_TRUE(speaker.play(wav(2400)));
    EXPECT_TRUE(speaker.isBusy());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Speaker: 再生開始 wav.size=4844 length=100ms"));
    EXPECT_TRUE(log.hasExactly(QtInfoMsg, "Speaker: 再生終了 wav.size=4844"));
    EXPECT_FALSE(speaker.isBusy());

    ASSERT_TRUE(speaker.play(wav(1200)));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 0);

    QSignalSpy changed(&speaker, &Speaker::deviceChanged);
    speaker.setDevice(second.device());
    speaker.setDevice(second.device());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(speaker.play(wav(1200)));
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 1);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    EXPECT_EQ(started.count(), 3);
}

TEST(SpeakerPulse, WarmUpOpensTheSinkTheFirstPlayReuses)
{
    NullSink sink("speaker_warm");
    CaptureLog log;
    Speaker speaker;
    speaker.setDevice(sink.device());
    QSignalSpy started(&speaker, &Speaker::started);
    QSignalSpy finished(&speaker, &Speaker::finished);
    speaker.warmup();
    EXPECT_TRUE(log.has(QtDebugMsg, "Speaker: warmup 完了 format="));
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(speaker.play(wav(1200)));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(log.count(QtDebugMsg, recreated), 0);
}

// The sink goes while a reply plays (the device unplugged): the play still ends with one
// finished(), so whoever waits for the reply goes on.
TEST(SpeakerPulse, ASinkThatGoesWhilePlayingStillEndsThePlayOnce)
{
    auto sink = std::make_unique<NullSink>("speaker_gone");
    ASSERT_FALSE(sink->device().isNull());
    CaptureLog log;
    Speaker speaker;
    speaker.setDevice(sink->device());
    QSignalSpy started(&speaker, &Speaker::started);
    QSignalSpy finished(&speaker, &Speaker::finished);
    ASSERT_TRUE(speaker.play(wav(24000 * 4)));
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    sink.reset();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 30000));
    QTest::qWait(500);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(log.count(QtWarningMsg, "Speaker: 再生エラー"), 1);
    EXPECT_FALSE(speaker.isBusy());
}

} // namespace
